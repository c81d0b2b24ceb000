// Compound document, version 3 (512-byte sectors, 64-byte mini sectors).
//
// File layout written by Commit, in sector order:
//   header (512 bytes, before sector 0)
//   the first stream, in the contiguous sectors it was written to
//     (when it is under 4096 bytes these sectors are the start of the mini stream instead)
//   the mini stream (the small streams, 64-byte aligned; its start when the first stream is small)
//   the further large streams
//   mini FAT, directory, FAT, DIFAT
// Every chain is contiguous, so FAT and mini FAT are runs of "next = this + 1".
#include "codecs/compound_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bytes/little_endian.h"
#include "platform/block_pool.h"
#include "platform/case_map.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/temp_beside.h"
#include "platform/text.h"

namespace sheetout::platform {
namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kIdsPerSector = kSectorSize / 4;  // sector numbers per FAT/DIFAT sector
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kDirEntrySize = 128;
constexpr uint32_t kDirEntriesPerSector = kSectorSize / kDirEntrySize;
constexpr uint32_t kMaxNameUnits = 31;
constexpr int64_t kMaxStreamSize = 0x80000000;  // a version 3 file's limit

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

uint32_t CeilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }

using bytes::TLe16;
using bytes::TLe32;
using bytes::TLe64;

std::vector<uint8_t> PackIds(const std::vector<uint32_t>& ids) {
  std::vector<uint8_t> bytes(ids.size() * 4);
  for (size_t i = 0; i < ids.size(); ++i) bytes::Store32(&bytes[i * 4], ids[i]);
  return bytes;
}

