/*
 * Takes a compound file held in memory apart and returns the bytes of one named stream. The
 * constructor checks the signature, reads the sector sizes and the cutoff from the header, then
 * loads the FAT, the directory and the mini FAT in that order, because the last two are chains
 * followed through the FAT. Stream walks the directory entries and lets the stream's size decide
 * between a chain of full sectors and a chain of mini sectors.
 */
#include "support/compound_reader.h"

#include <cstring>
#include <stdexcept>

namespace sheetout::testing {
namespace {

// Chain walks test with <, so this mark and the free mark above it both end a chain.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

class TCompoundFile {
 public:
  explicit TCompoundFile(const std::string& bytes) : bytes_(bytes) {
    static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes_.size() < 512 || std::memcmp(bytes_.data(), kSignature, 8) != 0)
      throw std::runtime_error("not a compound file");
    // The header stores shifts, not sizes: a 9 here means sectors of 1 << 9 = 512 bytes.
    sectorSize_ = size_t{1} << U16(0x1E);
    miniSectorSize_ = size_t{1} << U16(0x20);
    miniCutoff_ = U32(0x38);
    ReadFat();
    // SIZE_MAX stands for an unknown length: the chain is read to its end mark and kept in whole
    // sectors.
    directory_ = Chain(U32(0x30), fat_, SIZE_MAX);
    miniFat_ = Words(Chain(U32(0x3C), fat_, SIZE_MAX));
  }

  std::optional<std::vector<uint8_t>> Stream(std::string_view name) const {
    // Each char becomes one UTF-16 unit, so the name has to be ASCII to match.
    const std::u16string wanted(name.begin(), name.end());
    std::vector<uint8_t> miniStream;
    for (size_t e = 0; e + 128 <= directory_.size(); e += 128) {
      const uint8_t* entry = directory_.data() + e;
      const uint8_t type = entry[66];
      const uint32_t start = Le32(entry + 116);
      const size_t size = Le32(entry + 120);
      // The root entry's chain holds the mini stream. It has to be met before any small stream,
      // which the format ensures by putting the root first.
      if (type == 5) miniStream = Chain(start, fat_, size);
      const size_t nameBytes = Le16(entry + 64);
      if (type != 2 || nameBytes < 2 || nameBytes > 64) continue;
      std::u16string entryName;
      // The stored length includes the two-byte terminator: "Book" has 10 bytes, and the loop
      // reads the units at 0, 2, 4 and 6.
      for (size_t i = 0; i + 2 < nameBytes; i += 2) entryName += static_cast<char16_t>(Le16(entry + i));
      if (entryName != wanted) continue;
      if (size >= miniCutoff_) return Chain(start, fat_, size);
      return MiniChain(start, miniStream, size);
    }
    return std::nullopt;
  }

 private:
  static uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
  static uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(Le16(p)) | static_cast<uint32_t>(Le16(p + 2)) << 16;
  }
  uint16_t U16(size_t at) const { return Le16(Byte(at, 2)); }
  uint32_t U32(size_t at) const { return Le32(Byte(at, 4)); }
  const uint8_t* Byte(size_t at, size_t count) const {
    if (at + count > bytes_.size()) throw std::runtime_error("compound file cut short");
    return reinterpret_cast<const uint8_t*>(bytes_.data()) + at;
  }
  // The header takes the place of one sector, so with 512-byte sectors sector 2 starts at 1536.
  const uint8_t* Sector(uint32_t n) const { return Byte((size_t{n} + 1) * sectorSize_, sectorSize_); }

  static std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(Le32(bytes.data() + i));
    return out;
  }

  // The FAT's sectors are listed in the header (109) and then in the DIFAT chain.
  void ReadFat() {
    std::vector<uint32_t> fatSectors;
    for (size_t i = 0; i < 109; ++i) fatSectors.push_back(U32(0x4C + 4 * i));
    uint32_t difat = U32(0x44);
    for (uint32_t left = U32(0x48); left > 0 && difat < kEndOfChain; --left) {
      const uint8_t* s = Sector(difat);
      // The last word of a DIFAT sector links to the next one, so 512 bytes give 127 FAT sector
      // numbers and a link.
      for (size_t i = 0; i + 4 < sectorSize_; i += 4) fatSectors.push_back(Le32(s + i));
      difat = Le32(s + sectorSize_ - 4);
    }
    for (uint32_t sector : fatSectors) {
      if (sector == kFreeSector) continue;
      const uint8_t* s = Sector(sector);
      for (size_t i = 0; i < sectorSize_; i += 4) fat_.push_back(Le32(s + i));
    }
  }

  std::vector<uint8_t> Chain(uint32_t start, const std::vector<uint32_t>& fat, size_t size) const {
    std::vector<uint8_t> out;
    for (uint32_t s = start; s < kEndOfChain && out.size() < size; s = fat.at(s)) {
      // A chain without a cycle cannot hold more bytes than the file, so growing past that ends an
      // endless walk.
      if (out.size() > bytes_.size()) throw std::runtime_error("FAT chain loops");
      const uint8_t* p = Sector(s);
      out.insert(out.end(), p, p + sectorSize_);
    }
    if (size != SIZE_MAX) {
      if (out.size() < size) throw std::runtime_error("stream shorter than its size");
      // Drops the padding of the last sector: 5000 bytes arrive as ten 512-byte sectors, 5120
      // bytes, and are cut back.
      out.resize(size);
    }
    return out;
  }

  std::vector<uint8_t> MiniChain(uint32_t start, const std::vector<uint8_t>& mini, size_t size) const {
    std::vector<uint8_t> out;
    for (uint32_t s = start; s < kEndOfChain && out.size() < size; s = miniFat_.at(s)) {
      const size_t at = size_t{s} * miniSectorSize_;
      if (at + miniSectorSize_ > mini.size() || out.size() > mini.size())
        throw std::runtime_error("mini stream chain out of range");
      out.insert(out.end(), mini.begin() + static_cast<std::ptrdiff_t>(at),
                 mini.begin() + static_cast<std::ptrdiff_t>(at + miniSectorSize_));
    }
    if (out.size() < size) throw std::runtime_error("stream shorter than its size");
    out.resize(size);
    return out;
  }

  // A reference, so the caller's string must outlive this object.
  const std::string& bytes_;
  size_t sectorSize_ = 512;
  size_t miniSectorSize_ = 64;
  uint32_t miniCutoff_ = 4096;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  std::vector<uint8_t> directory_;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadCompoundStream(const std::string& fileBytes,
                                                       std::string_view name) {
  return TCompoundFile(fileBytes).Stream(name);
}

}  // namespace sheetout::testing
