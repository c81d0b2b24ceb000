// PNG files through the Windows Imaging Component, with their transparency.
#include <array>
#include <cstdint>
#include <cstring>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "codecs/wic_decoder_windows.h"

namespace sheetout::platform::pictures {
namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
  static const auto kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// WIC shows what it could decode of a cut or damaged file; libpng, the decoder of the Linux
// build, refuses it. The same files fail here: every chunk whole, its CRC right, the last
// one IEND.
bool ChunksComplete(const uint8_t* data, size_t size) {
  for (size_t pos = 8; InRange(size, pos, 12);) {
    const uint32_t length = Be32(data + pos);
    if (!InRange(size, pos + 8, uint64_t{length} + 4)) return false;
    if (Crc32(data + pos + 4, length + 4) != Be32(data + pos + 8 + length)) return false;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + static_cast<size_t>(length);
  }
  return false;
}

}  // namespace

bool DecodePngBitmap(const uint8_t* data, size_t size, TBitmap& out) {
  if (!InRange(size, 0, 8) || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0 ||
      !ChunksComplete(data, size))
    return false;
  return DecodeWithWic(data, size, TWicFormat::kPng, out);
}

}  // namespace sheetout::platform::pictures
