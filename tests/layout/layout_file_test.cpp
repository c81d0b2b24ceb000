// A laid-out multi-page report written to a file and read back by xlrd.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "layout_support.h"
#include "model/kpaExcel.h"
#include "support/process.h"

using namespace sheetout;
using namespace sheetout::layout_testing;

namespace {

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.insert(line);
  return out;
}

std::string Fact(const char* kind, std::initializer_list<int64_t> values) {
  std::string s = kind;
  for (int64_t v : values) s += " " + std::to_string(v);
  return s;
}

// Two pages: a merged title, a ruled table, a filled total band, and on page 2 a line at
// the very top and a text with a border of its own. Coordinates in 1/5 mm.
void AddReport(Sheet& s) {
  constexpr int32_t k = 5;
  TXlsTextObject title = Text(1000 * k, 1000 * k, 9000 * k, 2000 * k, "Quarterly report");
  title.bold = 1, title.horzAlign = 2;
  s.Add(title);
  const char* cells[3][2] = {{"North", "12"}, {"South", "7"}, {"East", "30"}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 2; ++c)
      s.Add(Text((1000 + c * 4000) * k, (3000 + r * 1000) * k, (5000 + c * 4000) * k,
                 (4000 + r * 1000) * k, cells[r][c]));
  for (int32_t y = 3000; y <= 6000; y += 1000) s.Add(Line(1000 * k, y * k, 9000 * k, y * k));
  for (int32_t x = 1000; x <= 9000; x += 4000) s.Add(Line(x * k, 3000 * k, x * k, 6000 * k, 2));
  s.Add(Rect(1000 * k, 6500 * k, 9000 * k, 8000 * k, 0, 1, 0x00CCFF));
  s.Add(Text(2000 * k, 7000 * k, 8000 * k, 7500 * k, "Total 49"));
  s.NewPage();
  s.Add(Line(1000 * k, 0, 9000 * k, 0, 5));
  TXlsTextObject next = Text(1000 * k, 500 * k, 9000 * k, 1500 * k, "Page two");
  next.borderStyle[3] = 6;  // bottom: double
  s.Add(next);
}

}  // namespace

TEST(LayoutFile, MultiPageReportReadsBackWithItsLayout) {
  sheetout::testing::TempDir dir;
  const std::string path = dir.File("report.xls");
  Sheet s(500);
  AddReport(s);
  ASSERT_EQ(s.Finalize(), XLS_OK);
  ASSERT_EQ(XlsFinalizeWorkbook(s.job(), path.c_str()), XLS_OK) << JobLastError(s.job());
  const sheetout::testing::ProcessResult read = sheetout::testing::RunOracle("layout_report.py", {path});
  ASSERT_EQ(read.exitCode, 0) << read.output;
  const std::set<std::string> facts = Lines(read.output);

  // What the reader sees is what the layout built.
  const TkpaXLSWorksheet& ws = s.ws();
  EXPECT_TRUE(facts.count("sheet Report"));
  for (int32_t i = 0; i < ws.ColCount(); ++i)
    EXPECT_TRUE(facts.count(Fact("colwidth", {ws.Col(i)->Index, ws.Col(i)->Width})))
        << "column " << ws.Col(i)->Index;
  for (int32_t i = 0; i < ws.RowCount(); ++i)
    EXPECT_TRUE(facts.count(Fact("rowheight", {ws.Row(i)->Index, ws.Row(i)->Height})))
        << "row " << ws.Row(i)->Index;
  for (int32_t row : ws.PageBreaks()) EXPECT_TRUE(facts.count(Fact("pagebreak", {row})));
  for (int32_t i = 0; i < ws.RangeCount(); ++i) {
    const TkpaXLSRange* r = ws.Range(i);
    if (r->Left != r->Right || r->Top != r->Bottom)
      EXPECT_TRUE(facts.count(Fact("merge", {r->Top, r->Bottom, r->Left, r->Right})))
          << "range " << i;
    const TkpaXLSBorders& b = r->Style().Borders;
    EXPECT_TRUE(facts.count(Fact("border", {r->Top, r->Left, b.Items(beLeft).LineStyle,
                                            b.Items(beTop).LineStyle, b.Items(beRight).LineStyle,
                                            b.Items(beBottom).LineStyle})))
        << "range " << i;
    if (r->Value().IsText() && r->Value().Text != " ")
      EXPECT_TRUE(facts.count(Fact("cell", {r->Top, r->Left}) + " text " + r->Value().Text))
          << r->Value().Text;
    EXPECT_EQ(facts.count(Fact("fill", {r->Top, r->Left, 0})), r->Style().FillPattern == 0 ? 1u : 0u)
        << "range " << i;
  }

  // And the layout is the one the page shows. Columns {0, 10, 20, 50, 80, 90}; rows
  // {0, 10, 20, 30, 40, 50, 60, 65, 70, 75, 80} on page 1, then 85 and 95.
  EXPECT_EQ(ws.PageBreaks(), std::vector<int32_t>{10});
  EXPECT_TRUE(facts.count("pagebreak 10"));
  EXPECT_TRUE(facts.count("merge 1 1 1 4"));           // the title
  EXPECT_TRUE(facts.count("cell 1 1 text Quarterly report"));
  EXPECT_TRUE(facts.count("merge 3 3 1 2"));           // North
  EXPECT_TRUE(facts.count("border 3 1 2 1 2 1"));     // ruled on all four sides
  EXPECT_TRUE(facts.count("merge 8 8 2 3"));           // the total inside the band
  EXPECT_FALSE(facts.count("fill 8 2 0"));             // takes the band's fill
  EXPECT_TRUE(facts.count("border 9 1 0 0 0 5"));     // the line at the top of page 2
  EXPECT_TRUE(facts.count("border 11 1 0 0 0 6"));    // its own double bottom
  EXPECT_TRUE(facts.count("merge 11 11 1 4"));
  EXPECT_EQ(facts.count("cell 10 1 text Page two"), 0u);  // nothing in the gap row
}

