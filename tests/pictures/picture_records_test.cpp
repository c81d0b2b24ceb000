// The picture records of a worksheet: OBJ anchors and colours, IMDATA with its metafile
// header, CONTINUE for large pictures, and the metafile writer's header.
#include <gtest/gtest.h>

#include "model/kpaExcel.h"
#include "pictures/picture_test_support.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_bytes.h"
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

struct Sheet {
  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* ws = book.AddWorksheet();
  std::vector<rkpaPictureColors> colors;

  TkpaImage* Add(const TPicture& p, int c1 = 1, int r1 = 2, int c2 = 3, int r2 = 5) {
    TkpaImage* image = ws->AddPicture(c1, r1, c2, r2, &p, true);
    const int32_t n = static_cast<int32_t>(colors.size());
    colors.push_back({10 + n, 20 + n, 30 + n});
    return image;
  }
  std::vector<Record> Write() const {
    platform::TMemoryStream stream;
    WritePictures(stream, *ws, colors.data());
    return ParseRecords(stream.Bytes());
  }
};

// Right column and offset (OBJ offsets 18 and 20) of one picture 100 pixels wide at 100 %.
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
    const auto records = s.Write();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Le16(&records[0].data[18]), c.expectCol);
    EXPECT_EQ(Le16(&records[0].data[20]), c.expectOffset);
    EXPECT_EQ(Le16(&records[0].data[22]), 9);  // bottom as stored
  }
}

TEST(PictureRecords, HeightPercentWalksTheRows) {
  Sheet s;
  s.ws->GetRow(0)->Height = 300;  // 20 pixels
  TkpaImage* image = s.Add(SolidPicture(10, 30, 0xFF123456), 0, 0, 5, 5);
  image->HeightPercent = 200;  // 60 pixels: row 0 (20), rows 1 and 2 (17 each), 6 into row 3
  const auto records = s.Write();
  EXPECT_EQ(Le16(&records[0].data[22]), 3);
  EXPECT_EQ(Le16(&records[0].data[24]), platform::MulDiv(6, 256, 17));
  // A picture of height 0 ends where it starts.
  Sheet z;
  TkpaImage* flat = z.Add(SolidPicture(1, 1, 0xFF000000), 0, 4, 1, 5);
  flat->HeightPercent = 10;  // 0.1 pixel rounds to 0
  const auto r2 = z.Write();
  EXPECT_EQ(Le16(&r2[0].data[22]), 4);
  EXPECT_EQ(Le16(&r2[0].data[24]), 0);
}

TEST(PictureRecords, HugePercentStopsAtTheLastColumn) {
  Sheet s;
  TkpaImage* image = s.Add(SolidPicture(1000, 10, 0xFF000000), 0, 0, 1, 1);
  image->WidthPercent = 1000000;
  const auto records = s.Write();
  EXPECT_EQ(Le16(&records[0].data[18]), 255);
  EXPECT_LT(Le16(&records[0].data[20]), 1024);
}

TEST(PictureRecords, ObjLayoutCountsAndColoursSkipFailedPictures) {
  Sheet s;
  s.Add(SolidPicture(4, 3, 0xFFFF0000), 1, 2, 3, 5);
  s.Add(TPicture());  // failed to load: left out
  TkpaImage* third = s.Add(SolidPicture(2, 2, 0xFF00FF00), 4, 6, 7, 8);
  third->BorderStyle = 3;
  third->BorderWeight = 2;
  const auto records = s.Write();
  ASSERT_EQ(records.size(), 4u);
  const uint8_t expectedFirst[60] = {
      2, 0, 0, 0, 8, 0, 1, 0, 0x14, 0x06, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 30, 20, 1, 0, 10, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(RecordName(records[0].type), "OBJ");
  EXPECT_EQ(records[0].data, std::vector<uint8_t>(expectedFirst, expectedFirst + 60));
  EXPECT_EQ(RecordName(records[1].type), "IMDATA");
  const auto& obj2 = records[2].data;
  EXPECT_EQ(Le32(&obj2[0]), 2u);
  EXPECT_EQ(Le16(&obj2[6]), 2);  // object number among the pictures written
  EXPECT_EQ(obj2[34], 32);       // the colours of the third picture's entry
  EXPECT_EQ(obj2[35], 22);
  EXPECT_EQ(obj2[38], 12);
  EXPECT_EQ(obj2[39], 3);
  EXPECT_EQ(obj2[40], 2);

  // Codes beyond the drawing object's tables are written as solid and hairline.
  Sheet odd;
  TkpaImage* beyond = odd.Add(SolidPicture(1, 1, 0xFF000000));
  beyond->BorderStyle = 9;
  beyond->BorderWeight = 4;
  const auto oddRecords = odd.Write();
  EXPECT_EQ(oddRecords[0].data[39], 0);
  EXPECT_EQ(oddRecords[0].data[40], 0);

  Sheet empty;
  EXPECT_TRUE(empty.Write().empty());
  empty.Add(TPicture());
  EXPECT_TRUE(empty.Write().empty());
}

TEST(PictureRecords, ImDataCarriesTheMetafileHeaderAndTheMetafile) {
  Sheet s;
  const TPicture p = SolidPicture(48, 24, 0xFF0000FF);
  s.Add(p);
  const auto records = s.Write();
  const auto& d = records[1].data;
  EXPECT_EQ(Le16(&d[0]), 2);
  EXPECT_EQ(Le16(&d[2]), 1);
  EXPECT_EQ(Le32(&d[4]), d.size() - 8);
  EXPECT_EQ(Le16(&d[8]), 8);
  EXPECT_EQ(Le16(&d[10]), 1270);  // half an inch
  EXPECT_EQ(Le16(&d[12]), 635);
  EXPECT_EQ(Le16(&d[14]), 0);
  const std::vector<uint8_t> emf = platform::DrawAsMetafile(p);
  EXPECT_EQ(std::vector<uint8_t>(d.begin() + 16, d.end()), emf);

  Sheet wide;  // 2000 pixels are 529.17 mm: the width is capped
  wide.Add(SolidPicture(2000, 1, 0xFF0000FF));
  const auto r = wide.Write();
  EXPECT_EQ(Le16(&r[1].data[10]), 32767);
  EXPECT_EQ(Le16(&r[1].data[12]), 26);
}

TEST(PictureRecords, LargePictureContinues) {
  Sheet s;
  s.Add(SolidPicture(100, 100, 0xFF00FF00));  // 30 000 bytes of bits
  const auto records = s.Write();
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(RecordName(records[1].type), "IMDATA");
  EXPECT_EQ(records[1].data.size(), 8224u);
  std::vector<uint8_t> whole = records[1].data;
  for (size_t i = 2; i < records.size(); ++i) {
    EXPECT_EQ(RecordName(records[i].type), "CONTINUE");
    whole.insert(whole.end(), records[i].data.begin(), records[i].data.end());
  }
  EXPECT_EQ(Le32(&whole[4]), whole.size() - 8);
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
