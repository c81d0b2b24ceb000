// Icon files: the largest image (largest size, then deepest colour) with its transparency,
// whether stored as a bitmap with an AND mask, a 32-bit bitmap with alpha, or a PNG.
#include <cstring>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform::pictures {
namespace {

struct Candidate {
  uint64_t pixels = 0;
  uint32_t depth = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  bool png = false;
};

// Size and depth as the image data itself tells them (directory entries are often wrong).
bool Inspect(const uint8_t* data, Candidate& c) {
  const uint8_t* d = data + c.offset;
  if (c.size >= 33 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) {
    // IHDR: width, height, bit depth, colour type.
    const uint64_t w = (uint64_t{d[16]} << 24) | (d[17] << 16) | (d[18] << 8) | d[19];
    const uint64_t h = (uint64_t{d[20]} << 24) | (d[21] << 16) | (d[22] << 8) | d[23];
    static constexpr uint32_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    c.png = true;
    c.pixels = w * h;
    c.depth = d[24] * (d[25] < 7 ? kChannels[d[25]] : 0);
    return true;
  }
  if (c.size < 16) return false;
  const uint32_t headerSize = Le32(d);
  if (headerSize == 12) {
    c.pixels = uint64_t{Le16(d + 4)} * (Le16(d + 6) / 2);
    c.depth = Le16(d + 10);
  } else if (headerSize >= 16 && c.size >= 16) {
    const int64_t w = LeI32(d + 4), h = LeI32(d + 8) / 2;
    c.pixels = w > 0 && h > 0 ? static_cast<uint64_t>(w) * static_cast<uint64_t>(h) : 0;
    c.depth = Le16(d + 14);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// ICONDIR: reserved 0, type (1 icon, 2 cursor), count; then 16-byte entries: width,
// height, colours, reserved, planes or hot spot x, depth or hot spot y, size, offset.
bool DecodeIco(const uint8_t* data, size_t size, TPicture& out) {
  if (!InRange(size, 0, 6) || Le16(data) != 0 || (Le16(data + 2) != 1 && Le16(data + 2) != 2))
    return false;
  const uint32_t count = Le16(data + 4);
  if (count == 0 || !InRange(size, 6, uint64_t{count} * 16)) return false;

  bool found = false;
  Candidate best;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    Candidate c;
    c.size = Le32(e + 8);
    c.offset = Le32(e + 12);
    if (!InRange(size, c.offset, c.size) || !Inspect(data, c)) return false;
    if (!found || c.pixels > best.pixels || (c.pixels == best.pixels && c.depth > best.depth)) {
      best = c;
      found = true;
    }
  }

  TBitmap bitmap;
  const uint8_t* image = data + best.offset;
  DibOptions options;
  options.icon = true;
  const bool ok = best.png ? DecodePngBitmap(image, best.size, bitmap)
                           : DecodeDib(image, best.size, options, bitmap);
  if (!ok) return false;
  out = TPicture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
