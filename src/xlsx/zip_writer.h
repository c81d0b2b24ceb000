// Our own zip container for the Office Open XML package: entries deflated through zlib as
// they are written (in chunks, on worker threads where the process has processors to spare:
// see TChunkDeflater), with data descriptors, so that nothing but a few chunks is held;
// ZIP64 fields where a size, an offset or the entry count needs them; fixed timestamps, so
// that equal content gives equal bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "xlsx/chunk_deflater.h"

namespace sheetout::xlsx {

// Where the package bytes go, in order.
class TZipSink {
 public:
  virtual ~TZipSink() = default;
  virtual void Write(const void* data, size_t size) = 0;
};

class TZipWriter {
 public:
  // Sizes, offsets and counts at or above zip64From take their ZIP64 fields; the format's
  // limit by default, lower only in the tests of the ZIP64 forms. deflateWorkers: threads
  // that compress (the bytes are the same with any number).
  explicit TZipWriter(TZipSink& sink, uint64_t zip64From = 0xFFFFFFFFu,
                      int32_t deflateWorkers = TChunkDeflater::DefaultWorkers());
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Starts an entry (the previous one must be ended); its bytes are deflated.
  void BeginEntry(const std::string& name);
  void Write(const void* data, size_t size);
  void EndEntry();
  // Writes the central directory; the writer takes no entry after it.
  void Finish();

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint64_t compressedSize = 0, size = 0, offset = 0;
  };
  void Emit(const void* data, size_t size);
  bool Big(uint64_t v) const { return v >= zip64From_; }
  void WriteCentralEntry(const Entry& e);

  TZipSink& sink_;
  uint64_t zip64From_;
  uint64_t written_ = 0;  // package bytes so far
  std::vector<Entry> entries_;
  bool open_ = false;
  bool finished_ = false;
  TChunkDeflater deflater_;
};

}  // namespace sheetout::xlsx