// The simple upper-case mapping that orders directory entries, independent of the process
// locale; a code unit without one (also a surrogate) stays as it is.
char16_t UpperUnit(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const char32_t u = UpperCase(c);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

// Directory order: shorter names first, then code unit by code unit in upper case.
int CompareNames(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t ua = UpperUnit(a[i]), ub = UpperUnit(b[i]);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  return 0;
}

// A compound file holds streams of at most 2 GiB: content beyond that is refused, which is
// not a failed write.
[[noreturn]] void StreamTooLarge() {
  throw std::length_error("the workbook is larger than the 2 GiB a compound file holds");
}

// Buffered writes at file offsets. Writes that continue the buffered run are collected in
// one buffer, so many small records make few system calls. The buffer ends at a multiple of
// its size in the file: every write after the first is whole, aligned pages, which the
// system keeps in large pages of its cache (measured: 40 MB written and removed in 0.7x
// the time of the same writes 512 bytes off). A write before the buffered run (a patch of
// what is written already) goes to the file at once and leaves the run as it is; one
// elsewhere after the run flushes it first. The first failure is kept: every later
// operation fails with it, since the file's content is then unknown. Failures name target,
// the file that the host asked for, not the temporary file.
class TFileSink {
 public:
  static constexpr size_t kBufferSize = kBlockSize;

  TFileSink(TFileHandle handle, std::string target)
      : handle_(handle), target_(std::move(target)), buffer_(NewBuffer()) {}
  ~TFileSink() { Abandon(); }

  void WriteAt(int64_t offset, const void* data, size_t size) {
    if (size == 0) return;  // an empty vector's data may be null, which memcpy must not see
    // The usual case, kept small enough to inline: appending a record to the buffer.
    if (offset == start_ + static_cast<int64_t>(used_) && size <= Capacity() - used_ &&
        handle_ >= 0 && !failure_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
      return;
    }
    WriteAtSlow(offset, data, size);
  }

  void WriteZeros(int64_t offset, size_t size) {
    static const uint8_t kZeros[kSectorSize] = {};
    while (size > 0) {
      const size_t n = std::min<size_t>(size, sizeof kZeros);
      WriteAt(offset, kZeros, n);
      offset += static_cast<int64_t>(n);
      size -= n;
    }
  }

  void Flush() {
    CheckUsable();
    if (used_ == 0) return;
    WriteThrough(start_, buffer_.get(), used_);
    start_ += static_cast<int64_t>(used_);
    used_ = 0;
    // A long stream goes to the disk while the rest is made, rather than all at the end.
    if (start_ - writtenBack_ >= kWriteBackStep) {
      StartWriteBack(handle_, writtenBack_, start_ - writtenBack_);
      writtenBack_ = start_;
    }
  }

  // Flushes and closes the file; a failing close may mean lost data.
  void Close() {
    Flush();
    const int e = CloseFile(handle_);
    handle_ = -1;
    if (e) Poison(TFileError(target_, e));
  }

  // Closes the file without writing what is buffered (the save is given up).
  void Abandon() {
    if (handle_ >= 0) CloseFile(handle_);
    handle_ = -1;
  }

  // Ends use of the sink: every later operation throws failure.
  template <class E>
  [[noreturn]] void Poison(const E& failure) {
    failure_ = std::make_exception_ptr(failure);
    throw failure;
  }

  void CheckUsable() const {
    if (failure_) std::rethrow_exception(failure_);
    if (handle_ < 0) throw std::logic_error("the compound file is closed");
  }

  const std::string& Target() const { return target_; }

 private:
  // The buffered run may reach up to the next multiple of kBufferSize in the file.
  size_t Capacity() const { return kBufferSize - static_cast<size_t>(start_ % kBufferSize); }

  // Any other write: a patch before the buffered run, one that leaves it, or one that does
  // not fit in the buffer.
  void WriteAtSlow(int64_t offset, const void* data, size_t size) {
    CheckUsable();
    const auto* p = static_cast<const uint8_t*>(data);
    if (offset < start_) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), start_ - offset));
      WriteThrough(offset, p, n);
      offset += static_cast<int64_t>(n);
      p += n;
      size -= n;
    }
    while (size > 0) {
      const int64_t end = start_ + static_cast<int64_t>(used_);
      if (offset > end || offset == start_ + static_cast<int64_t>(Capacity())) {
        Flush();
        start_ = offset;
      }
      const size_t at = static_cast<size_t>(offset - start_);
      const size_t n = std::min(size, Capacity() - at);
      std::memcpy(buffer_.get() + at, p, n);
      used_ = std::max(used_, at + n);
      offset += static_cast<int64_t>(n);
      p += n;
      size -= n;
    }
  }

  // Writes size bytes at offset in the file, seeking only when the handle is elsewhere.
  void WriteThrough(int64_t offset, const void* data, size_t size) {
    if (fileOffset_ != offset) {
      if (const int e = SeekFile(handle_, offset)) Poison(TFileError(target_, e));
      fileOffset_ = offset;
    }
    const int e = WriteFile(handle_, data, size);
    fileOffset_ = -1;  // unknown after a failure; known again below
    if (e) Poison(TFileError(target_, e));
    fileOffset_ = offset + static_cast<int64_t>(size);
  }

  TFileHandle handle_;
  std::string target_;
  // The buffer is a free block of the pool where one is mapped (the report's lists have
  // it in memory already), so that the save adds no memory of its own for it.
  struct TBufferFree {
    bool pooled;
    void operator()(uint8_t* buffer) const noexcept {
      if (pooled)
        FreeBlock(buffer);
      else
        delete[] buffer;
    }
  };
  using TBuffer = std::unique_ptr<uint8_t[], TBufferFree>;
  static TBuffer NewBuffer() {
    if (void* block = TryAllocateBlock()) return TBuffer(static_cast<uint8_t*>(block), {true});
    return TBuffer(new uint8_t[kBufferSize], {false});
  }
  TBuffer buffer_;
  int64_t start_ = 0;        // file offset of buffer_[0]
  static constexpr int64_t kWriteBackStep = 1 << 20;
  int64_t writtenBack_ = 0;  // the bytes before it are on their way to the disk
  size_t used_ = 0;          // bytes buffered
  int64_t fileOffset_ = 0;   // the handle's current offset, -1 when unknown
  std::exception_ptr failure_;
};

