// A growing little-endian byte buffer, for bodies whose size is known only once written.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bytes/little_endian.h"

namespace sheetout::bytes {

class TLeBuffer {
 public:
  void put8(uint8_t v) { bytes_.push_back(v); }
  void put16(uint16_t v) { Store16(Grow(2), v); }
  void put32(uint32_t v) { Store32(Grow(4), v); }
  void putI32(int32_t v) { Store32(Grow(4), static_cast<uint32_t>(v)); }
  void putFloat(float v) { StoreFloat(Grow(4), v); }
  void putDouble(double v) { StoreDouble(Grow(8), v); }
  template <Layout T>
  void put(const T& fields) {
    std::memcpy(Grow(sizeof(T)), &fields, sizeof(T));
  }
  void putBytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void putZeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void putUtf16(std::u16string_view s) {
    for (char16_t c : s) put16(static_cast<uint16_t>(c));
  }
  // Overwrite a value at an earlier offset of this buffer.
  void patch16(size_t offset, uint16_t v) { Store16(bytes_.data() + offset, v); }
  void patch32(size_t offset, uint32_t v) { Store32(bytes_.data() + offset, v); }

  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void clear() { bytes_.clear(); }  // keeps the capacity for the next body

 private:
  uint8_t* Grow(size_t n) {
    bytes_.resize(bytes_.size() + n);
    return bytes_.data() + bytes_.size() - n;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace sheetout::bytes
