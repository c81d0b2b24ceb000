// Little-endian values in memory: stores and loads at a byte pointer, and field types that
// hold a value as its bytes, so that a struct of them is a file layout as it stands.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sheetout::bytes {

// Stores into memory sized beforehand; each returns the end of what it stored. Written byte
// by byte so they hold on any host; compilers turn each into one store.
inline uint8_t* Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}
inline uint8_t* Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return p + 4;
}
inline uint8_t* Store64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return p + 8;
}
inline uint8_t* StoreDouble(uint8_t* p, double v) { return Store64(p, std::bit_cast<uint64_t>(v)); }
inline uint8_t* StoreFloat(uint8_t* p, float v) { return Store32(p, std::bit_cast<uint32_t>(v)); }

// Loads; the caller has checked that the bytes are there.
inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Load64(const uint8_t* p) {
  return static_cast<uint64_t>(Load32(p)) | (static_cast<uint64_t>(Load32(p + 4)) << 32);
}

// A value of type T held as its sizeof(T) bytes, lowest first. Its alignment is 1, so a
// struct of these fields has no padding: its size is the sum of its fields' sizes.
template <typename T>
  requires(std::integral<T> || std::floating_point<T>)
class TLe {
  using Bytes = std::array<uint8_t, sizeof(T)>;

 public:
  constexpr TLe() = default;
  constexpr TLe(T value) { Set(value); }  // NOLINT: a field is written as its value
  constexpr T Get() const {
    Bytes b = bytes_;
    if constexpr (std::endian::native == std::endian::big) std::reverse(b.begin(), b.end());
    return std::bit_cast<T>(b);
  }
  // A bit copy, not shifts byte by byte: a struct of fields is then filled with the same
  // stores as a value written straight into memory.
  constexpr void Set(T value) {
    bytes_ = std::bit_cast<Bytes>(value);
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes_.begin(), bytes_.end());
  }

 private:
  Bytes bytes_ = {};
};

using TLe16 = TLe<uint16_t>;
using TLe32 = TLe<uint32_t>;
using TLe64 = TLe<uint64_t>;
using TLeI32 = TLe<int32_t>;
using TLeDouble = TLe<double>;

// A type whose object is its file layout: copied as bytes, no alignment, no padding.
template <typename T>
concept Layout = std::is_trivially_copyable_v<T> && alignof(T) == 1 &&
                 std::has_unique_object_representations_v<T>;

static_assert(Layout<TLe16> && sizeof(TLe16) == 2);
static_assert(Layout<TLeDouble> && sizeof(TLeDouble) == 8);

}  // namespace sheetout::bytes