// The first stream: its byte k is at file offset 512 + k.
class TFileStream final : public TStream {
 public:
  explicit TFileStream(TFileSink& sink) : sink_(sink) {}

  void Write(const void* data, size_t size) override {
    if (static_cast<uint64_t>(size) > static_cast<uint64_t>(kMaxStreamSize - pos_)) {
      sink_.CheckUsable();
      StreamTooLarge();
    }
    sink_.WriteAt(kSectorSize + pos_, data, size);
    pos_ += static_cast<int64_t>(size);
    size_ = std::max(size_, pos_);
  }
  int64_t GetPosition() const override { return pos_; }
  void SetPosition(int64_t position) override {
    sink_.CheckUsable();
    if (position < 0 || position > size_) throw std::out_of_range("seek outside the stream");
    pos_ = position;
  }
  int64_t Size() const { return size_; }

 private:
  TFileSink& sink_;
  int64_t pos_ = 0;
  int64_t size_ = 0;
};

// One stream of the root storage; the first one lives in the file, the others in memory.
struct TEntry {
  std::u16string name;
  std::unique_ptr<TMemoryStream> memory;  // none for the first stream
  uint32_t start = kEndOfChain;           // first sector, or mini sector when small
  uint64_t size = 0;
  uint8_t color = 1;  // 0 red, 1 black
  uint32_t left = kNoStream, right = kNoStream;
};

bool IsSmall(uint64_t size) { return size < kMiniStreamCutoff; }

// Sectors and mini sectors handed out in order; every chain is one contiguous run.
class TAllocator {
 public:
  uint32_t Sectors(uint64_t bytes) { return Run(fat_, CeilDiv(bytes, kSectorSize)); }
  uint32_t MiniSectors(uint64_t bytes) { return Run(miniFat_, CeilDiv(bytes, kMiniSectorSize)); }
  const std::vector<uint32_t>& Fat() const { return fat_; }
  const std::vector<uint32_t>& MiniFat() const { return miniFat_; }
  uint32_t SectorCount() const { return static_cast<uint32_t>(fat_.size()); }

 private:
  static uint32_t Run(std::vector<uint32_t>& table, uint32_t count) {
    if (count == 0) return kEndOfChain;
    const auto first = static_cast<uint32_t>(table.size());
    for (uint32_t i = 1; i < count; ++i) table.push_back(first + i);
    table.push_back(kEndOfChain);
    return first;
  }
  std::vector<uint32_t> fat_, miniFat_;
};

// Directory entry. An unused entry is all zero with NOSTREAM in both siblings and the child.
struct TDirEntryFields {
  TLe16 name[kMaxNameUnits + 1]{};  // UTF-16LE, zero-terminated
  TLe16 nameBytes{};                // with the zero
  uint8_t type = 0;                 // 2 stream, 5 root
  uint8_t color = 0;                // 0 red, 1 black
  TLe32 left{}, right{}, child{};
  uint8_t clsid[16] = {};
  TLe32 stateBits{};
  TLe64 created{}, modified{};
  TLe32 start{};
  TLe64 size{};
};
static_assert(sizeof(TDirEntryFields) == kDirEntrySize && bytes::Layout<TDirEntryFields>);

void PackDirEntry(uint8_t* p, const std::u16string& name, uint8_t type, uint8_t color,
                  uint32_t left, uint32_t right, uint32_t child, uint32_t start, uint64_t size) {
  TDirEntryFields e{
      .nameBytes = name.empty() ? uint16_t{0} : static_cast<uint16_t>(2 * (name.size() + 1)),
      .type = type, .color = color, .left = left, .right = right, .child = child,
      .start = start, .size = size};
  for (size_t i = 0; i < name.size(); ++i) e.name[i] = name[i];
  std::memcpy(p, &e, sizeof e);
}

