#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "formats_reference.h"
#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "support/biff_names.h"
#include "writer/biff_records.h"
#include "writer/kpaFormats.h"
#include "writer/kpaPalette.h"
#include "writer/kpaRecord.h"
#include "writer/kpaXF.h"

using namespace sheetout;
using reference::Rgb;
using sheetout::testing::RecordName;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Hex(std::string_view text) { return HexToBytes(text); }
Bytes Body(const TkpaXFBody& b) { return Bytes(b.begin(), b.end()); }

// Records of a stream as (type, body) pairs.
struct Record {
  uint16_t type;
  Bytes body;
};
// Expects whole records: a header of type and length, both low byte first, then the body.
std::vector<Record> Records(const Bytes& b) {
  std::vector<Record> out;
  for (size_t p = 0; p + 4 <= b.size();) {
    const uint16_t type = uint16_t(b[p] | b[p + 1] << 8);
    const size_t n = size_t(b[p + 2] | b[p + 3] << 8);
    out.push_back({type, Bytes(b.begin() + long(p + 4), b.begin() + long(p + 4 + n))});
    p += 4 + n;
  }
  return out;
}

// A workbook whose ranges are one row each, so none removes another.
struct Book {
  // Member order matters: wb comes before ws, which is created in it, and palette before tables,
  // which is built on it.
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  int32_t rows = 0;
  // Width counts cells from column 0, so Add(2) is a merged range over columns 0 and 1.
  TkpaXLSRange* Add(int32_t width = 1) {
    const int32_t row = rows++;
    return ws->AddRange(0, row, width - 1, row);
  }

  TkpaPalette palette;
  TkpaStyleUses uses;
  TkpaFormatTables tables{palette, uses};
  std::vector<rkpaPictureColors> pictureColors;
  platform::TMemoryStream out;
  // The formatting part of the globals, as the save writes it.
  void Collect() {
    size_t pictures = 0;
    for (int32_t s = 0; s < wb.SheetCount(); ++s) pictures += size_t(wb.Sheet(s)->Images.Count());
    pictureColors.assign(pictures, {});
    CollectStyleUses(wb, uses);
    tables.Write(out, wb, pictureColors);
  }
  std::vector<Record> Written(std::string_view name) const {
    std::vector<Record> named;
    for (Record& r : Records(out.Bytes()))
      if (RecordName(r.type) == name) named.push_back(std::move(r));
    return named;
  }
  // A range's cell format as its style use has it, and the font and number format in it.
  int32_t XF(int32_t r, int32_t sheet = 0) const {
    return uses.XFIndexOf(sheet, *wb.Sheet(sheet)->Range(r));
  }
  const TkpaXFBody& XFBody(int32_t r, int32_t sheet = 0) const {
    return tables.XFs()[size_t(XF(r, sheet) - 15)];
  }
  int32_t Font(int32_t r, int32_t sheet = 0) const {
    return XFBody(r, sheet)[0] | XFBody(r, sheet)[1] << 8;
  }
  int32_t Format(int32_t r) const { return XFBody(r)[2] | XFBody(r)[3] << 8; }
};

}  // namespace

// The body is 26 bytes: 16 fixed and 2 for each letter of "Arial". 12 points are 240 (F0 00), and
// the options are 1 + 2 + 8 = 0B. Underline is not among them; it has a byte of its own after the
// weight.
TEST(FontRecord, PacksEveryFieldOfTheFont) {
  TkpaXLSFont f;
  f.Name = "Arial";
  f.Size = 12;
  f.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
  f.Pitch = fpVariable;
  f.Charset = 204;
  platform::TMemoryStream s;
  WriteFontRecord(s, f, 10);
  // Options bold | italic | strike-out, weight 700.
  EXPECT_EQ(s.Bytes(), Hex("31 00 1A 00  F0 00 0B 00 0A 00 BC 02 00 00 01 02 CC 00 05 01 "
                           "41 00 72 00 69 00 61 00 6C 00"));

  TkpaXLSFont plain;
  platform::TMemoryStream t;
  WriteFontRecord(t, plain, 8);
  // Compares the 16 fixed bytes only: C8 00 is 200, the default 10 points, and 90 01 the weight
  // 400.
  EXPECT_EQ(Bytes(t.Bytes().begin() + 4, t.Bytes().begin() + 20),
            Hex("C8 00 00 00 08 00 90 01 00 00 00 00 01 00 05 01 "));  // weight 400
}

