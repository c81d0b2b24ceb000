// Windows metafiles: placeable and plain files translated into enhanced-metafile records
// with their objects, mapping, text and bitmaps; damaged files fail.
#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_bytes.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;
using platform::pictures::Le16;
using platform::pictures::Le32;
using platform::pictures::LeI32;

// Colour reference words: red in the low byte.
std::vector<int32_t> Colour(uint32_t bgr) {
  return {static_cast<int32_t>(bgr & 0xFFFF), static_cast<int32_t>(bgr >> 16)};
}

std::vector<int32_t> Cat(std::vector<int32_t> a, const std::vector<int32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A packed 2 x 1 24-bit bitmap: blue, white.
std::vector<uint8_t> TinyDib() {
  biff::ByteWriter w;
  w.put32(40), w.put32(2), w.put32(1), w.put16(1), w.put16(24);
  w.putZeros(24);
  w.putBytes("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
  return w.bytes();
}

WmfBuilder Shapes() {
  WmfBuilder b;
  b.Rec(0x020B, {0, 0})                                   // SETWINDOWORG
      .Rec(0x020C, {1000, 2000})                          // SETWINDOWEXT y, x
      .Rec(0x02FC, Cat(Cat({0}, Colour(0x0000FF)), {0}))  // brush red: slot 0
      .Rec(0x012D, {0})
      .Rec(0x02FA, Cat({5, 0, 0}, Colour(0)))             // null pen: slot 1
      .Rec(0x012D, {1})
      .Rec(0x041B, {500, 1000, 0, 0})                     // RECTANGLE b, r, t, l
      .Rec(0x02FC, Cat(Cat({0}, Colour(0x00FF00)), {0}))  // brush green: slot 2
      .Rec(0x012D, {2})
      .Rec(0x041B, {500, 2000, 0, 1000})
      .Rec(0x01F0, {0})                                   // delete red: slot 0 free
      .Rec(0x02FC, Cat(Cat({0}, Colour(0xFF0000)), {0}))  // brush blue: slot 0 again
      .Rec(0x012D, {0})
      .Rec(0x0324, {4, 0, 500, 1000, 500, 1000, 1000, 0, 1000})  // POLYGON
      .Rec(0x0626, {15, 2, 0})                            // ESCAPE: skipped
      .Rec(0x1234, {1, 2, 3})                             // unknown: skipped
      .RecBytes(0x0B41, {0x0020, 0x00CC, 1, 2, 0, 0, 500, 1000, 500, 1000}, TinyDib())  // DIBSTRETCHBLT
      .Rec(0x02FB, {-200, 0, 0, 0, 700, 0, 0, 0, 0, 0x7241, 0x6169, 0x006C})  // font "Arial"
      .Rec(0x0521, {2, 'H' | 0x80 << 8, 40, 30});  // TEXTOUT count, "H€", y, x
  return b;
}

struct Emf {
  std::vector<uint8_t> bytes;
  std::vector<size_t> offsets;  // of each record
  uint32_t Type(size_t i) const { return Le32(&bytes[offsets[i]]); }
  const uint8_t* At(size_t i) const { return &bytes[offsets[i]]; }
  std::vector<uint32_t> Types() const {
    std::vector<uint32_t> t;
    for (size_t i = 0; i < offsets.size(); ++i) t.push_back(Type(i));
    return t;
  }
};

Emf Walk(const TPicture& p) {
  Emf e;
  e.bytes = platform::DrawAsMetafile(p);
  for (size_t pos = 0; pos + 8 <= e.bytes.size(); pos += Le32(&e.bytes[pos + 4])) {
    e.offsets.push_back(pos);
    if (Le32(&e.bytes[pos + 4]) < 8) break;
  }
  return e;
}

TEST(WmfDecoder, PlaceableFileTranslatesRecordByRecord) {
  const std::vector<uint8_t> file = Shapes().Build(true);
  TPicture p;
  ASSERT_TRUE(LoadBytes(file, "wmf", p));
  ASSERT_EQ(p.GetKind(), TPicture::Kind::Metafile);
  EXPECT_EQ(p.Width(), 192);  // 2000 units at 1000 per inch
  EXPECT_EQ(p.Height(), 96);
  const Emf e = Walk(p);
  using namespace platform;
  const std::vector<uint32_t> expected = {
      EMR_HEADER, EMR_SETMAPMODE, EMR_SETWINDOWORGEX, EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTORGEX,
      EMR_SETVIEWPORTEXTEX,  // the picture area onto its pixel size
      EMR_SETWINDOWORGEX, EMR_SETWINDOWEXTEX, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
      EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT,
      EMR_RECTANGLE, EMR_DELETEOBJECT, EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_POLYGON16,
      EMR_STRETCHDIBITS, EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTW, EMR_EOF};
  ASSERT_EQ(e.Types(), expected);
  // Header: bytes, records and handles add up.
  EXPECT_EQ(Le32(&e.bytes[48]), e.bytes.size());
  EXPECT_EQ(Le32(&e.bytes[52]), expected.size());
  EXPECT_GE(Le16(&e.bytes[56]), 4);
  // Viewport extent is the pixel size; window is the placeable box.
  EXPECT_EQ(LeI32(e.At(3) + 8), 2000);
  EXPECT_EQ(LeI32(e.At(5) + 8), 192);
  EXPECT_EQ(LeI32(e.At(5) + 12), 96);
  // Object slots: red takes handle 1, green 3, blue reuses 1 after the delete.
  EXPECT_EQ(Le32(e.At(8) + 8), 1u);
  EXPECT_EQ(Le32(e.At(8) + 16), 0x0000FFu);
  EXPECT_EQ(Le32(e.At(13) + 8), 3u);
  EXPECT_EQ(Le32(e.At(16) + 8), 1u);
  EXPECT_EQ(Le32(e.At(17) + 8), 1u);
  EXPECT_EQ(Le32(e.At(17) + 16), 0xFF0000u);
  // The rectangle's box in EMF order left, top, right, bottom.
  EXPECT_EQ(LeI32(e.At(15) + 8), 1000);
  EXPECT_EQ(LeI32(e.At(15) + 20), 500);
  // The polygon's points.
  EXPECT_EQ(Le32(e.At(19) + 24), 4u);
  EXPECT_EQ(Le16(e.At(19) + 28 + 4), 1000);
  // The bitmap: destination (1000, 500, 1000, 500), its first pixel blue.
  const uint8_t* blt = e.At(20);
  EXPECT_EQ(LeI32(blt + 24), 1000);
  EXPECT_EQ(LeI32(blt + 28), 500);
  EXPECT_EQ(LeI32(blt + 40), 2);  // source width
  EXPECT_EQ(LeI32(blt + 72), 1000);
  EXPECT_EQ(blt[Le32(blt + 56)], 0xFF);
  EXPECT_EQ(blt[Le32(blt + 56) + 2], 0x00);
  // The font: weight 700, face name "Arial" in UTF-16.
  const uint8_t* font = e.At(21);
  EXPECT_EQ(LeI32(font + 12), -200);
  EXPECT_EQ(LeI32(font + 28), 700);
  EXPECT_EQ(Le16(font + 40), 'A');
  EXPECT_EQ(Le16(font + 48), 'l');
  // The text, Windows-1252 into UTF-16, at its reference point; no spacing array.
  const uint8_t* text = e.At(22);
  EXPECT_EQ(Le32(text + 44), 2u);
  EXPECT_EQ(Le16(text + Le32(text + 48)), 'H');
  EXPECT_EQ(Le16(text + Le32(text + 48) + 2), 0x20AC);
  EXPECT_EQ(Le32(text + 72), 0u);
}

TEST(WmfDecoder, ExtTextOutKeepsItsRectangleAndSpacing) {
  WmfBuilder damaged;  // a text record without parameters
  damaged.Rec(0x0A32, {30, 20, 2, 4, 1, 2, 3, 4, 'A' | 'B' << 8}).Rec(0x0A32, {});
  WmfBuilder good;  // y, x, count, options (clipped), rectangle, "AB", spacing 10, 12
  good.Rec(0x0A32, {30, 20, 2, 4, 1, 2, 3, 4, 'A' | 'B' << 8, 10, 12});
  TPicture p;
  ASSERT_TRUE(LoadBytes(good.Build(true), "wmf", p));
  const Emf e = Walk(p);
  const uint8_t* text = e.At(6);
  ASSERT_EQ(Le32(text), platform::EMR_EXTTEXTOUTW);
  EXPECT_EQ(LeI32(text + 36), 20);  // reference x
  EXPECT_EQ(LeI32(text + 40), 30);
  EXPECT_EQ(Le32(text + 52), 4u);   // options
  EXPECT_EQ(LeI32(text + 56), 1);   // clipping rectangle
  EXPECT_EQ(LeI32(text + 68), 4);
  const uint32_t dx = Le32(text + 72);
  ASSERT_NE(dx, 0u);
  EXPECT_EQ(LeI32(text + dx), 10);
  EXPECT_EQ(LeI32(text + dx + 4), 12);
  EXPECT_FALSE(LoadBytes(damaged.Build(true), "wmf", p));
}

TEST(WmfDecoder, PlainFilesTakeTheirSizeFromWindowOrDrawing) {
  {  // anisotropic with a window: twips
    WmfBuilder b;
    b.Rec(0x0103, {8}).Rec(0x020B, {100, 200}).Rec(0x020C, {720, 1440}).Rec(0x041B, {820, 1640, 100, 200});
    TPicture p;
    ASSERT_TRUE(LoadBytes(b.Build(false), "WMF", p));
    EXPECT_EQ(p.Width(), 96);
    EXPECT_EQ(p.Height(), 48);
    const Emf e = Walk(p);
    EXPECT_EQ(LeI32(e.At(2) + 8), 200);  // window origin of the picture area
    EXPECT_EQ(LeI32(e.At(2) + 12), 100);
  }
  {  // device units: the extent of what is drawn
    WmfBuilder b;
    b.Rec(0x0214, {10, 5}).Rec(0x0213, {50, 85}).Rec(0x0418, {30, 45, 20, 15});
    TPicture p;
    ASSERT_TRUE(LoadBytes(b.Build(false), "wmf", p));
    EXPECT_EQ(p.Width(), 80);
    EXPECT_EQ(p.Height(), 40);
  }
  {  // recognised by content, without extension
    TPicture p;
    EXPECT_TRUE(LoadBytes(Shapes().Build(false), "", p));
    EXPECT_TRUE(LoadBytes(Shapes().Build(true), "", p));
  }
}

TEST(WmfDecoder, OffsetsAndSavedStatesFollowTheMapping) {
  WmfBuilder b;
  b.Rec(0x020B, {10, 20})   // window origin (20, 10)
      .Rec(0x001E, {})      // SAVEDC
      .Rec(0x020F, {5, 7})  // OFFSETWINDOWORG by (7, 5): (27, 15)
      .Rec(0x0127, {0xFFFF})  // RESTOREDC -1
      .Rec(0x020F, {1, 1});   // from (20, 10): (21, 11)
  TPicture p;
  ASSERT_TRUE(LoadBytes(b.Build(true), "wmf", p));
  const Emf e = Walk(p);
  EXPECT_EQ(e.Type(8), platform::EMR_SETWINDOWORGEX);
  EXPECT_EQ(LeI32(e.At(8) + 8), 27);
  EXPECT_EQ(LeI32(e.At(8) + 12), 15);
  EXPECT_EQ(LeI32(e.At(10) + 8), 21);
  EXPECT_EQ(LeI32(e.At(10) + 12), 11);
}

TEST(WmfDecoder, PatternBrushesAndBlitsWithoutSource) {
  WmfBuilder b;
  b.RecBytes(0x0142, {5, 0}, TinyDib())                 // DIBCREATEPATTERNBRUSH: slot 0
      .Rec(0x012D, {0})
      .Rec(0x061D, {0x0021, 0x00F0, 10, 20, 30, 40})    // PATBLT PATCOPY h 10, w 20, y 30, x 40
      .Rec(0x061D, {0x0062, 0x00FF, 1, 1, 0, 0})        // PATBLT WHITENESS
      .Rec(0x061D, {0x0009, 0x0055, 1, 1, 0, 0})        // PATBLT DSTINVERT: not drawn
      .Rec(0x01F9, {1, 2, 3, 4});                       // CREATEPATTERNBRUSH: slot 1, grey
  TPicture p;
  ASSERT_TRUE(LoadBytes(b.Build(true, 100, 100, 96, 2), "wmf", p));
  const Emf e = Walk(p);
  using namespace platform;
  const std::vector<uint32_t> expected = {
      EMR_HEADER, EMR_SETMAPMODE, EMR_SETWINDOWORGEX, EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTORGEX,
      EMR_SETVIEWPORTEXTEX, EMR_CREATEDIBPATTERNBRUSHPT, EMR_SELECTOBJECT,
      EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_SELECTOBJECT,  // the pattern brush without outline
      EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_RECTANGLE,
      EMR_SELECTOBJECT, EMR_SELECTOBJECT, EMR_DELETEOBJECT,  // white, then back to the pattern
      EMR_CREATEBRUSHINDIRECT, EMR_EOF};
  ASSERT_EQ(e.Types(), expected);
  EXPECT_EQ(Le32(e.At(8) + 8), 0x80000008u);   // null pen
  EXPECT_EQ(LeI32(e.At(9) + 8), 40);           // (40, 30)-(60, 40)
  EXPECT_EQ(LeI32(e.At(9) + 20), 40);
  EXPECT_EQ(Le32(e.At(10) + 8), 0x80000007u);  // back to the default black pen
  EXPECT_EQ(Le32(e.At(11) + 16), 0xFFFFFFu);
  const uint32_t temp = Le32(e.At(11) + 8);
  EXPECT_EQ(temp, 3u);                         // beyond the file's two slots
  EXPECT_EQ(Le32(e.At(16) + 8), 1u);           // the pattern brush selected again
  EXPECT_EQ(Le32(e.At(17) + 8), temp);
  EXPECT_EQ(Le32(e.At(18) + 8), 2u);
  EXPECT_EQ(Le32(e.At(18) + 16), 0x808080u);
  EXPECT_GE(Le16(&e.bytes[56]), 4);
}

TEST(WmfDecoder, DamagedFilesFail) {
  const std::vector<uint8_t> good = Shapes().Build(true);
  for (size_t n = 0; n < good.size(); ++n) {
    TPicture p;
    EXPECT_FALSE(platform::LoadPictureFromMemory(good.data(), n, "wmf", p)) << "length " << n;
    EXPECT_TRUE(p.Empty());
  }
  struct Case {
    const char* what;
    WmfBuilder file;
    bool placeable;
    uint16_t inch;
  };
  std::vector<Case> cases;
  cases.push_back({"polygon beyond its record", WmfBuilder().Rec(0x0324, {50, 1, 2}), true, 1000});
  cases.push_back({"bitmap that does not decode", WmfBuilder().RecBytes(0x0B41, {0x20, 0xCC, 1, 1, 0, 0, 1, 1, 0, 0}, {40, 0, 0, 0}), true, 1000});
  cases.push_back({"record of two words", WmfBuilder().Rec(0x0000, {}), true, 1000});
  cases.push_back({"no units per inch", WmfBuilder(), true, 0});
  cases.push_back({"plain file that draws nothing", WmfBuilder().Rec(0x0102, {1}), false, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = c.file.Build(c.placeable, 2000, 1000, c.inch);
    if (std::string(c.what) == "record of two words") {
      bytes[22 + 18] = 2;  // the size of the first record
    }
    TPicture p;
    EXPECT_FALSE(LoadBytes(bytes, "wmf", p));
    EXPECT_TRUE(p.Empty());
  }
  // A record size pointing far beyond the file.
  std::vector<uint8_t> bad = good;
  bad[22 + 18 + 2] = 0x7F;
  TPicture p;
  EXPECT_FALSE(LoadBytes(bad, "wmf", p));
}

}  // namespace
}  // namespace sheetout::testing