TEST(LayoutFile, ManualPageBreakPrintsEachPageOnItsOwn) {
  sheetout::testing::TempDir dir;
  const std::string path = dir.File("pages.xls");
  Sheet s(500);
  AddReport(s);
  ASSERT_EQ(s.Finalize(), XLS_OK);
  ASSERT_EQ(XlsFinalizeWorkbook(s.job(), path.c_str()), XLS_OK) << JobLastError(s.job());
  const sheetout::testing::ProcessResult printed =
      sheetout::testing::RunOracle("layout_pages.py", {path});
  ASSERT_EQ(printed.exitCode, 0) << printed.output;
  // Both pages are a few centimetres tall: only the break puts page two on a sheet of its own.
  EXPECT_NE(printed.output.find("pages 2\n"), std::string::npos) << printed.output;
  const size_t second = printed.output.find("page 2:");
  ASSERT_NE(second, std::string::npos) << printed.output;
  EXPECT_LT(printed.output.find("Quarterly report"), second) << printed.output;
  EXPECT_LT(printed.output.find("Total 49"), second) << printed.output;
  EXPECT_GT(printed.output.find("Page two"), second) << printed.output;
}

TEST(LayoutFile, GridWiderThanTheFileFormatFailsTheSaveByName) {
  sheetout::testing::TempDir dir;
  const std::string path = dir.File("wide.xls");
  Sheet s(1);
  for (int32_t i = 0; i < 300; ++i) s.Add(Text(i * 10, 0, i * 10 + 10, 10, "x"));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(XlsFinalizeWorkbook(s.job(), path.c_str()), XLS_WRITE_FAILED);
  EXPECT_NE(JobLastError(s.job()).find("Report"), std::string::npos) << JobLastError(s.job());
}

namespace {

// A 2 x 2 24-bit bitmap file: file header, info header, two padded rows.
std::string TinyBmp() {
  std::string b;
  auto put16 = [&](uint32_t v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  b += "BM";
  put32(70), put32(0), put32(54);                  // file size, reserved, pixel offset
  put32(40), put32(2), put32(2), put16(1), put16(24);  // info header, width, height, planes, bits
  put32(0), put32(16), put32(2835), put32(2835), put32(0), put32(0);
  for (int row = 0; row < 2; ++row) b += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
  return b;
}

}  // namespace

TEST(LayoutFile, PicturesAreLoadedAndPlaced) {
  sheetout::testing::TempDir dir;
  const std::string bmp = dir.File("dot.BMP");  // the extension in any case
  sheetout::testing::WriteFileBytes(bmp, TinyBmp());
  Sheet s(100);
  s.Add(Text(1000, 1000, 3000, 2000, "under the picture"));
  TXlsImageObject image = Image(1000, 1000, 5000, 3000, bmp.c_str());
  s.Add(image);
  const int32_t status = s.Finalize();
  ASSERT_EQ(status, XLS_OK);
  ASSERT_EQ(s.ws().Images.Count(), 1);
  const TkpaImage* placed = s.ws().Images.Items(0);
  EXPECT_EQ(placed->Picture().Width(), 2);
  EXPECT_EQ(placed->Picture().Height(), 2);
  EXPECT_EQ((std::vector<int32_t>{placed->LeftCol, placed->TopRow, placed->RightCol,
                                  placed->BottomRow}),
            (std::vector<int32_t>{1, 1, 3, 3}));
  EXPECT_EQ(s.WithText("under the picture"), nullptr);
}
