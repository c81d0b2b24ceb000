// Bitmap files: every header, depth and compression decoded to known pixels, and damaged
// files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pictures/picture_test_support.h"
#include "support/process.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;

// Pixels are 0xAARRGGBB, the form in which PixelAt results are compared.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF,
                   K = 0xFF000000, Y = 0xFFFFFF00;

// A 3 x 2 image, top row first.
const std::vector<uint32_t> kColours = {R, G, B, W, K, Y};
// Two colours only, so that the palette indices fit in one bit.
const std::vector<uint32_t> kMono = {W, K, W, K, W, K};

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// One file layout to build. Empty masks mean the default channel layout of the depth; a fourth
// mask marks a file with alpha, which ImageFor and the HasAlpha check rely on.
struct BmpCase {
  const char* name;
  uint32_t headerSize;
  int bpp;
  uint32_t compression;
  bool topDown;
  std::vector<uint32_t> masks;  // red, green, blue[, alpha] for bit fields
};

// Scales each 8-bit channel to the width of its mask, with rounding, and moves it into place. Red
// 255 under mask 0xF800: shift 11, maximum 31, (255 x 31 + 127) / 255 = 31, giving 0xF800. Masks
// must be non-zero, as __builtin_ctz is undefined for 0, and their bits contiguous.
uint32_t Pack(uint32_t argb, const std::vector<uint32_t>& masks) {
  uint32_t out = 0;
  const int shifts[4] = {16, 8, 0, 24};
  for (size_t i = 0; i < masks.size(); ++i) {
    const uint32_t v = (argb >> shifts[i]) & 0xFF;
    const uint32_t m = masks[i];
    const int sh = __builtin_ctz(m);
    out |= ((v * (m >> sh) + 127) / 255) << sh;
  }
  return out;
}

