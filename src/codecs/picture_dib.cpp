// Device-independent bitmaps: OS/2 core, info, V4 and V5 headers; 1, 4, 8, 16, 24 and 32
// bits; uncompressed, RLE8, RLE4 and bit fields; bottom-up and top-down; icon masks.
#include <algorithm>
#include <bit>
#include <limits>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform::pictures {
namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

struct DibHeader {
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // rows of the image (half the stored height of an icon)
  bool topDown = false;
  uint32_t bitCount = 0;
  uint32_t compression = BI_RGB;
  uint64_t colorCount = 0;    // colour table entries
  uint32_t colorEntrySize = 4;  // 3 in OS/2 core headers
  uint64_t colorTableOffset = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint32_t Get(uint32_t pixel) const {
    if (max == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }
};

bool ReadHeader(const uint8_t* data, size_t size, const DibOptions& options, DibHeader& h) {
  const bool icon = options.icon;
  if (!InRange(size, 0, 4)) return false;
  h.headerSize = Le32(data);
  bool os2v2 = false;
  int64_t storedHeight = 0;
  if (h.headerSize == 12) {  // OS/2 core header: 16-bit sizes, 3-byte colour entries
    if (!InRange(size, 0, 12)) return false;
    h.width = Le16(data + 4);
    storedHeight = Le16(data + 6);
    h.bitCount = Le16(data + 10);
    h.colorEntrySize = 3;
  } else if (h.headerSize >= 16) {
    if (!InRange(size, 0, h.headerSize)) return false;
    os2v2 = h.headerSize < 40 || h.headerSize == 64;
    h.width = LeI32(data + 4);
    storedHeight = LeI32(data + 8);
    h.bitCount = Le16(data + 14);
    if (h.headerSize >= 20) h.compression = Le32(data + 16);
    if (h.headerSize >= 36) h.colorCount = Le32(data + 32);
    if (h.headerSize >= 52)
      for (int i = 0; i < 3; ++i) h.masks[i] = Le32(data + 40 + 4 * i);
    if (h.headerSize >= 56) h.masks[3] = Le32(data + 52);
  } else {
    return false;
  }
  // OS/2 2.x headers number Huffman and RLE24 compression 3 and 4.
  if (os2v2 && h.compression != BI_RGB && h.compression != BI_RLE8 && h.compression != BI_RLE4)
    return false;

  h.colorTableOffset = h.headerSize;
  if (h.headerSize == 40 && (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS)) {
    const int n = h.compression == BI_BITFIELDS ? 3 : 4;
    if (!InRange(size, 40, 4u * n)) return false;
    for (int i = 0; i < n; ++i) h.masks[i] = Le32(data + 40 + 4 * i);
    h.colorTableOffset += 4u * n;
  }

  if (storedHeight == std::numeric_limits<int32_t>::min()) return false;
  h.topDown = storedHeight < 0;
  h.height = h.topDown ? -storedHeight : storedHeight;
  if (icon) {
    if (h.topDown) return false;
    h.height /= 2;
  }
  if (!PixelSizeAllowed(h.width, h.height)) return false;

  switch (h.compression) {
    case BI_RGB:
      if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 &&
          h.bitCount != 24 && h.bitCount != 32)
        return false;
      break;
    case BI_RLE8:
      if (h.bitCount != 8 || h.topDown) return false;
      break;
    case BI_RLE4:
      if (h.bitCount != 4 || h.topDown) return false;
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (h.bitCount != 16 && h.bitCount != 32) return false;
      if (h.compression == BI_BITFIELDS && h.headerSize < 56) h.masks[3] = 0;
      break;
    default:
      return false;  // JPEG or PNG inside a bitmap, or unknown
  }
  if (h.bitCount <= 8 && h.colorCount == 0) h.colorCount = 1u << h.bitCount;
  // A file may hold a shorter colour table than its depth implies (OS/2 core headers have no
  // count): the offset of the bits tells.
  if (options.bitsOffset >= h.colorTableOffset && options.bitsOffset != 0)
    h.colorCount = std::min<uint64_t>(h.colorCount,
                                      (options.bitsOffset - h.colorTableOffset) / h.colorEntrySize);
  if (h.colorCount > (1u << 16)) return false;
  return InRange(size, h.colorTableOffset, h.colorCount * h.colorEntrySize);
}

