#include "xlsx/zip_writer.h"

#include <stdexcept>

namespace sheetout::xlsx {
namespace {

constexpr uint32_t kLocalHeaderSig = 0x04034B50;
constexpr uint32_t kDataDescriptorSig = 0x08074B50;
constexpr uint32_t kCentralHeaderSig = 0x02014B50;
constexpr uint32_t kZip64EndSig = 0x06064B50;
constexpr uint32_t kZip64LocatorSig = 0x07064B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kMethodDeflate = 8;
constexpr uint16_t kDosTime = 0;       // 00:00:00
constexpr uint16_t kDosDate = 0x0021;  // 1980-01-01, the first date the format holds

// Little-endian fields appended to a byte buffer.
struct Bytes {
  std::vector<uint8_t> b;
  void u16(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
  }
  void str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
};

uint32_t Low32(uint64_t v, bool big) { return big ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

}  // namespace

TZipWriter::TZipWriter(TZipSink& sink, uint64_t zip64From, int32_t deflateWorkers)
    : sink_(sink),
      zip64From_(zip64From),
      deflater_([this](const uint8_t* data, size_t size) { Emit(data, size); }, deflateWorkers) {}

TZipWriter::~TZipWriter() = default;

void TZipWriter::Emit(const void* data, size_t size) {
  sink_.Write(data, size);
  written_ += size;
}

// LOCAL FILE HEADER, 30 + n bytes: signature, version 2.0, flags (sizes in the data
// descriptor), deflate, fixed time and date, CRC and sizes 0, name length, extra length 0,
// the name.
void TZipWriter::BeginEntry(const std::string& name) {
  if (open_ || finished_) throw std::logic_error("zip entry begun out of order");
  Entry e;
  e.name = name;
  e.offset = written_;
  Bytes h;
  h.u32(kLocalHeaderSig);
  h.u16(kVersionDeflate);
  h.u16(kFlagDataDescriptor);
  h.u16(kMethodDeflate);
  h.u16(kDosTime);
  h.u16(kDosDate);
  h.u32(0);
  h.u32(0);
  h.u32(0);
  h.u16(static_cast<uint32_t>(name.size()));
  h.u16(0);
  h.str(name);
  Emit(h.b.data(), h.b.size());
  entries_.push_back(std::move(e));
  open_ = true;
}

void TZipWriter::Write(const void* data, size_t size) {
  if (!open_) throw std::logic_error("zip write outside an entry");
  deflater_.Write(data, size);
}

// DATA DESCRIPTOR: signature, CRC, then both sizes in 32 bits, or in 64 bits when either
// needs it.
void TZipWriter::EndEntry() {
  if (!open_) throw std::logic_error("zip entry ended out of order");
  Entry& e = entries_.back();
  const TChunkDeflater::TTotals totals = deflater_.Finish();
  e.crc = totals.crc;
  e.size = totals.size;
  e.compressedSize = totals.compressedSize;
  Bytes d;
  d.u32(kDataDescriptorSig);
  d.u32(e.crc);
  if (Big(e.size) || Big(e.compressedSize)) {
    d.u64(e.compressedSize);
    d.u64(e.size);
  } else {
    d.u32(static_cast<uint32_t>(e.compressedSize));
    d.u32(static_cast<uint32_t>(e.size));
  }
  Emit(d.b.data(), d.b.size());
  open_ = false;
}

// CENTRAL DIRECTORY HEADER, 46 + n + x bytes: signature, version made by and needed,
// flags, method, time, date, CRC, compressed and uncompressed size, name length, extra
// length, comment length 0, disk 0, attributes 0, local header offset, the name, then the
// ZIP64 extra field (tag 1) with the 64-bit size, compressed size and offset of those whose
// 32-bit field reads 0xFFFFFFFF.
void TZipWriter::WriteCentralEntry(const Entry& e) {
  const bool bigSize = Big(e.size), bigCompressed = Big(e.compressedSize), bigOffset = Big(e.offset);
  Bytes extra;
  if (bigSize || bigCompressed || bigOffset) {
    extra.u16(0x0001);
    extra.u16(8u * (bigSize + bigCompressed + bigOffset));
    if (bigSize) extra.u64(e.size);
    if (bigCompressed) extra.u64(e.compressedSize);
    if (bigOffset) extra.u64(e.offset);
  }
  const uint16_t version = extra.b.empty() ? kVersionDeflate : kVersionZip64;
  Bytes h;
  h.u32(kCentralHeaderSig);
  h.u16(version);
  h.u16(version);
  h.u16(kFlagDataDescriptor);
  h.u16(kMethodDeflate);
  h.u16(kDosTime);
  h.u16(kDosDate);
  h.u32(e.crc);
  h.u32(Low32(e.compressedSize, bigCompressed));
  h.u32(Low32(e.size, bigSize));
  h.u16(static_cast<uint32_t>(e.name.size()));
  h.u16(static_cast<uint32_t>(extra.b.size()));
  h.u16(0);
  h.u16(0);
  h.u16(0);
  h.u32(0);
  h.u32(Low32(e.offset, bigOffset));
  h.str(e.name);
  h.b.insert(h.b.end(), extra.b.begin(), extra.b.end());
  Emit(h.b.data(), h.b.size());
}

// The central directory, then, when the count, its size or its offset needs them, the
// ZIP64 end record (56 bytes) and its locator (20 bytes), then the end record (22 bytes):
// disks 0, entry counts, directory size and offset, comment length 0.
void TZipWriter::Finish() {
  if (open_ || finished_) throw std::logic_error("zip finished out of order");
  const uint64_t start = written_;
  for (const Entry& e : entries_) WriteCentralEntry(e);
  const uint64_t size = written_ - start;
  const uint64_t count = entries_.size();
  const bool bigCount = count >= std::min<uint64_t>(0xFFFF, zip64From_);
  const bool big = bigCount || Big(size) || Big(start);
  Bytes t;
  if (big) {
    const uint64_t zip64End = written_;
    t.u32(kZip64EndSig);
    t.u64(44);
    t.u16(kVersionZip64);
    t.u16(kVersionZip64);
    t.u32(0);
    t.u32(0);
    t.u64(count);
    t.u64(count);
    t.u64(size);
    t.u64(start);
    t.u32(kZip64LocatorSig);
    t.u32(0);
    t.u64(zip64End);
    t.u32(1);
  }
  t.u32(kEndSig);
  t.u16(0);
  t.u16(0);
  t.u16(bigCount ? 0xFFFF : static_cast<uint32_t>(count));
  t.u16(bigCount ? 0xFFFF : static_cast<uint32_t>(count));
  t.u32(Low32(size, Big(size)));
  t.u32(Low32(start, Big(start)));
  t.u16(0);
  Emit(t.b.data(), t.b.size());
  finished_ = true;
}

}  // namespace sheetout::xlsx