// Encodes the image in the case's format as a complete bitmap file.
std::vector<uint8_t> BuildBmp(const BmpCase& c, const std::vector<uint32_t>& image) {
  const int w = 3, h = 2;
  // Colours enter the palette in order of first use, so kColours gets indices 0 to 5 (R, G, B, W,
  // K, Y) and kMono gets W = 0, K = 1. Deeper formats leave it empty, and no colour table is
  // written.
  std::vector<uint32_t> palette;
  if (c.bpp <= 8)
    for (uint32_t px : image)
      if (std::find(palette.begin(), palette.end(), px) == palette.end()) palette.push_back(px);
  auto index = [&](uint32_t px) {
    return static_cast<uint8_t>(std::find(palette.begin(), palette.end(), px) - palette.begin());
  };

  biff::ByteWriter bits;
  if (c.compression == kRle8) {  // bottom row as an absolute run, top row as single runs
    bits.putBytes("\x00\x03", 2);
    for (int x = 0; x < w; ++x) bits.put8(index(image[w + x]));
    bits.putBytes("\x00\x00\x00", 3);  // pad, end of line
    for (int x = 0; x < w; ++x) {
      bits.put8(1);
      bits.put8(index(image[x]));
    }
    bits.putBytes("\x00\x01", 2);
  } else if (c.compression == kRle4) {
    // Three absolute pixels fill two bytes, 0x34 0x50, already an even count, so no pad byte
    // follows; the two zeros after them end the line. The top row is a run of two alternating
    // indices, 0x01, then a run of one, 0x20.
    bits.putBytes("\x00\x03", 2);
    bits.put8(static_cast<uint8_t>(index(image[3]) << 4 | index(image[4])));
    bits.put8(static_cast<uint8_t>(index(image[5]) << 4));
    bits.putBytes("\x00\x00", 2);
    bits.put8(2);
    bits.put8(static_cast<uint8_t>(index(image[0]) << 4 | index(image[1])));
    bits.put8(1);
    bits.put8(static_cast<uint8_t>(index(image[2]) << 4));
    bits.putBytes("\x00\x01", 2);
  } else {
    for (int r = 0; r < h; ++r) {
      // Rows are stored bottom first unless the file is top-down: with h = 2, r = 0 writes image
      // row 1.
      const int y = c.topDown ? r : h - 1 - r;
      biff::ByteWriter row;
      uint32_t acc = 0;
      int accBits = 0;
      for (int x = 0; x < w; ++x) {
        const uint32_t px = image[y * w + x];
        if (c.bpp <= 8) {
          // Indices are packed with the leftmost pixel in the highest bits. A 4-bit row 0, 1, 2
          // gives 0x01 and leaves 2 in the accumulator.
          acc = acc << c.bpp | index(px);
          accBits += c.bpp;
          if (accBits == 8) {
            row.put8(static_cast<uint8_t>(acc));
            acc = accBits = 0;
          }
        } else if (c.bpp == 16) {
          // Without masks, 16-bit pixels are 5-5-5 with the top bit unused.
          row.put16(static_cast<uint16_t>(Pack(px, c.masks.empty() ? std::vector<uint32_t>{0x7C00, 0x3E0, 0x1F} : c.masks)));
        } else if (c.bpp == 24) {
          row.put8(px & 0xFF);
          row.put8((px >> 8) & 0xFF);
          row.put8((px >> 16) & 0xFF);
        } else {
          // The fourth byte stays 0 without masks, while the test still expects opaque pixels: it
          // must not be taken for alpha.
          row.put32(c.masks.empty() ? (px & 0xFFFFFF) : Pack(px, c.masks));
        }
      }
      // Left-aligns the unfinished byte: a 1-bit row 0, 1, 0 becomes 0x40. Rows are then padded to
      // a multiple of four bytes, so a 24-bit row grows from 9 to 12.
      if (accBits) row.put8(static_cast<uint8_t>(acc << (8 - accBits)));
      while (row.size() % 4) row.put8(0);
      bits.putBytes(row.data(), row.size());
    }
  }

  biff::ByteWriter dib;
  // The 12-byte header has 16-bit dimensions and no compression or colour count fields.
  if (c.headerSize == 12) {
    dib.put32(12);
    dib.put16(w);
    dib.put16(h);
    dib.put16(1);
    dib.put16(static_cast<uint16_t>(c.bpp));
  } else {
    // Fields are written only as far as the header size reaches: size 16 stops after the depth,
    // and larger sizes are filled up with zeros. A negative height marks top-down rows.
    dib.put32(c.headerSize);
    dib.put32(w);
    dib.put32(static_cast<uint32_t>(c.topDown ? -h : h));
    dib.put16(1);
    dib.put16(static_cast<uint16_t>(c.bpp));
    if (c.headerSize >= 20) dib.put32(c.compression);
    if (c.headerSize >= 24) dib.put32(static_cast<uint32_t>(bits.size()));
    if (c.headerSize >= 32) dib.putZeros(8);  // resolution
    if (c.headerSize >= 36) dib.put32(static_cast<uint32_t>(palette.size()));
    if (c.headerSize >= 40) dib.put32(0);
    const bool masksInHeader = c.headerSize >= 52;
    if (masksInHeader) {
      for (size_t i = 0; i < 4; ++i) {
        if (i == 3 && c.headerSize < 56) break;
        dib.put32(i < c.masks.size() ? c.masks[i] : 0);
      }
    }
    while (dib.size() < c.headerSize) dib.put8(0);
    // With a 40-byte header the masks follow the header, ahead of the pixels; from 52 bytes on
    // they are part of it.
    if (!masksInHeader && c.compression == kBitfields)
      for (uint32_t m : c.masks) dib.put32(m);
  }
  // Entries are blue, green, red and a zero byte, but just three bytes after a 12-byte header.
  for (uint32_t px : palette) {
    dib.put8(px & 0xFF);
    dib.put8((px >> 8) & 0xFF);
    dib.put8((px >> 16) & 0xFF);
    if (c.headerSize != 12) dib.put8(0);
  }
  biff::ByteWriter file;
  file.putBytes("BM", 2);
  file.put32(static_cast<uint32_t>(14 + dib.size() + bits.size()));
  file.put32(0);
  // The pixels start after the 14-byte file header, the info header, any masks and the colour
  // table; for info24 that is 14 + 40 = 54.
  file.put32(static_cast<uint32_t>(14 + dib.size()));
  file.putBytes(dib.data(), dib.size());
  file.putBytes(bits.data(), bits.size());
  return file.bytes();
}