// Heights are stored as twentieths of a point in 16 bits, so 409 points give 8180. INT32_MAX times
// 20 would overflow 32 bits, so the size has to be clamped before it is multiplied.
TEST(FontRecord, SizesBeyondOneTo409PointsAreClamped) {
  const std::pair<int32_t, uint16_t> cases[] = {
      {1, 20}, {409, 8180}, {0, 20}, {-12, 20}, {410, 8180}, {5000, 8180}, {INT32_MIN, 20},
      {INT32_MAX, 8180}};
  for (auto [points, twips] : cases) {
    TkpaXLSFont f;
    f.Size = points;
    platform::TMemoryStream s;
    WriteFontRecord(s, f, 8);
    // The height is the first field after the four header bytes.
    EXPECT_EQ(s.Bytes()[4] | s.Bytes()[5] << 8, twips) << points;
  }
}

TEST(FontRecord, NameLengthCountsUtf16CodeUnitsAndKeeps31Characters) {
  struct Case { std::string name; size_t units; };
  const Case cases[] = {
      {"\xD0\xA2\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x81", 5},  // Тимес: 10 UTF-8 bytes
      {"A\xF0\x9F\x98\x80", 3},                         // a surrogate pair counts two
      {std::string(40, 'x'), 31},                       // longer names are cut
  };
  for (const Case& c : cases) {
    TkpaXLSFont f;
    f.Name = c.name;
    platform::TMemoryStream s;
    WriteFontRecord(s, f, 8);
    // Four header bytes, 16 fixed ones, then two per unit. The 40-letter name thus gives 4 + 16 +
    // 62 = 82 bytes.
    ASSERT_EQ(s.Bytes().size(), 4 + 16 + 2 * c.units) << c.name;
    EXPECT_EQ(s.Bytes()[4 + 14], c.units) << c.name;
    // Names are stored as 16-bit characters even when they are plain Latin.
    EXPECT_EQ(s.Bytes()[4 + 15], 0x01);
  }
}

// The length 0D is 13: two bytes of number, two of character count, one flag and four characters
// of two bytes. The count has two bytes here, but one in a FONT record.
TEST(FormatRecord, WritesTheNumberAndTheCodeAsLongString) {
  platform::TMemoryStream s;
  WriteFormatRecord(s, "0.00", 50);
  EXPECT_EQ(s.Bytes(), Hex("1E 04 0D 00 32 00 04 00 01 30 00 2E 00 30 00 30 00"));
}

TEST(FormatRecord, BuiltInCurrencyFormatsCarryCyrillicEr) {
  const auto& formats = BuiltInFormats();
  std::vector<int32_t> numbers;
  for (const auto& f : formats) numbers.push_back(f.Number);
  // This is the order of the records, not of the numbers: 42 comes before 41 and 44 before 43.
  EXPECT_EQ(numbers, (std::vector<int32_t>{5, 6, 7, 8, 42, 41, 44, 43}));
  EXPECT_EQ(formats[0].Code, "#,##0\"\xD1\x80.\";\\-#,##0\"\xD1\x80.\"");
  EXPECT_EQ(formats[5].Code, "_-* #,##0_\xD1\x80_._-;\\-* #,##0_\xD1\x80_._-;_-* \"-\"_\xD1\x80_._-;_-@_-");

  platform::TMemoryStream s;
  WriteFormatRecord(s, formats[0].Code, formats[0].Number);
  const Bytes& b = s.Bytes();
  // The code has 21 characters though more UTF-8 bytes, since the Cyrillic letter takes two there.
  // The body is 5 + 42 = 47 bytes, 2F in the header.
  ASSERT_EQ(b.size(), 4u + 5u + 2u * 21u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 9), Hex("1E 04 2F 00 05 00 15 00 01"));
  // Six characters, #,##0 and a quote, come before the letter, so it starts 12 bytes into the
  // text.
  EXPECT_EQ(Bytes(b.begin() + 9 + 2 * 6, b.begin() + 9 + 2 * 8), Hex("40 04 2E 00"));  // р.
}

TEST(StyleRecords, FifteenStyleXFsThenSixStyles) {
  platform::TMemoryStream s;
  WriteStyleXFRecords(s);
  std::vector<Record> xfs = Records(s.Bytes());
  ASSERT_EQ(xfs.size(), 15u);
  const int fonts[15] = {0, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(RecordName(xfs[i].type), "XF");
    EXPECT_EQ(xfs[i].body, Hex(std::string("0") + char('0' + fonts[i]) +
                               (i == 0 ? " 00 00 00 f5 ff 20 00 00 00 00 00 00 00 00 00 00 00 c0 20"
                                       : " 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20")))
        << "XF " << i;
  }
  platform::TMemoryStream t;
  WriteStyleRecords(t);
  EXPECT_EQ(t.Bytes(), Hex("93 02 04 00 10 80 04 FF  93 02 04 00 11 80 07 FF  93 02 04 00 00 80 00 FF "
                           "93 02 04 00 12 80 05 FF  93 02 04 00 13 80 03 FF  93 02 04 00 14 80 06 FF"));
}

