// Fills memory of a declared size: a write past the end is refused before it happens, and
// Filled() tells the owner whether the declared size was met exactly.
#pragma once

#include <cstdint>
#include <cstring>

#include "bytes/little_endian.h"

namespace sheetout::bytes {

class TSizedWriter {
 public:
  TSizedWriter(uint8_t* begin, size_t size) : begin_(begin), p_(begin), end_(begin + size) {}
  TSizedWriter(const TSizedWriter&) = delete;
  TSizedWriter& operator=(const TSizedWriter&) = delete;

  void put8(uint8_t v) { *Take(1) = v; }
  void put16(uint16_t v) { Store16(Take(2), v); }
  void put32(uint32_t v) { Store32(Take(4), v); }
  void putDouble(double v) { StoreDouble(Take(8), v); }
  template <Layout T>
  void put(const T& fields) {
    std::memcpy(Take(sizeof(T)), &fields, sizeof(T));
  }
  // n copies of one 16-bit value.
  void putRepeated16(uint16_t v, size_t n) {
    uint8_t* p = Take2(n);
    for (size_t i = 0; i < n; ++i) p = Store16(p, v);
  }
  void putBytes(const void* data, size_t n) {
    if (n > 0) std::memcpy(Take(n), data, n);
  }

  size_t written() const { return static_cast<size_t>(p_ - begin_); }
  size_t declared() const { return static_cast<size_t>(end_ - begin_); }
  bool Filled() const { return p_ == end_; }

 private:
  uint8_t* Take(size_t n) {
    if (n > static_cast<size_t>(end_ - p_)) [[unlikely]] Overfilled(n);
    uint8_t* at = p_;
    p_ += n;
    return at;
  }
  uint8_t* Take2(size_t n) {
    if (n > static_cast<size_t>(end_ - p_) / 2) [[unlikely]] Overfilled(2 * n);  // before 2n can wrap
    return Take(2 * n);
  }
  [[noreturn]] void Overfilled(size_t more) const;

  uint8_t* begin_;
  uint8_t* p_;
  uint8_t* end_;
};

}  // namespace sheetout::bytes