const std::vector<uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
const std::vector<uint32_t> kArgb = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// Other tests take kCases[4], info24, as their valid file, so new entries belong after it.
const BmpCase kCases[] = {
    {"info1", 40, 1, kRgb, false, {}},
    {"info4", 40, 4, kRgb, false, {}},
    {"info8", 40, 8, kRgb, false, {}},
    {"info16_555", 40, 16, kRgb, false, {}},
    {"info24", 40, 24, kRgb, false, {}},
    {"info32", 40, 32, kRgb, false, {}},
    {"info24_topdown", 40, 24, kRgb, true, {}},
    {"info8_topdown", 40, 8, kRgb, true, {}},
    {"rle8", 40, 8, kRle8, false, {}},
    {"rle4", 40, 4, kRle4, false, {}},
    {"bitfields16_565", 40, 16, kBitfields, false, k565},
    {"bitfields32", 40, 32, kBitfields, false, {0xFF, 0xFF00, 0xFF0000}},
    {"core24", 12, 24, kRgb, false, {}},
    {"core8", 12, 8, kRgb, false, {}},
    {"core1", 12, 1, kRgb, false, {}},
    {"os2v2_8", 64, 8, kRgb, false, {}},
    {"os2v2_short", 16, 24, kRgb, false, {}},
    {"v3_565", 56, 16, kBitfields, false, k565},
    {"v4_32_alpha", 108, 32, kBitfields, false, kArgb},
    {"v5_32_alpha", 124, 32, kBitfields, true, kArgb},
    {"v5_24", 124, 24, kRgb, false, {}},
};

std::vector<uint32_t> ImageFor(const BmpCase& c) {
  std::vector<uint32_t> image = c.bpp == 1 ? kMono : kColours;
  // Only this pixel has an alpha other than 0xFF, so it shows whether the stored alpha is really
  // read.
  if (c.masks.size() == 4) image[0] = 0x80FF0000;  // half-transparent red
  return image;
}

TEST(BmpDecoder, EveryVariantDecodesToItsPixels) {
  for (const BmpCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> image = ImageFor(c);
    TPicture p;
    ASSERT_TRUE(LoadBytes(BuildBmp(c, image), "bmp", p));
    ASSERT_EQ(p.GetKind(), TPicture::Kind::Bitmap);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(p, i % 3, i / 3), image[i]) << "pixel " << i;
    EXPECT_EQ(p.AsBitmap()->HasAlpha, c.masks.size() == 4);
  }
}

// Even a file that lacks just its last byte has to fail, be it row padding or part of the RLE end
// marker, and the picture must stay empty.
TEST(BmpDecoder, EveryTruncationOfEveryVariantFails) {
  for (const BmpCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = BuildBmp(c, ImageFor(c));
    for (size_t n = 0; n < file.size(); ++n) {
      TPicture p;
      EXPECT_FALSE(platform::LoadPictureFromMemory(file.data(), n, "bmp", p)) << "length " << n;
      EXPECT_TRUE(p.Empty());
    }
  }
}

TEST(BmpDecoder, RleSkippedPixelsStayTransparent) {
  // 3 x 1, 8 bits: a delta skips the first pixel, then one white pixel, end of bitmap.
  const BmpCase c{"rle8", 40, 8, kRle8, false, {}};
  std::vector<uint8_t> file = BuildBmp(c, kColours);
  const size_t bits = file.size() - 16;  // the stream of the 6-colour image is 16 bytes
  file.resize(bits);
  const uint8_t stream[] = {0x00, 0x02, 0x01, 0x00, 0x01, 0x03, 0x00, 0x01};  // delta(1,0), W
  file.insert(file.end(), stream, stream + sizeof stream);
  // Offset 22 holds the low byte of the height. The white pixel above uses palette index 3, which
  // depends on the colour order in kColours.
  file[14 + 8] = 1;  // height 1
  TPicture p;
  ASSERT_TRUE(LoadBytes(file, "bmp", p));
  EXPECT_EQ(PixelAt(p, 0, 0), 0u);
  EXPECT_EQ(PixelAt(p, 1, 0), W);
  EXPECT_EQ(PixelAt(p, 2, 0), 0u);
  EXPECT_TRUE(p.AsBitmap()->HasAlpha);
}

