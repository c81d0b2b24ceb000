// JPEG, PNG and icon files and bitmap files from a real encoder (ImageMagick), decoded to
// known pixels; damaged and truncated files fail cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pictures/picture_test_support.h"
#include "support/process.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;

// Every fixture is 16 x 16 (the icon 32 x 32), in quadrants: red, green / blue, white;
// those with transparency have a half-transparent green and a transparent fourth quadrant.
// quad_8bit.ico carries an AND mask written by hand over the fourth quadrant (ImageMagick
// writes none for palette icons).
struct Fixture {
  const char* file;
  int size;
  bool alpha;      // transparent quadrants
  int tolerance;   // per channel, for lossy files
  bool grey;
};

const Fixture kFixtures[] = {
    {"quad.jpg", 16, false, 10, false},
    {"quad_progressive.jpg", 16, false, 10, false},
    {"quad_cmyk.jpg", 16, false, 14, false},
    {"quad_grey.jpg", 16, false, 10, true},
    {"quad_alpha.png", 16, true, 0, false},
    {"quad_palette.png", 16, false, 0, false},
    {"quad_palette_trns.png", 16, true, 0, false},
    {"quad_grey16.png", 16, false, 1, true},
    {"quad_interlaced.png", 16, false, 0, false},
    {"quad_bmp3_8.bmp", 16, false, 0, false},
    {"quad_rle8.bmp", 16, false, 0, false},
    {"quad_os2.bmp", 16, false, 0, false},
    {"quad_v4_24.bmp", 16, false, 0, false},
    {"quad_v5_alpha.bmp", 16, true, 0, false},
    {"quad.ico", 32, true, 0, false},
    {"quad_8bit.ico", 16, true, 0, false},
};

uint32_t Grey(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const uint32_t y = (2126 * r + 7152 * g + 722 * b + 5000) / 10000;  // Rec. 709, as ImageMagick
  return (argb & 0xFF000000) | y << 16 | y << 8 | y;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance + (shift == 24 ? 1 : 0))
      return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
  }
  return ::testing::AssertionSuccess();
}

TEST(RasterFormats, RealFilesDecodeToTheirQuadrants) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    TPicture p;
    ASSERT_TRUE(platform::LoadPicture(FixturePath(f.file), p));
    ASSERT_EQ(p.Width(), f.size);
    ASSERT_EQ(p.Height(), f.size);
    const int q = f.size / 4;  // centre of a quadrant
    uint32_t expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    if (f.alpha) {
      expected[3] = 0;
      if (std::string(f.file).find("trns") == std::string::npos &&
          std::string(f.file).find("8bit") == std::string::npos)
        expected[1] = 0x8000FF00;
    }
    for (int i = 0; i < 4; ++i) {
      const uint32_t want = f.grey ? Grey(expected[i]) : expected[i];
      const uint32_t got = PixelAt(p, q + (i % 2) * 2 * q, q + (i / 2) * 2 * q);
      if ((want >> 24) == 0) EXPECT_EQ(got >> 24, 0u) << "quadrant " << i;
      else EXPECT_TRUE(Near(got, want, f.tolerance)) << "quadrant " << i;
    }
    EXPECT_EQ(p.AsBitmap()->HasAlpha, f.alpha);
  }
}

TEST(RasterFormats, TruncatedAndDamagedFilesFail) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::vector<uint8_t> bytes = Bytes(ReadFileBytes(FixturePath(f.file)));
    const std::string ext = std::string(f.file).substr(std::string(f.file).rfind('.') + 1);
    // Every cut before the end of the image data fails (the last two bytes of a JPEG and
    // of an RLE bitmap are end markers that the decoders do without).
    const size_t keep = ext == "jpg" || std::string(f.file).find("rle") != std::string::npos ? 2 : 0;
    for (size_t n = 0; n + keep < bytes.size(); ++n) {
      TPicture p;
      EXPECT_FALSE(platform::LoadPictureFromMemory(bytes.data(), n, ext, p)) << "length " << n;
      EXPECT_TRUE(p.Empty());
    }
    // Flipping bytes anywhere never crashes; a bad result is allowed only as a failure.
    for (size_t i = 0; i < bytes.size(); ++i) {
      std::vector<uint8_t> bad = bytes;
      bad[i] ^= 0xFF;
      TPicture p;
      if (platform::LoadPictureFromMemory(bad.data(), bad.size(), ext, p)) {
        EXPECT_GT(p.Width(), 0);
      } else {
        EXPECT_TRUE(p.Empty());
      }
    }
  }
}

