// The byte stream that the workbook writer writes into.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sheetout::platform {

// Sequential writes with position read-back and seeking; every operation throws
// std::runtime_error when the storage below reports a failure.
class TStream {
 public:
  virtual ~TStream() = default;
  virtual void Write(const void* data, size_t size) = 0;
  virtual int64_t GetPosition() const = 0;
  virtual void SetPosition(int64_t position) = 0;  // absolute; never beyond the end
};

// A stream in memory, for tests and for assembling data before it is written.
class TMemoryStream : public TStream {
 public:
  void Write(const void* data, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    const size_t end = static_cast<size_t>(pos_) + size;
    if (end > bytes_.size()) bytes_.resize(end);
    std::copy(p, p + size, bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = static_cast<int64_t>(end);
  }
  int64_t GetPosition() const override { return pos_; }
  void SetPosition(int64_t position) override { pos_ = position; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t pos_ = 0;
};

// A stream that keeps no bytes, only its position: a write's checks and cost without
// storing what it writes.
class TDiscardStream : public TStream {
 public:
  void Write(const void*, size_t size) override { pos_ += static_cast<int64_t>(size); }
  int64_t GetPosition() const override { return pos_; }
  void SetPosition(int64_t position) override { pos_ = position; }

 private:
  int64_t pos_ = 0;
};

}  // namespace sheetout::platform
