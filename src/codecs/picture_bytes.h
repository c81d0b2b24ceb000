// Bounds-checked little-endian access to picture file data. Picture files come from
// outside: every decoder checks an offset and length with InRange before it reads there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytes/little_endian.h"

namespace sheetout::platform::pictures {

// The largest image any decoder accepts, in pixels.
constexpr uint64_t kMaxPixels = 100'000'000;

// True when [offset, offset + length) lies inside a buffer of size bytes (no overflow).
constexpr bool InRange(size_t size, uint64_t offset, uint64_t length) {
  return offset <= size && length <= size - offset;
}

// True for a positive size whose pixel count stays within kMaxPixels.
constexpr bool PixelSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= static_cast<int64_t>(kMaxPixels) &&
         height <= static_cast<int64_t>(kMaxPixels) &&
         static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxPixels;
}

inline uint16_t Le16(const uint8_t* p) { return bytes::Load16(p); }
inline uint32_t Le32(const uint8_t* p) { return bytes::Load32(p); }
inline int16_t LeI16(const uint8_t* p) { return static_cast<int16_t>(Le16(p)); }
inline int32_t LeI32(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

// An opaque pixel 0xFFRRGGBB.
constexpr uint32_t Opaque(uint32_t r, uint32_t g, uint32_t b) {
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace sheetout::platform::pictures
