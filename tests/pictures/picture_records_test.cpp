// The pictures of a worksheet as drawing shapes (anchors, frame lines, OBJ records), the
// workbook's blip store, and the metafile writer's header.
#include <gtest/gtest.h>

#include <map>

#include <zlib.h>

#include "model/kpaExcel.h"
#include "pictures/picture_test_support.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "platform/screen.h"
#include "support/biff_names.h"
#include "writer/kpaPictures.h"

namespace sheetout::testing {
namespace {

using platform::TBitmap;
using platform::TPicture;
using platform::pictures::Le16;
using platform::pictures::Le32;
using platform::pictures::LeI32;

struct Record {
  uint16_t type;
  std::vector<uint8_t> data;
};

std::vector<Record> ParseRecords(const std::vector<uint8_t>& bytes) {
  std::vector<Record> out;
  for (size_t pos = 0; pos + 4 <= bytes.size();) {
    const uint16_t type = Le16(&bytes[pos]), size = Le16(&bytes[pos + 2]);
    out.push_back({type, std::vector<uint8_t>(bytes.begin() + pos + 4, bytes.begin() + pos + 4 + size)});
    pos += 4 + size;
  }
  return out;
}

TPicture SolidPicture(int w, int h, uint32_t argb) {
  TBitmap b;
  b.Width = w;
  b.Height = h;
  b.Pixels.assign(static_cast<size_t>(w) * h, argb);
  return TPicture::FromBitmap(std::move(b));
}

// One picture frame of a sheet's drawing, as a reader finds it.
struct Shape {
  uint32_t id = 0;
  std::map<uint16_t, uint32_t> properties;  // without the blip flag 0x4000
  std::vector<uint16_t> anchor;             // col1, dx1, row1, dy1, col2, dx2, row2, dy2
};

// The picture frames in the drawing records: every shape container after the first (the
// group shape), with its shape id, properties and anchor.
std::vector<Shape> ParseShapes(const std::vector<uint8_t>& drawing) {
  std::vector<Shape> shapes;
  auto walk = [&](auto&& self, size_t pos, size_t end) -> void {
    while (pos + 8 <= end) {
      const uint16_t verInst = Le16(&drawing[pos]), type = Le16(&drawing[pos + 2]);
      const uint32_t length = Le32(&drawing[pos + 4]);
      const size_t body = pos + 8;
      if (type == 0xF004) shapes.emplace_back();
      if ((verInst & 0xF) == 0xF) self(self, body, body + length);
      if (type == 0xF00A) shapes.back().id = Le32(&drawing[body]);
      if (type == 0xF00B)
        for (uint32_t i = 0; i < static_cast<uint32_t>(verInst >> 4); ++i)
          shapes.back().properties[Le16(&drawing[body + 6 * i]) & 0x3FFF] = Le32(&drawing[body + 6 * i + 2]);
      if (type == 0xF010)
        for (int i = 0; i < 8; ++i) shapes.back().anchor.push_back(Le16(&drawing[body + 2 + 2 * i]));
      pos = body + length;
    }
  };
  walk(walk, 0, drawing.size());
  if (!shapes.empty()) shapes.erase(shapes.begin());  // the group shape
  return shapes;
}

struct Sheet {
  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* ws = book.AddWorksheet();

  TkpaImage* Add(const TPicture& p, int c1 = 1, int r1 = 2, int c2 = 3, int r2 = 5) {
    return ws->AddPicture(c1, r1, c2, r2, &p, true);
  }
  // The worksheet's drawing records and OBJ records, and its drawing group.
  std::vector<Record> Write() {
    group.Collect(book);
    platform::TMemoryStream stream;
    WritePictures(stream, *ws, group.Sheet(0));
    return ParseRecords(stream.Bytes());
  }
  std::vector<Shape> Shapes() {
    std::vector<uint8_t> drawing;
    for (const Record& r : Write())
      if (RecordName(r.type) == "MSODRAWING") drawing.insert(drawing.end(), r.data.begin(), r.data.end());
    return ParseShapes(drawing);
  }
  TkpaDrawingGroup group;
};

// Right column and offset of one picture 100 pixels wide at 100 %.
TEST(PictureRecords, WidthPercentWalksTheColumns) {
  struct Case {
    int32_t colWidth;  // 1/256 of the character width
    int32_t leftOffset;
    int32_t expectCol, expectOffset;
  };
  const Case cases[] = {
      {2341, 0, 1, 576},  // 64-pixel columns: 36 pixels into column 1
      {1829, 0, 2, 0},    // 50-pixel columns: exactly on the left border of column 2
      {2341, 512, 2, 64}, // starting mid-column: 132 pixels = 2 columns + 4 pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colWidth);
    Sheet s;
    for (int col = 0; col < 4; ++col) s.ws->GetCol(col)->SetWidth(c.colWidth);
    TkpaImage* image = s.Add(SolidPicture(100, 10, 0xFF123456), 0, 0, 9, 9);
    image->WidthPercent = 100;
    image->LeftOffset = c.leftOffset;
    const auto shapes = s.Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].anchor, (std::vector<uint16_t>{0, static_cast<uint16_t>(c.leftOffset), 0, 0,
                                                        static_cast<uint16_t>(c.expectCol),
                                                        static_cast<uint16_t>(c.expectOffset), 9, 0}));
  }
}