// The header, one sector; version 3 with 512-byte sectors and 64-byte mini sectors.
struct THeaderFields {
  uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  uint8_t clsid[16] = {};
  TLe16 minorVersion{0x003E}, majorVersion{0x0003}, byteOrder{0xFFFE};
  TLe16 sectorShift{9}, miniSectorShift{6};
  uint8_t reserved[6] = {};
  TLe32 directorySectors{};  // 0 in version 3
  TLe32 fatSectors{}, directoryStart{}, transactionSignature{};
  TLe32 miniStreamCutoff{kMiniStreamCutoff}, miniFatStart{}, miniFatSectors{};
  TLe32 difatStart{}, difatSectors{};
  TLe32 difat[kHeaderDifatEntries]{};  // the first FAT sector numbers
};
static_assert(sizeof(THeaderFields) == kSectorSize && bytes::Layout<THeaderFields>);

class TCompoundFileWriter final : public TCompoundFile {
 public:
  // target: the resolved path that is replaced; given: the host's path, named in failures.
  TCompoundFileWriter(std::string target, std::string given, std::string tempPath,
                      TFileHandle handle)
      : target_(std::move(target)), tempPath_(std::move(tempPath)), sink_(handle, std::move(given)) {}

  ~TCompoundFileWriter() override {
    if (!committed_) {
      sink_.Abandon();
      RemoveFile(tempPath_);
    }
  }

  TStream& CreateStream(const std::string& name) override {
    if (committed_) throw std::logic_error("stream created after the commit");
    std::u16string units = ToUtf16(name);
    const bool invalid = units.empty() || units.size() > kMaxNameUnits ||
                         units.find_first_of(u"/\\:!", 0, 4) != std::u16string::npos ||
                         units.find(u'\0') != std::u16string::npos;
    if (invalid) throw std::invalid_argument("invalid stream name [" + name + "]");
    for (const TEntry& e : entries_)
      if (CompareNames(e.name, units) == 0)
        throw std::invalid_argument("stream [" + name + "] exists");
    TEntry entry;
    entry.name = std::move(units);
    TStream* stream;
    if (entries_.empty()) {
      fileStream_ = std::make_unique<TFileStream>(sink_);
      stream = fileStream_.get();
    } else {
      entry.memory = std::make_unique<TMemoryStream>();
      stream = entry.memory.get();
    }
    entries_.push_back(std::move(entry));
    return *stream;
  }

  void Commit() override {
    sink_.CheckUsable();
    WriteStructures();
    sink_.Close();
    if (const int e = RenameFile(tempPath_, target_)) sink_.Poison(TFileError(sink_.Target(), e));
    committed_ = true;
  }

 private:
  // Where the structures behind the streams landed, for the header.
  struct TPlacement {
    uint32_t miniStart = kEndOfChain;  // the mini stream's first sector
    uint64_t miniSize = 0;
    uint32_t miniFatStart = kEndOfChain, miniFatSectors = 0;
    uint32_t dirStart = kEndOfChain;
    uint32_t dataSectors = 0;  // every sector before the FAT
    uint32_t fatSectors = 0, difatStart = kEndOfChain, difatSectors = 0;
  };

  // In file order: the streams, the mini FAT and directory, the FAT and DIFAT, the header.
  void WriteStructures() {
    TAllocator alloc;
    TPlacement t;
    WriteStreams(alloc, t);
    WriteMiniFatAndDirectory(alloc, t);
    WriteFatAndDifat(alloc, t);
    WriteHeader(t);
  }