TEST(FormatTables, WriteFontsFormatsXFsAndStylesInFileOrder) {
  Book b;
  b.Add()->Restyle()->NumberFormat = "0.0";
  b.Collect();
  std::vector<std::string> names;
  for (const Record& r : Records(b.out.Bytes()))
    if (names.empty() || names.back() != RecordName(r.type)) names.push_back(RecordName(r.type));
  EXPECT_EQ(names, (std::vector<std::string>{"FONT", "FORMAT", "XF", "STYLE"}));
  EXPECT_EQ(b.Written("FORMAT").size(), 9u);
  EXPECT_EQ(b.Written("XF").size(), 15u + 6u + 1u);
  EXPECT_EQ(b.Written("STYLE").size(), 6u);
}

TEST(FormatTablesFonts, DefaultFontsComeFirstAndTheFifthRecordIsFontFive) {
  Book b;
  b.Add();
  b.Collect();
  ASSERT_EQ(b.tables.Fonts().size(), 2u);  // the default font, then the range's
  EXPECT_EQ(b.Font(0), 5);

  std::vector<Record> fonts = b.Written("FONT");
  ASSERT_EQ(fonts.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fonts[size_t(i)].body, fonts[0].body);
  for (const Record& r : fonts) EXPECT_EQ(r.body[4], 8) << "window text and black: index 8";
  EXPECT_FALSE(b.palette.PaletteChanged);
}

TEST(FormatTablesFonts, EqualFontsShareAnEntryAndNamesCompareCaseSensitively) {
  Book b;
  b.Add()->Restyle()->Font.Name = "Arial";
  b.Add()->Restyle()->Font.Name = "arial";
  b.Add()->Restyle()->Font.Name = "Arial";
  b.Add()->Restyle()->Font.Color = 0x80000008;  // the default fonts' colour
  TkpaXLSRange* bold = b.Add();
  bold->Restyle()->Font.Style = fsBold;
  b.Add()->Restyle()->Font.Style = fsBold;
  b.Collect();
  std::vector<int32_t> indexes;
  for (int32_t r = 0; r < b.ws->RangeCount(); ++r) indexes.push_back(b.Font(r));
  EXPECT_EQ(indexes, (std::vector<int32_t>{5, 6, 5, 1, 7, 7}));
  EXPECT_EQ(b.Written("FONT").size(), 7u);
}

TEST(FormatTablesFonts, NumbersRangesThroughTheWorksheetsInOrder) {
  Book b;
  b.Add();
  TkpaXLSWorksheet* second = b.wb.AddWorksheet();
  second->AddRange(0, 0, 0, 0)->Restyle()->Font.Size = 20;
  second->AddRange(0, 1, 0, 1);
  b.Collect();
  EXPECT_EQ(b.Font(0, 1), 6);
  EXPECT_EQ(b.Font(1, 1), 5);
  EXPECT_EQ(b.XF(1, 1), b.XF(0, 0));  // the same format on both worksheets: one XF
}

TEST(FormatTablesNumberFormats, NewCodesAreNumberedFrom164IgnoringCase) {
  Book b;
  const std::string codes[] = {
      "0.00", "", "0.00E+00", "0.00e+00", "0.00", BuiltInFormats()[2].Code,
      "#,##0\"\xD0\xA0.\";\\-#,##0\"\xD0\xA0.\"",  // number 5 with a capital Р
      "\xC3\x84#0", "\xC3\xA4#0",                   // Ä and ä
      "General",
  };
  for (const std::string& c : codes) b.Add()->Restyle()->NumberFormat = c;
  b.Collect();
  std::vector<int32_t> numbers;
  for (int32_t r = 0; r < b.ws->RangeCount(); ++r) numbers.push_back(b.Format(r));
  EXPECT_EQ(numbers, (std::vector<int32_t>{164, 0, 165, 165, 164, 7, 5, 166, 166, 167}));

  const auto& table = b.tables.Formats();
  ASSERT_EQ(table.size(), 12u);
  EXPECT_EQ(table[8].Code, "0.00");
  EXPECT_EQ(table[9].Code, "0.00E+00");  // the first spelling is kept
  EXPECT_EQ(table[10].Code, "\xC3\x84#0");
  EXPECT_EQ(b.Written("FORMAT").size(), 12u);
}