TEST(PictureRecords, HeightPercentWalksTheRows) {
  Sheet s;
  s.ws->GetRow(0)->Height = 300;  // 20 pixels
  TkpaImage* image = s.Add(SolidPicture(10, 30, 0xFF123456), 0, 0, 5, 5);
  image->HeightPercent = 200;  // 60 pixels: row 0 (20), rows 1 and 2 (17 each), 6 into row 3
  const auto shapes = s.Shapes();
  EXPECT_EQ(shapes[0].anchor[6], 3);
  EXPECT_EQ(shapes[0].anchor[7], platform::MulDiv(6, 256, 17));
  // A picture of height 0 ends where it starts.
  Sheet z;
  TkpaImage* flat = z.Add(SolidPicture(1, 1, 0xFF000000), 0, 4, 1, 5);
  flat->HeightPercent = 10;  // 0.1 pixel rounds to 0
  const auto flatShapes = z.Shapes();
  EXPECT_EQ(flatShapes[0].anchor[6], 4);
  EXPECT_EQ(flatShapes[0].anchor[7], 0);

  Sheet wide;  // a huge percentage stops at the last column
  wide.Add(SolidPicture(1000, 10, 0xFF000000), 0, 0, 1, 1)->WidthPercent = 1000000;
  const auto wideShapes = wide.Shapes();
  EXPECT_EQ(wideShapes[0].anchor[4], 255);
  EXPECT_LT(wideShapes[0].anchor[5], 1024);
}

// A picture over the last column and row ends at the cell after them, which no anchor
// can name: it is written to end inside the last cell.
TEST(PictureRecords, CornerBeyondTheLastCellEndsInsideIt) {
  Sheet s;
  s.Add(SolidPicture(1, 1, 0xFF000000), 255, 65535, 256, 65536);
  EXPECT_EQ(s.Shapes().at(0).anchor, (std::vector<uint16_t>{255, 0, 65535, 0, 255, 1023, 65535, 255}));
}

// Each picture is an MSODRAWING and an OBJ of sub-records (ftCmo: picture, its id,
// ftCf, ftPioGrbit, ftEnd); pictures that failed to load are left out of both.
TEST(PictureRecords, DrawingAndObjPerPictureSkipFailedPictures) {
  Sheet s;
  s.Add(SolidPicture(4, 3, 0xFFFF0000), 1, 2, 3, 5);
  s.Add(TPicture());
  s.Add(SolidPicture(2, 2, 0xFF00FF00), 4, 6, 7, 8);
  const auto records = s.Write();
  ASSERT_EQ(records.size(), 4u);
  const uint8_t expectedObj[38] = {0x15, 0, 18, 0, 8, 0, 2, 0, 0x11, 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   7, 0, 2, 0, 0xFF, 0xFF, 8, 0, 2, 0, 1, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(records[i].type, i % 2 ? 0x005D : 0x00EC);
  EXPECT_EQ(records[3].data, std::vector<uint8_t>(expectedObj, expectedObj + 38));
  EXPECT_EQ(Le16(&records[1].data[6]), 1);
  const auto shapes = s.Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].id, 1025u);
  EXPECT_EQ(shapes[1].id, 1026u);
  EXPECT_EQ(shapes[1].anchor, (std::vector<uint16_t>{4, 0, 6, 0, 7, 0, 8, 0}));
  EXPECT_EQ(shapes[0].properties.at(0x104), 1u);
  EXPECT_EQ(shapes[1].properties.at(0x104), 2u);
  EXPECT_EQ(shapes[0].properties.at(0x1BF), 0x00100000u);  // no fill

  Sheet empty;
  EXPECT_TRUE(empty.Write().empty());
  empty.Add(TPicture());
  EXPECT_TRUE(empty.Write().empty());
  EXPECT_EQ(empty.group.Sheet(0), nullptr);
}