// Row r of the image as stored (0 = first in the data) lands on this output row.
int64_t OutputRow(const DibHeader& h, int64_t r) { return h.topDown ? r : h.height - 1 - r; }

// The caller has checked that all rows lie inside the data.
bool DecodeUncompressed(const uint8_t* data, const DibHeader& h,
                        const std::vector<uint32_t>& palette, uint64_t bitsOffset, bool icon,
                        TBitmap& out) {
  const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
  Channel red(0x7C00), green(0x03E0), blue(0x001F), alpha(0);
  if (h.compression == BI_BITFIELDS || h.compression == BI_ALPHABITFIELDS) {
    red = Channel(h.masks[0]);
    green = Channel(h.masks[1]);
    blue = Channel(h.masks[2]);
    alpha = Channel(h.masks[3]);
  } else if (h.bitCount == 32) {
    red = Channel(0x00FF0000);
    green = Channel(0x0000FF00);
    blue = Channel(0x000000FF);
    if (icon) alpha = Channel(0xFF000000);  // icons carry alpha in the fourth byte
  }

  const size_t w = static_cast<size_t>(h.width);
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t* row = data + bitsOffset + static_cast<uint64_t>(r) * stride;
    uint32_t* dst = out.Pixels.data() + static_cast<size_t>(OutputRow(h, r)) * w;
    for (size_t x = 0; x < w; ++x) {
      switch (h.bitCount) {
        case 1:
        case 4:
        case 8: {
          const size_t bit = x * h.bitCount;
          const unsigned shift = 8 - h.bitCount - (bit % 8);
          const uint32_t index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
          dst[x] = index < palette.size() ? palette[index] : Opaque(0, 0, 0);
          break;
        }
        case 24:
          dst[x] = Opaque(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default: {
          const uint32_t p = h.bitCount == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
          const uint32_t a = alpha.mask ? alpha.Get(p) : 255;
          dst[x] = (a << 24) | (red.Get(p) << 16) | (green.Get(p) << 8) | blue.Get(p);
        }
      }
    }
  }
  return true;
}

// RLE8 and RLE4: runs and absolute runs of colour indexes, bottom-up. Pixels that the
// codes skip stay transparent, as they leave the background visible when drawn.
bool DecodeRle(const uint8_t* data, size_t size, const DibHeader& h,
               const std::vector<uint32_t>& palette, uint64_t bitsOffset, TBitmap& out) {
  if (bitsOffset > size) return false;
  const uint8_t* p = data + bitsOffset;
  const size_t n = size - static_cast<size_t>(bitsOffset);
  const bool rle4 = h.compression == BI_RLE4;
  const int64_t w = h.width;
  std::fill(out.Pixels.begin(), out.Pixels.end(), 0u);
  int64_t x = 0, y = 0;  // y counts stored rows, from the bottom
  auto put = [&](uint32_t index) {
    if (x < w && y < h.height) {
      out.Pixels[static_cast<size_t>(OutputRow(h, y) * w + x)] =
          index < palette.size() ? palette[index] : Opaque(0, 0, 0);
    }
    ++x;
  };
  size_t i = 0;
  while (y < h.height) {
    if (!InRange(n, i, 2)) return false;  // data ends before the end-of-bitmap code
    const uint8_t count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {
      for (unsigned k = 0; k < count; ++k)
        put(rle4 ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (!InRange(n, i, 2)) return false;
      x += p[i];
      y += p[i + 1];
      i += 2;
    } else {  // absolute run of value pixels, padded to a 16-bit boundary
      const size_t bytes = rle4 ? (value + 1u) / 2 : value;
      if (!InRange(n, i, bytes)) return false;
      for (unsigned k = 0; k < value; ++k)
        put(rle4 ? (k % 2 == 0 ? p[i + k / 2] >> 4 : p[i + k / 2] & 0x0F) : p[i + k]);
      i += (bytes + 1) & ~size_t{1};
    }
  }
  return true;
}

// The 1-bit AND mask of an icon: a set bit makes the pixel transparent.
void ApplyIconMask(const uint8_t* data, size_t size, const DibHeader& h, uint64_t maskOffset,
                   TBitmap& out) {
  const uint64_t stride = (static_cast<uint64_t>(h.width) + 31) / 32 * 4;
  if (!InRange(size, maskOffset, stride * static_cast<uint64_t>(h.height))) return;  // no mask
  const size_t w = static_cast<size_t>(h.width);
  for (int64_t r = 0; r < h.height; ++r) {
    const uint8_t* row = data + maskOffset + static_cast<uint64_t>(r) * stride;
    uint32_t* dst = out.Pixels.data() + static_cast<size_t>(OutputRow(h, r)) * w;
    for (size_t x = 0; x < w; ++x)
      if (row[x / 8] & (0x80 >> (x % 8))) dst[x] = 0;
  }
}

}  // namespace