// Header fields patched into a valid 24-bit file, each of which must make the load fail.
TEST(BmpDecoder, ImpossibleHeadersFail) {
  const std::vector<uint8_t> good = BuildBmp(kCases[4], kColours);
  struct Patch {
    const char* what;
    size_t offset;
    uint32_t value;
    bool clearBitsOffset = false;  // bits then follow the colour table
  };
  // Offsets count from the start of the file, so the info header's fields begin at 14. 0xFFFFFFFD
  // is -3 as a signed width, and 0x80000000 is a height whose sign cannot be flipped in 32 bits.
  const Patch patches[] = {
      {"signature", 0, 0x4D42 + 1},       {"bits offset beyond the file", 10, 0x7FFFFFF0},
      {"header size 0", 14, 0},           {"header size beyond the file", 14, 4000},
      {"width 0", 18, 0},                 {"negative width", 18, 0xFFFFFFFD},
      {"huge width", 18, 0x7FFFFFFF},     {"height 0", 22, 0},
      {"lowest height", 22, 0x80000000},  {"depth 7", 28, 0x00070001},
      {"JPEG inside", 30, 4},             {"colour count huge", 46, 0xFFFFFFFF, true},
      {"RLE8 at 24 bits", 30, 1},         {"bit fields at 24 bits", 30, 3},
  };
  for (const Patch& patch : patches) {
    SCOPED_TRACE(patch.what);
    std::vector<uint8_t> bad = good;
    // The signature has two bytes; writing four would also damage the file size after it.
    const int width = patch.offset == 0 ? 2 : 4;
    for (int i = 0; i < width; ++i) bad[patch.offset + i] = static_cast<uint8_t>(patch.value >> (8 * i));
    if (patch.clearBitsOffset) std::fill(bad.begin() + 10, bad.begin() + 14, 0);
    TPicture p;
    EXPECT_FALSE(LoadBytes(bad, "bmp", p));
    EXPECT_TRUE(p.Empty());
  }
  // 100 000 x 100 000 pixels is refused before anything is allocated.
  std::vector<uint8_t> huge = good;
  // 0x000186A0 is 100 000, low byte first; the fourth bytes are already 0. The pixel count of 10
  // 000 000 000 does not fit in 32 bits.
  huge[18] = huge[22] = 0xA0, huge[19] = huge[23] = 0x86, huge[20] = huge[24] = 0x01;
  TPicture p;
  EXPECT_FALSE(LoadBytes(huge, "bmp", p));
}

TEST(PictureLoader, ChoosesTheDecoderByExtensionInAnyCaseOrByContent) {
  TempDir dir;
  const std::vector<uint8_t> bmp = BuildBmp(kCases[4], kColours);
  const std::string bytes(bmp.begin(), bmp.end());
  // The last three names have no usable extension, so the content decides: the dot in the folder
  // name must not count, and a trailing dot leaves an empty extension.
  for (const char* name : {"a.bmp", "b.BMP", "c.Bmp", "noext", "dotted.dir/noext", "trailing."}) {
    SCOPED_TRACE(name);
    if (std::string(name).find('/') != std::string::npos) std::filesystem::create_directory(dir.File("dotted.dir"));
    WriteFileBytes(dir.File(name), bytes);
    TPicture p;
    ASSERT_TRUE(platform::LoadPicture(dir.File(name), p));
    EXPECT_EQ(PixelAt(p, 2, 1), Y);
  }
  // A known format under another extension, an unknown extension and a missing file fail.
  for (const char* name : {"wrong.jpg", "wrong.png", "wrong.gif", "wrong.bmpx"}) {
    SCOPED_TRACE(name);
    WriteFileBytes(dir.File(name), bytes);
    TPicture p;
    EXPECT_FALSE(platform::LoadPicture(dir.File(name), p));
    EXPECT_TRUE(p.Empty());
  }
  TPicture p;
  EXPECT_FALSE(platform::LoadPicture(dir.File("missing.bmp"), p));
  EXPECT_FALSE(platform::LoadPicture(dir.path(), p));  // a folder
  // A GIF signature without a valid picture behind it is not enough.
  WriteFileBytes(dir.File("unknown"), "GIF89a....");
  EXPECT_FALSE(platform::LoadPicture(dir.File("unknown"), p));
}

}  // namespace
}  // namespace sheetout::testing
