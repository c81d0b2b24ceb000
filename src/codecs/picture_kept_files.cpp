// JPEG and PNG files are kept as they are: their structure is checked from marker to marker
// and chunk to chunk (a truncated or damaged file fails to load), and only their size is
// read; the pixels are never decoded.
#include <cstring>

#include <zlib.h>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform::pictures {
namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The frame header of the Huffman and arithmetic processes that JPEG decoders take:
// baseline, extended and progressive (not lossless or hierarchical).
bool IsSupportedFrame(uint8_t marker) {
  return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}
bool IsFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Frame header: precision, height, width, component count, then per component its id,
// sampling factors and quantisation table.
bool ReadFrame(const uint8_t* s, size_t length, int32_t& width, int32_t& height) {
  if (length < 6) return false;
  const uint32_t components = s[5];
  if (s[0] != 8 || (components != 1 && components != 3 && components != 4) ||
      length != 6 + 3 * components)
    return false;
  for (uint32_t c = 0; c < components; ++c) {
    const uint8_t sampling = s[6 + 3 * c + 1], table = s[6 + 3 * c + 2];
    if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4 ||
        table > 3)
      return false;
  }
  height = static_cast<int32_t>(Be16(s + 1));
  width = static_cast<int32_t>(Be16(s + 3));
  return PixelSizeAllowed(width, height);
}

// The end of the entropy-coded data that starts at pos: the next marker other than a
// stuffed 0xFF00 or a restart marker, or size when there is none.
size_t EndOfScan(const uint8_t* data, size_t size, size_t pos) {
  while (pos < size) {
    const void* ff = std::memchr(data + pos, 0xFF, size - pos);
    if (ff == nullptr) return size;
    pos = static_cast<size_t>(static_cast<const uint8_t*>(ff) - data);
    if (pos + 1 >= size) return size;
    const uint8_t next = data[pos + 1];
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (next == 0xFF) {  // fill byte before a marker
      ++pos;
      continue;
    }
    return pos;
  }
  return size;
}

}  // namespace

bool ReadJpegFile(const uint8_t* data, size_t size, TPicture& out) {
  if (!InRange(size, 0, 4) || data[0] != 0xFF || data[1] != 0xD8) return false;
  int32_t width = 0, height = 0;
  bool sawFrame = false, sawScan = false;
  size_t pos = 2;
  for (;;) {
    if (pos >= size || data[pos] != 0xFF) return false;
    while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return false;
    const uint8_t marker = data[pos++];
    if (marker == 0xD9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0x00 || marker == 0xD8 || !InRange(size, pos, 2)) return false;
    const size_t length = Be16(data + pos);
    if (length < 2 || !InRange(size, pos, length)) return false;
    const uint8_t* segment = data + pos + 2;
    if (IsFrame(marker)) {
      if (sawFrame || !IsSupportedFrame(marker) || !ReadFrame(segment, length - 2, width, height))
        return false;
      sawFrame = true;
    }
    pos += length;
    if (marker == 0xDA) {  // start of scan: component count, selectors, spectral and bits
      const uint32_t components = length > 2 ? segment[0] : 0;
      if (!sawFrame || components < 1 || components > 4 || length != 6 + 2 * components)
        return false;
      sawScan = true;
      pos = EndOfScan(data, size, pos);
    }
  }
  if (!sawFrame || !sawScan) return false;
  out = TPicture::FromFile(TPicture::Kind::Jpeg, std::vector<uint8_t>(data, data + size), width, height);
  return true;
}

// Chunks: length, type, data, CRC over type and data. IHDR first, the palette before the
// image data for palette images, the image data in consecutive chunks, IEND last; an
// unknown chunk that decoders must understand (upper-case first letter) fails.
bool ReadPngFile(const uint8_t* data, size_t size, TPicture& out) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!InRange(size, 0, 8) || std::memcmp(data, kSignature, 8) != 0) return false;
  int32_t width = 0, height = 0;
  uint8_t colorType = 0;
  bool sawHeader = false, sawPalette = false, inData = false, sawData = false;
  size_t pos = 8;
  for (;;) {
    if (!InRange(size, pos, 12)) return false;
    const uint32_t length = Be32(data + pos);
    if (length > 0x7FFFFFFF || !InRange(size, pos + 12, length)) return false;
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = type + 4;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length + 4));
    if (crc != Be32(body + length)) return false;
    pos += 12 + static_cast<size_t>(length);
    const bool isData = std::memcmp(type, "IDAT", 4) == 0;
    if (!sawHeader) {
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
      width = static_cast<int32_t>(Be32(body) & 0x7FFFFFFF);
      height = static_cast<int32_t>(Be32(body + 4) & 0x7FFFFFFF);
      const uint8_t depth = body[8];
      colorType = body[9];
      const bool depthFits =
          (colorType == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
          (colorType == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
          ((colorType == 2 || colorType == 4 || colorType == 6) && (depth == 8 || depth == 16));
      if (Be32(body) > 0x7FFFFFFF || Be32(body + 4) > 0x7FFFFFFF || !PixelSizeAllowed(width, height) ||
          !depthFits || body[10] != 0 || body[11] != 0 || body[12] > 1)
        return false;
      sawHeader = true;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (length != 0) return false;
      break;
    } else if (isData) {
      if ((sawData && !inData) || (colorType == 3 && !sawPalette)) return false;
      sawData = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      if (sawPalette || sawData || length == 0 || length % 3 != 0 || length > 768) return false;
      sawPalette = true;
    } else if (std::memcmp(type, "IHDR", 4) == 0 || (type[0] & 0x20) == 0) {
      return false;
    }
    inData = isData;
  }
  if (!sawData) return false;
  out = TPicture::FromFile(TPicture::Kind::Png, std::vector<uint8_t>(data, data + size), width, height);
  return true;
}

}  // namespace sheetout::platform::pictures