  // The first stream is in place already; the small ones go into the mini stream, the other
  // large ones after it.
  void WriteStreams(TAllocator& alloc, TPlacement& t) {
    for (TEntry& e : entries_) {
      e.size = e.memory ? e.memory->Bytes().size() : static_cast<uint64_t>(fileStream_->Size());
      if (e.size > static_cast<uint64_t>(kMaxStreamSize)) StreamTooLarge();
    }
    const bool firstIsLarge = !entries_.empty() && !IsSmall(entries_[0].size);
    if (firstIsLarge) {
      // Already in place: only the tail of its last sector is left to fill.
      entries_[0].start = alloc.Sectors(entries_[0].size);
      PadTo(kSectorSize + entries_[0].size, kSectorSize);
    }
    // The mini stream: every small stream, 64-byte aligned, in one run of sectors.
    for (TEntry& e : entries_) {
      if (e.size == 0 || !IsSmall(e.size)) continue;
      e.start = alloc.MiniSectors(e.size);
      t.miniSize += uint64_t{CeilDiv(e.size, kMiniSectorSize)} * kMiniSectorSize;
    }
    t.miniStart = alloc.Sectors(t.miniSize);
    if (t.miniSize > 0) {
      const int64_t base = Offset(t.miniStart);
      for (TEntry& e : entries_) {
        if (e.size == 0 || !IsSmall(e.size)) continue;
        if (e.memory) sink_.WriteAt(base + int64_t{e.start} * kMiniSectorSize, e.memory->Bytes().data(), e.size);
        PadTo(base + int64_t{e.start} * kMiniSectorSize + e.size, kMiniSectorSize);
      }
      PadTo(base + t.miniSize, kSectorSize);
    }
    for (TEntry& e : entries_) {
      if (!e.memory || IsSmall(e.size)) continue;
      e.start = alloc.Sectors(e.size);
      sink_.WriteAt(Offset(e.start), e.memory->Bytes().data(), e.size);
      PadTo(Offset(e.start) + e.size, kSectorSize);
    }
  }

  void WriteMiniFatAndDirectory(TAllocator& alloc, TPlacement& t) {
    std::vector<uint32_t> miniFat = alloc.MiniFat();
    miniFat.resize(uint64_t{CeilDiv(miniFat.size(), kIdsPerSector)} * kIdsPerSector, kFreeSect);
    t.miniFatStart = alloc.Sectors(miniFat.size() * 4);
    t.miniFatSectors = CeilDiv(miniFat.size(), kIdsPerSector);
    if (!miniFat.empty()) sink_.WriteAt(Offset(t.miniFatStart), PackIds(miniFat).data(), miniFat.size() * 4);

    const std::vector<uint8_t> directory = PackDirectory(t.miniStart, t.miniSize);
    t.dirStart = alloc.Sectors(directory.size());
    sink_.WriteAt(Offset(t.dirStart), directory.data(), directory.size());
  }

  void WriteFatAndDifat(const TAllocator& alloc, TPlacement& t) {
    // FAT and DIFAT cover every sector, themselves included.
    const uint32_t dataSectors = alloc.SectorCount();
    uint32_t fatSectors = 0, difatSectors = 0;
    for (;;) {
      const uint32_t f = CeilDiv(uint64_t{dataSectors} + fatSectors + difatSectors, kIdsPerSector);
      const uint32_t d = f > kHeaderDifatEntries ? CeilDiv(f - kHeaderDifatEntries, kIdsPerSector - 1) : 0;
      if (f == fatSectors && d == difatSectors) break;
      fatSectors = f;
      difatSectors = d;
    }
    t.dataSectors = dataSectors;
    t.fatSectors = fatSectors;
    t.difatSectors = difatSectors;
    std::vector<uint32_t> fat = alloc.Fat();
    fat.resize(uint64_t{fatSectors} * kIdsPerSector, kFreeSect);
    for (uint32_t i = 0; i < fatSectors; ++i) fat[dataSectors + i] = kFatSect;
    for (uint32_t i = 0; i < difatSectors; ++i) fat[dataSectors + fatSectors + i] = kDifSect;
    sink_.WriteAt(Offset(dataSectors), PackIds(fat).data(), fat.size() * 4);

    // DIFAT sectors: 127 FAT sector numbers and the next DIFAT sector each.
    t.difatStart = difatSectors > 0 ? dataSectors + fatSectors : kEndOfChain;
    std::vector<uint32_t> difat;
    for (uint32_t i = 0; i < difatSectors; ++i) {
      for (uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
        const uint64_t n = kHeaderDifatEntries + uint64_t{i} * (kIdsPerSector - 1) + k;
        difat.push_back(n < fatSectors ? dataSectors + static_cast<uint32_t>(n) : kFreeSect);
      }
      difat.push_back(i + 1 < difatSectors ? t.difatStart + i + 1 : kEndOfChain);
    }
    if (!difat.empty()) sink_.WriteAt(Offset(t.difatStart), PackIds(difat).data(), difat.size() * 4);
  }