TEST(RasterFormats, NamesWithoutExtensionAreRecognisedByContent) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::vector<uint8_t> bytes = Bytes(ReadFileBytes(FixturePath(f.file)));
    TPicture p;
    ASSERT_TRUE(LoadBytes(bytes, "", p));
    EXPECT_EQ(p.Width(), f.size);
  }
}

// An icon directory over the given images (each a PNG or a packed bitmap).
std::vector<uint8_t> BuildIcon(const std::vector<std::vector<uint8_t>>& images) {
  biff::ByteWriter w;
  w.put16(0);
  w.put16(1);
  w.put16(static_cast<uint16_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (const auto& image : images) {
    w.putZeros(4);  // size and colours: wrong on purpose, the data decides
    w.put16(1);
    w.put16(0);
    w.put32(static_cast<uint32_t>(image.size()));
    w.put32(offset);
    offset += static_cast<uint32_t>(image.size());
  }
  for (const auto& image : images) w.putBytes(image.data(), image.size());
  return w.bytes();
}

// A packed 24-bit icon bitmap of one colour with a chequered AND mask.
std::vector<uint8_t> IconDib(int size, uint32_t rgb) {
  biff::ByteWriter w;
  w.put32(40);
  w.put32(static_cast<uint32_t>(size));
  w.put32(static_cast<uint32_t>(size * 2));
  w.put16(1);
  w.put16(24);
  w.putZeros(24);
  const int stride = (size * 3 + 3) / 4 * 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      w.put8(rgb & 0xFF);
      w.put8((rgb >> 8) & 0xFF);
      w.put8((rgb >> 16) & 0xFF);
    }
    w.putZeros(static_cast<size_t>(stride - size * 3));
  }
  const int maskStride = (size + 31) / 32 * 4;
  for (int y = 0; y < size; ++y) {
    w.put8(y % 2 ? 0x55 : 0xAA);  // bottom row first: 1 = transparent
    w.putZeros(static_cast<size_t>(maskStride - 1));
  }
  return w.bytes();
}

TEST(IconDecoder, TakesTheLargestImageThenTheDeepest) {
  const std::vector<uint8_t> png = Bytes(ReadFileBytes(FixturePath("quad_alpha.png")));
  const std::vector<uint8_t> small = IconDib(8, 0x336699);
  TPicture p;
  ASSERT_TRUE(LoadBytes(BuildIcon({small, png}), "ico", p));
  EXPECT_EQ(p.Width(), 16);
  EXPECT_EQ(PixelAt(p, 12, 12) >> 24, 0u);  // the PNG's transparency
  EXPECT_EQ(PixelAt(p, 4, 4), 0xFFFF0000u);

  ASSERT_TRUE(LoadBytes(BuildIcon({small}), "ICO", p));
  EXPECT_EQ(p.Width(), 8);
  // The AND mask: the bottom row (stored first) is 10101010, the row above 01010101.
  EXPECT_EQ(PixelAt(p, 0, 7), 0u);
  EXPECT_EQ(PixelAt(p, 1, 7), 0xFF336699u);
  EXPECT_EQ(PixelAt(p, 0, 6), 0xFF336699u);
  EXPECT_EQ(PixelAt(p, 1, 6), 0u);

  // Same size: the deeper image wins whatever the order.
  const std::vector<uint8_t> deep = Bytes(ReadFileBytes(FixturePath("quad_v5_alpha.bmp")));
  std::vector<uint8_t> deepIcon(deep.begin() + 14, deep.end());  // the packed bitmap
  deepIcon[8] = 32;  // height doubled, as icons store it
  ASSERT_TRUE(LoadBytes(BuildIcon({IconDib(16, 0x112233), deepIcon}), "ico", p));
  EXPECT_EQ(PixelAt(p, 4, 4), 0xFFFF0000u);
}

TEST(IconDecoder, DamagedDirectoriesFail) {
  const std::vector<uint8_t> good = BuildIcon({IconDib(8, 0x336699)});
  struct Patch {
    const char* what;
    size_t offset;
    uint16_t value;
  };
  for (const Patch& patch : {Patch{"type 3", 2, 3}, Patch{"no images", 4, 0},
                             Patch{"more entries than the file", 4, 500},
                             Patch{"image beyond the file", 20, 0x7000},
                             Patch{"size beyond the file", 16, 0x7000}}) {
    SCOPED_TRACE(patch.what);
    std::vector<uint8_t> bad = good;
    bad[patch.offset] = static_cast<uint8_t>(patch.value);
    bad[patch.offset + 1] = static_cast<uint8_t>(patch.value >> 8);
    TPicture p;
    EXPECT_FALSE(LoadBytes(bad, "ico", p));
  }
}

}  // namespace
}  // namespace sheetout::testing