bool DecodeDib(const uint8_t* data, size_t size, const DibOptions& options, TBitmap& out) {
  DibHeader h;
  if (!ReadHeader(data, size, options, h)) return false;

  std::vector<uint32_t> palette;
  if (h.bitCount <= 8) {
    const uint64_t used = std::min<uint64_t>(h.colorCount, 1u << h.bitCount);
    palette.reserve(static_cast<size_t>(used));
    for (uint64_t i = 0; i < used; ++i) {
      const uint8_t* e = data + h.colorTableOffset + i * h.colorEntrySize;
      palette.push_back(Opaque(e[2], e[1], e[0]));
    }
  }
  const uint64_t bitsOffset = options.bitsOffset != 0
                                  ? options.bitsOffset
                                  : h.colorTableOffset + h.colorCount * h.colorEntrySize;

  const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
  const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
  // Uncompressed bits must all be there; checked before the pixels are allocated.
  if (!rle && !InRange(size, bitsOffset, stride * static_cast<uint64_t>(h.height))) return false;
  TBitmap bitmap;
  bitmap.Width = static_cast<int32_t>(h.width);
  bitmap.Height = static_cast<int32_t>(h.height);
  bitmap.Pixels.resize(static_cast<size_t>(h.width * h.height));
  const bool ok = rle ? DecodeRle(data, size, h, palette, bitsOffset, bitmap)
                      : DecodeUncompressed(data, h, palette, bitsOffset, options.icon, bitmap);
  if (!ok) return false;

  if (options.icon && !rle) {
    const bool alphaInBits = h.bitCount == 32 &&
        std::any_of(bitmap.Pixels.begin(), bitmap.Pixels.end(),
                    [](uint32_t p) { return (p >> 24) != 0; });
    if (!alphaInBits) {
      if (h.bitCount == 32)
        for (uint32_t& p : bitmap.Pixels) p |= 0xFF000000u;
      ApplyIconMask(data, size, h, bitsOffset + stride * static_cast<uint64_t>(h.height), bitmap);
    }
  }
  out = std::move(bitmap);
  return true;
}

// A bitmap file: the 14-byte file header ("BM", file size, reserved, offset of the bits)
// in front of a packed bitmap.
bool DecodeBmp(const uint8_t* data, size_t size, TPicture& out) {
  constexpr size_t kFileHeader = 14;
  if (!InRange(size, 0, kFileHeader) || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Le32(data + 10);
  DibOptions options;
  // Some writers leave the offset 0; the bits then follow the colour table.
  if (offBits != 0) {
    if (offBits < kFileHeader) return false;
    options.bitsOffset = offBits - kFileHeader;
  }
  TBitmap bitmap;
  if (!DecodeDib(data + kFileHeader, size - kFileHeader, options, bitmap)) return false;
  out = TPicture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
