// Enhanced metafiles: loading checks every record and takes the pixel size from the frame;
// drawing one writes its records under a header whose sizes and counts add up.
#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_bytes.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;
using platform::pictures::Le32;

// A metafile as another program writes it: an 88-byte header with a description after it,
// frame (100, 200)-(5391, 2845) in 0.01 mm, an ellipse, EMR_EOF.
std::vector<uint8_t> ForeignEmf() {
  biff::ByteWriter w;
  w.put32(1);
  w.put32(88 + 8);  // header with a 4-character description
  for (int v : {0, 0, 199, 99}) w.put32(static_cast<uint32_t>(v));
  for (int v : {100, 200, 5391, 2845}) w.put32(static_cast<uint32_t>(v));
  w.put32(0x464D4520);
  w.put32(0x10000);
  w.put32(0);  // total bytes, patched below
  w.put32(3);
  w.put16(2);  // handles
  w.put16(0x5A5A);  // reserved, not part of the handle count
  w.put32(4), w.put32(88);
  w.put32(0);
  w.put32(1024), w.put32(768), w.put32(320), w.put32(240);
  w.putUtf16(u"demo");
  w.put32(42), w.put32(24);  // EMR_ELLIPSE
  for (int v : {10, 10, 100, 50}) w.put32(static_cast<uint32_t>(v));
  w.put32(14), w.put32(20), w.put32(0), w.put32(16), w.put32(20);
  std::vector<uint8_t> bytes = w.bytes();
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[48 + i] = static_cast<uint8_t>(n >> (8 * i));
  return bytes;
}

TEST(EmfDecoder, PixelSizeFromTheFrameAndRecordsKept) {
  const std::vector<uint8_t> src = ForeignEmf();
  TPicture p;
  ASSERT_TRUE(LoadBytes(src, "emf", p));
  ASSERT_EQ(p.GetKind(), TPicture::Kind::Metafile);
  EXPECT_EQ(p.Width(), 200);   // 52.91 mm at 96 ppi
  EXPECT_EQ(p.Height(), 100);  // 26.45 mm

  const std::vector<uint8_t> out = platform::DrawAsMetafile(p);
  ASSERT_EQ(out.size(), 108u + 24 + 20);
  EXPECT_EQ(Le32(&out[48]), out.size());
  EXPECT_EQ(Le32(&out[52]), 3u);
  EXPECT_EQ(Le32(&out[56]) & 0xFFFF, 2u);
  EXPECT_EQ(Le32(&out[24]), 100u);  // the source's frame and reference device
  EXPECT_EQ(Le32(&out[72]), 1024u);
  EXPECT_EQ(Le32(&out[108]), 42u);  // the ellipse, unchanged
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 108, out.begin() + 132),
            std::vector<uint8_t>(src.begin() + 96, src.begin() + 120));
  EXPECT_EQ(Le32(&out[132]), 14u);
  TPicture again;
  ASSERT_TRUE(LoadBytes(out, "emf", again));
  EXPECT_EQ(again.Width(), 200);
}

// The header written again gives the reference device in micrometres as well: the largest
// one whose micrometres fit 32 bits is kept.
TEST(EmfDecoder, TheLargestReferenceDeviceIsKeptInMicrometres) {
  std::vector<uint8_t> src = ForeignEmf();
  for (size_t field : {80, 84})
    for (int i = 0; i < 4; ++i) src[field + i] = static_cast<uint8_t>(2147483u >> (8 * i));
  TPicture p;
  ASSERT_TRUE(LoadBytes(src, "emf", p));
  const std::vector<uint8_t> out = platform::DrawAsMetafile(p);
  EXPECT_EQ(Le32(&out[80]), 2147483u);
  EXPECT_EQ(Le32(&out[100]), 2147483000u);
  EXPECT_EQ(Le32(&out[104]), 2147483000u);
}

TEST(EmfDecoder, DamagedFilesFail) {
  const std::vector<uint8_t> good = ForeignEmf();
  for (size_t n = 0; n < good.size(); ++n) {
    TPicture p;
    EXPECT_FALSE(platform::LoadPictureFromMemory(good.data(), n, "emf", p)) << "length " << n;
  }
  struct Patch {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  for (const Patch& patch : {Patch{"signature", 40, 0x464D4521}, Patch{"header too small", 4, 80},
                             Patch{"header beyond the total", 4, 4000},
                             Patch{"record size 0", 100, 0}, Patch{"record size odd", 100, 22},
                             Patch{"record beyond the file", 100, 4000},
                             Patch{"second header", 96, 1}, Patch{"no EOF", 120, 42},
                             Patch{"empty frame", 32, 100}, Patch{"reversed frame", 36, 10},
                             Patch{"no reference device", 72, 0},
                             Patch{"huge frame", 32, 0x7FFFFFFF},
                             Patch{"reference device wider than 2147483 mm", 80, 2147484},
                             Patch{"reference device taller than 2147483 mm", 84, 0x7FFFFFFF}}) {
    SCOPED_TRACE(patch.what);
    std::vector<uint8_t> bad = good;
    for (int i = 0; i < 4; ++i) bad[patch.offset + i] = static_cast<uint8_t>(patch.value >> (8 * i));
    TPicture p;
    EXPECT_FALSE(LoadBytes(bad, "emf", p));
    EXPECT_TRUE(p.Empty());
  }
}

}  // namespace
}  // namespace sheetout::testing