// In the first case, byte 6 is horizontal 2, wrap 8 and vertical 1 shifted by 4, together 1A. Left
// and right line styles share 21, top and bottom 63. Two colours of seven bits share a word: left
// 10 and right 12 give 10 + 12 * 128 = 060A. With both diagonals, C0 switches on both directions,
// but only one style and colour follow.
TEST(BuildXF, PacksAlignmentBordersAndFill) {
  struct Case {
    const char* name;
    bool merged;
    void (*setup)(TkpaXLSStyle&);
    const char* bytes;
  };
  const Case cases[] = {
      {"everything", true, [](TkpaXLSStyle& r) {
         r.HorzAlign = 2, r.WrapText = 1, r.VertAlign = 1, r.Rotation = 90;
         r.Borders.Items(beLeft) = {Rgb(0xFF0000), 1, 0};
         r.Borders.Items(beRight) = {Rgb(0x0000FF), 2, 0};
         r.Borders.Items(beTop) = {Rgb(0x00FF00), 3, 0};
         r.Borders.Items(beBottom) = {Rgb(0x000000), 6, 0};
         r.FillPattern = 17, r.FillColor = Rgb(0xFFFF00), r.FillBackColor = Rgb(0xFFFFFF);
       }, "05 00 32 00 01 00 1A 5A 20 7C 21 63 0A 06 0B 04 00 04 8D 04"},
      {"both diagonals take the up diagonal's style and colour", false, [](TkpaXLSStyle& r) {
         r.Borders.Items(beDiagonalDown) = {Rgb(0xFF0000), 1, 0};
         r.Borders.Items(beDiagonalUp) = {Rgb(0x0000FF), 5, 0};
       }, "05 00 32 00 01 00 20 00 00 7C 00 00 00 C0 00 00 A3 00 08 04"},
      {"down diagonal alone", false, [](TkpaXLSStyle& r) {
         r.Borders.Items(beDiagonalDown) = {Rgb(0x00FF00), 7, 0};
       }, "05 00 32 00 01 00 20 00 00 7C 00 00 00 40 00 C0 E2 00 08 04"},
      {"values without defined bits", false, [](TkpaXLSStyle& r) {
         r.HorzAlign = 9, r.VertAlign = 7, r.Rotation = 200;
         r.Borders.Items(beLeft) = {Rgb(0xFF0000), 14, 0};
         r.Borders.Items(beDiagonalUp) = {Rgb(0xFF0000), 0xFF, 0};
         r.FillPattern = 25, r.FillColor = Rgb(0xFF0000);
       }, "05 00 32 00 01 00 20 00 00 7C 00 00 00 00 00 00 00 00 0A 04"},
      {"largest defined values", false, [](TkpaXLSStyle& r) {
         r.HorzAlign = 6, r.VertAlign = 3, r.Rotation = 255;
         r.Borders.Items(beBottom) = {Rgb(0x333333), 13, 0};
         r.FillPattern = 19;
       }, "05 00 32 00 01 00 36 FF 00 7C 00 D0 00 00 80 1F 00 18 08 04"},
  };
  for (const Case& c : cases) {
    TkpaXLSStyle style;
    c.setup(style);
    // A fresh palette for each case keeps the expected colour indexes independent of the cases
    // before it.
    TkpaPalette palette;
    EXPECT_EQ(Body(BuildXF({style, c.merged, 5, 50},
                           [&](uint32_t col) { return palette.ColorIndex(col); })),
              Hex(c.bytes))
        << c.name;
  }
}

TEST(BuildXF, FillPatternsBecomeFileFillCodes) {
  // The named patterns 1, 4, 7, 8, 9, 11, 18, 19 (automatic, down, grey 25/50/75 %,
  // horizontal, up, vertical) get their file codes; above 19 there is no fill.
  const uint8_t codes[] = {0, 1, 9, 16, 7, 18, 17, 4, 2, 3, 15, 5, 13, 11, 14, 12, 10, 1, 8, 6,
                           0, 0, 0};
  for (uint8_t p = 0; p < std::size(codes); ++p) {
    TkpaXLSStyle style;
    style.FillPattern = p;
    // The constant colour keeps the palette out of this test.
    const TkpaXFBody body = BuildXF({style, false, 0, 0}, [](uint32_t) { return 8; });
    // The fill code is the upper six bits of byte 17. The lower two stay 0 here because the top
    // bit of the diagonal line style falls into them and no diagonal is set.
    EXPECT_EQ(body[17] >> 2, codes[p]) << "pattern " << int(p);
    EXPECT_EQ(body[17] & 3, 0);
  }
  // Patterns far beyond the table must give no fill as well.
  EXPECT_EQ(FillPatternCode(255), 0);
}