// The frame line of every style and weight code: dashing, width, opacity, colour, or none.
TEST(PictureRecords, FrameStylesWeightsAndColours) {
  struct Case {
    uint8_t style, weight;
    uint32_t color;
    bool line;
    uint32_t dashing, width, opacity, rgb;  // 0: property absent
  };
  const Case cases[] = {
      {0, 0, 0x0000FF, true, 0, 3175, 0, 0x0000FF},
      {1, 1, 0x123456, true, 1, 12700, 0, 0x123456},
      {3, 2, 0x000000, true, 3, 25400, 0, 0},
      {4, 3, 0x00FF00, true, 4, 38100, 0, 0x00FF00},
      {5, 1, 0x0000FF, false, 0, 0, 0, 0},
      {6, 0, 0xFF0000, true, 0, 3175, 0xC000, 0xFF0000},
      {8, 0, 0xFF0000, true, 0, 3175, 0x4000, 0xFF0000},
      {9, 4, 0x80000005, true, 0, 3175, 0, 0xFFFFFF},  // beyond the tables; system window colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Sheet s;
    TkpaImage* image = s.Add(SolidPicture(1, 1, 0xFF000000));
    image->BorderStyle = c.style;
    image->BorderWeight = c.weight;
    image->BorderColor = c.color;
    const auto p = s.Shapes().at(0).properties;
    EXPECT_EQ(p.at(0x1FF), c.line ? 0x00080008u : 0x00080000u);
    auto get = [&](uint16_t id) { return p.count(id) ? p.at(id) : 0u; };
    EXPECT_EQ(get(0x1CE), c.dashing);
    EXPECT_EQ(get(0x1CB), c.width);
    EXPECT_EQ(get(0x1C1), c.opacity);
    if (c.line) EXPECT_EQ(p.at(0x1C0), c.rgb);
    else EXPECT_EQ(p.count(0x1C0), 0u);
  }
}

// The blip store: equal pictures once with their references counted, a bitmap as a PNG
// of its pixels, a metafile deflated.
TEST(DrawingGroup, EqualPicturesStoredOnceBitmapsAsPngMetafilesDeflated) {
  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* first = book.AddWorksheet();
  TkpaXLSWorksheet* second = book.AddWorksheet();
  book.AddWorksheet();  // no pictures
  const TPicture red = SolidPicture(3, 2, 0x80FF0000);
  const TPicture sameRed = SolidPicture(3, 2, 0x80FF0000);  // equal pixels, loaded apart
  const std::vector<uint8_t> emf = QuadEmf();
  TPicture quad;
  ASSERT_TRUE(LoadBytes(emf, "emf", quad));
  first->AddPicture(0, 0, 1, 1, &red, true);
  first->AddPicture(0, 2, 1, 3, &quad, true);
  second->AddPicture(0, 0, 1, 1, &sameRed, true);
  second->AddPicture(0, 2, 1, 3, &red, true);

  TkpaDrawingGroup group;
  group.Collect(book);
  ASSERT_EQ(group.Blips().size(), 2u);
  const TkpaBlip& png = group.Blips()[0];
  EXPECT_EQ(png.Type, 6);
  EXPECT_EQ(png.References, 3u);
  TBitmap back;
  ASSERT_TRUE(platform::pictures::DecodePngBitmap(png.Data, png.Size, back));
  EXPECT_EQ(back.Pixels, red.AsBitmap()->Pixels);
  const TkpaBlip& meta = group.Blips()[1];
  EXPECT_EQ(meta.Type, 2);
  EXPECT_EQ(meta.References, 1u);
  uLongf size = static_cast<uLongf>(emf.size());
  std::vector<uint8_t> inflated(emf.size());
  ASSERT_EQ(uncompress(inflated.data(), &size, meta.Data, static_cast<uLong>(meta.Size)), Z_OK);
  EXPECT_EQ(inflated, emf);
  EXPECT_EQ(Le32(&meta.MetafileHeader[0]), emf.size());
  EXPECT_EQ(Le32(&meta.MetafileHeader[28]), meta.Size);

  // Drawing ids count the worksheets with pictures; each drawing starts a cluster of 1024.
  ASSERT_NE(group.Sheet(0), nullptr);
  ASSERT_NE(group.Sheet(1), nullptr);
  EXPECT_EQ(group.Sheet(2), nullptr);
  EXPECT_EQ(group.Sheet(0)->DrawingId, 1u);
  EXPECT_EQ(group.Sheet(0)->FirstShapeId, 1024u);
  EXPECT_EQ(group.Sheet(1)->DrawingId, 2u);
  EXPECT_EQ(group.Sheet(1)->FirstShapeId, 2048u);
  EXPECT_EQ(group.Sheet(1)->Blips, (std::vector<uint32_t>{1, 1}));
}

// Object ids are 16-bit: a worksheet of more pictures is refused, naming the worksheet.
TEST(DrawingGroup, MorePicturesThanObjectIdsAreRefused) {
  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* ws = book.AddWorksheet();
  ws->SetName("Crowded");
  const TPicture p = SolidPicture(1, 1, 0xFF000000);
  for (int k = 0; k < 65535; ++k) ws->AddPicture(0, 0, 1, 1, &p, false);
  TkpaDrawingGroup group;
  EXPECT_NO_THROW(group.Collect(book));
  ws->AddPicture(0, 0, 1, 1, &p, false);
  try {
    group.Collect(book);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Worksheet [Crowded] holds more than 65535 pictures");
  }
}