  void WriteHeader(const TPlacement& t) {
    THeaderFields header{.fatSectors = t.fatSectors,
                         .directoryStart = t.dirStart,
                         .miniFatStart = t.miniFatStart,
                         .miniFatSectors = t.miniFatSectors,
                         .difatStart = t.difatStart,
                         .difatSectors = t.difatSectors};
    for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
      header.difat[i] = i < t.fatSectors ? t.dataSectors + i : kFreeSect;
    sink_.WriteAt(0, &header, sizeof header);
  }

  // Root entry and stream entries; the streams form a red-black tree under the root.
  std::vector<uint8_t> PackDirectory(uint32_t miniStart, uint64_t miniSize) {
    const uint32_t treeRoot = BuildTree();
    const size_t count = entries_.size() + 1;
    std::vector<uint8_t> bytes(uint64_t{CeilDiv(count, kDirEntriesPerSector)} * kSectorSize);
    PackDirEntry(bytes.data(), u"Root Entry", 5, 1, kNoStream, kNoStream, treeRoot, miniStart, miniSize);
    for (size_t i = 0; i < entries_.size(); ++i) {
      const TEntry& e = entries_[i];
      PackDirEntry(&bytes[(i + 1) * kDirEntrySize], e.name, 2, e.color, e.left, e.right, kNoStream,
                   e.start, e.size);
    }
    for (size_t i = count; i < bytes.size() / kDirEntrySize; ++i)
      PackDirEntry(&bytes[i * kDirEntrySize], u"", 0, 0, kNoStream, kNoStream, kNoStream, 0, 0);
    return bytes;
  }

  // A balanced tree over the names in directory order. Its leaves lie on at most two depths;
  // colouring the deepest level red and all else black gives equal black heights.
  uint32_t BuildTree() {
    std::vector<uint32_t> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return CompareNames(entries_[a].name, entries_[b].name) < 0;
    });
    std::vector<int> depth(entries_.size());
    int deepest = 0;
    auto build = [&](auto& self, size_t lo, size_t hi, int d) -> uint32_t {
      if (lo >= hi) return kNoStream;
      const size_t mid = lo + (hi - lo) / 2;
      const uint32_t i = order[mid];
      depth[i] = d;
      deepest = std::max(deepest, d);
      entries_[i].left = self(self, lo, mid, d + 1);
      entries_[i].right = self(self, mid + 1, hi, d + 1);
      return i + 1;  // directory id: the root entry is 0
    };
    const uint32_t root = build(build, 0, order.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i)
      entries_[i].color = depth[i] == deepest && depth[i] > 0 ? 0 : 1;
    return root;
  }

  static int64_t Offset(uint32_t sector) { return kSectorSize + int64_t{sector} * kSectorSize; }

  // Writes zeros from end up to the next multiple of unit (counted from sector 0).
  void PadTo(uint64_t end, uint32_t unit) {
    const uint64_t rel = end - kSectorSize;
    const uint64_t padded = uint64_t{CeilDiv(rel, unit)} * unit;
    sink_.WriteZeros(static_cast<int64_t>(end), padded - rel);
  }

  std::string target_;
  std::string tempPath_;
  TFileSink sink_;
  std::unique_ptr<TFileStream> fileStream_;
  std::vector<TEntry> entries_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<TCompoundFile> TCompoundFile::Create(const std::string& path) {
  TTempBeside temp = CreateTempBeside(path);
  return std::make_unique<TCompoundFileWriter>(temp.target, path, std::move(temp.tempPath), temp.handle);
}

}  // namespace sheetout::platform