// A new colour takes the first free slot, so another order of requests would give other indexes
// and another PALETTE record.
TEST(BuildXF, RequestsColoursInSlotDecidingOrder) {
  TkpaXLSStyle r;
  r.Borders.Items(beTop) = {1, 1, 0};
  r.Borders.Items(beDiagonalUp) = {2, 1, 0};
  r.Borders.Items(beBottom) = {3, 1, 0};
  r.Borders.Items(beLeft) = {4, 0, 0};  // no line: not asked
  r.Borders.Items(beDiagonalDown) = {5, 1, 0};
  r.Borders.Items(beRight) = {6, 1, 0};
  r.FillColor = 7;
  r.FillBackColor = 8;
  std::vector<uint32_t> asked;
  BuildXF({r, false, 0, 0}, [&](uint32_t c) { asked.push_back(c); return 8; });
  // Both diagonals are asked for, down first, though the body keeps only one of their colours. The
  // fill colours are asked for without a fill pattern being set.
  EXPECT_EQ(asked, (std::vector<uint32_t>{5, 2, 6, 1, 3, 7, 8}));
}

TEST(FormatTablesXFs, FirstEqualBodyWinsAndMergingMakesADifference) {
  Book b;
  b.Add();
  b.Add();
  b.Add(2);  // same format over two cells
  b.Add()->Restyle()->HorzAlign = 3;
  b.Add(3);
  b.Collect();
  std::vector<int32_t> xf;
  for (int32_t r = 0; r < b.ws->RangeCount(); ++r) xf.push_back(b.XF(r));
  EXPECT_EQ(xf, (std::vector<int32_t>{21, 21, 22, 23, 22}));
  const auto& table = b.tables.XFs();
  ASSERT_EQ(table.size(), 9u);
  EXPECT_EQ(Body(table[0]), Hex("00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"));
  EXPECT_EQ(Body(table[5]), Hex("01 00 29 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20"));
  EXPECT_EQ(Body(table[6]), Hex("05 00 00 00 01 00 20 00 00 7C 00 00 00 00 00 00 00 00 08 04"));
  EXPECT_EQ(table[7][8], 0x20);

  const std::vector<Record> records = b.Written("XF");
  ASSERT_EQ(records.size(), 15u + 9u);
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(records[15 + i].body, Body(table[i]));
}

// Cells refer to their XF by a number that readers take as signed 16-bit: 32,768 XFs are
// written (15 style XFs, 6 fixed cell XFs, 32,747 distinct formats of cells, however often
// each is used), one more distinct format refuses the save.
TEST(FormatTablesXFs, FormatsPastXFIndex32767AreRefusedReusedOnesDoNotCount) {
  constexpr int32_t kDistinct = kMaxXFIndex + 1 - 15 - 6;
  Book ok;
  for (int32_t i = 0; i < kDistinct; ++i) ok.Add()->SetStyle(sheetout::testing::DistinctStyle(i));
  for (int32_t i = 0; i < 100; ++i) ok.Add()->SetStyle(sheetout::testing::DistinctStyle(i));  // reused
  ok.Collect();
  EXPECT_EQ(ok.tables.XFs().size(), size_t(kMaxXFIndex + 1 - 15));
  EXPECT_EQ(ok.XF(kDistinct - 1), kMaxXFIndex);

  Book over;
  for (int32_t i = 0; i <= kDistinct; ++i) over.Add()->SetStyle(sheetout::testing::DistinctStyle(i));
  try {
    over.Collect();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Too many cell formats"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("32767"), std::string::npos) << e.what();
  }
}

TEST(FormatTablesPictureColors, FrameColourThenWhiteForEveryPicture) {
  Book b;
  platform::TPicture picture;
  b.ws->AddPicture(0, 0, 1, 1, &picture, true)->BorderColor = Rgb(0x123456);
  b.wb.AddWorksheet()->AddPicture(0, 0, 1, 1, &picture, true);  // white frame
  b.Collect();
  const std::vector<rkpaPictureColors>& colors = b.pictureColors;
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0].FrameColorIndex, 24);
  EXPECT_EQ(colors[0].ForeColorIndex, 9);
  EXPECT_EQ(colors[0].BackColorIndex, 9);
  EXPECT_EQ(colors[1].FrameColorIndex, 9);
  EXPECT_TRUE(b.palette.PaletteChanged);
  EXPECT_EQ(b.Written("PALETTE").size(), 1u);

  std::vector<rkpaPictureColors> wrong(1);
  platform::TMemoryStream s;
  EXPECT_THROW(b.tables.Write(s, b.wb, wrong), std::invalid_argument);
}