// MSODRAWINGGROUP beyond one record continues in CONTINUE records of 8224 bytes, whose
// data joined is one drawing group container.
TEST(DrawingGroup, LargeBlipStoreContinues) {
  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* ws = book.AddWorksheet();
  TBitmap noise;
  noise.Width = noise.Height = 100;
  uint32_t x = 1;
  for (int i = 0; i < 10000; ++i) noise.Pixels.push_back(0xFF000000 | (x = x * 1664525 + 1013904223) >> 8);
  const TPicture p = TPicture::FromBitmap(noise);
  ws->AddPicture(0, 0, 1, 1, &p, true);
  TkpaDrawingGroup group;
  group.Collect(book);
  platform::TMemoryStream stream;
  group.Write(stream);
  const auto records = ParseRecords(stream.Bytes());
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(RecordName(records[0].type), "MSODRAWINGGROUP");
  std::vector<uint8_t> whole;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i > 0) EXPECT_EQ(RecordName(records[i].type), "CONTINUE");
    if (i + 1 < records.size()) EXPECT_EQ(records[i].data.size(), 8224u);
    whole.insert(whole.end(), records[i].data.begin(), records[i].data.end());
  }
  EXPECT_EQ(Le16(&whole[2]), 0xF000);
  EXPECT_EQ(Le32(&whole[4]) + 8, whole.size());
  EXPECT_GT(whole.size(), 30000u);
}

// Walks an EMF as a reader does: the header's byte size, record count and handle count
// must match the records.
struct EmfWalk {
  bool ok = false;
  std::vector<uint32_t> types;
};
EmfWalk WalkEmf(const std::vector<uint8_t>& emf) {
  EmfWalk w;
  if (emf.size() < 108 || Le32(&emf[0]) != 1 || Le32(&emf[40]) != 0x464D4520) return w;
  if (Le32(&emf[48]) != emf.size()) return w;
  for (size_t pos = 0; pos < emf.size();) {
    const uint32_t size = Le32(&emf[pos + 4]);
    if (size < 8 || size % 4 || pos + size > emf.size()) return w;
    w.types.push_back(Le32(&emf[pos]));
    pos += size;
  }
  w.ok = Le32(&emf[52]) == w.types.size() && w.types.back() == 14 && Le16(&emf[56]) >= 1;
  return w;
}

TEST(MetafileWriter, OpaqueBitmapIsOneStretchDiBits) {
  const TPicture p = SolidPicture(3, 2, 0xFF102030);
  const std::vector<uint8_t> emf = platform::DrawAsMetafile(p);
  const EmfWalk w = WalkEmf(emf);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.types, (std::vector<uint32_t>{1, 81, 14}));
  // Bounds (0, 0, 2, 1) and frame (0, 0, 79, 53) in 0.01 mm; 96 ppi reference device.
  EXPECT_EQ(LeI32(&emf[16]), 2);
  EXPECT_EQ(LeI32(&emf[20]), 1);
  EXPECT_EQ(LeI32(&emf[32]), 79);
  EXPECT_EQ(LeI32(&emf[36]), 53);
  EXPECT_EQ(LeI32(&emf[72]) * 254, LeI32(&emf[80]) * 960);
  // First pixel of the bottom row, 24-bit BGR, at the record's offBitsSrc.
  const size_t rec = 108;
  EXPECT_EQ(Le32(&emf[rec + 56]), 120u);
  EXPECT_EQ(emf[rec + 120], 0x30);
  EXPECT_EQ(emf[rec + 122], 0x10);
  // Loading the metafile gives back the picture's pixel size.
  TPicture back;
  ASSERT_TRUE(LoadBytes(emf, "emf", back));
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  EXPECT_EQ(platform::DrawAsMetafile(back), emf);
}

TEST(MetafileWriter, TransparentBitmapIsPremultipliedAlphaBlend) {
  TBitmap b;
  b.Width = 2;
  b.Height = 1;
  b.Pixels = {0x80FF0000, 0x00FFFFFF};
  const std::vector<uint8_t> emf = platform::DrawAsMetafile(TPicture::FromBitmap(b));
  const EmfWalk w = WalkEmf(emf);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.types, (std::vector<uint32_t>{1, 114, 14}));
  const size_t bits = 108 + 148;
  EXPECT_EQ(std::vector<uint8_t>(emf.begin() + bits, emf.begin() + bits + 8),
            (std::vector<uint8_t>{0, 0, 0x80, 0x80, 0, 0, 0, 0}));
  EXPECT_TRUE(platform::DrawAsMetafile(TPicture()).empty());
}

}  // namespace
}  // namespace sheetout::testing
