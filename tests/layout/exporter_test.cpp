#include <gtest/gtest.h>

#include <cstring>

#include "layout/xlexporter.h"
#include "layout_support.h"
#include "model/kpaExcel.h"

using namespace sheetout;
using namespace sheetout::layout_testing;

namespace {

struct ExporterFixture : ::testing::Test {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TXlsExporter e{ws, 10, false};
};

std::vector<int64_t> Coords(const TXlsRect64& p) { return {p.x1, p.y1, p.x2, p.y2}; }

}  // namespace

TEST_F(ExporterFixture, LinesAreOrderedAndSlopingOnesRefused) {
  auto add = [&](TXlsLineObject l) { return e.AddLine(&l); };
  EXPECT_EQ(add(Line(5000, 9000, 5000, 1000)), XLS_OK);
  EXPECT_EQ(add(Line(900, 50, 100, 50)), XLS_OK);
  EXPECT_EQ(add(Line(70, 70, 70, 70)), XLS_OK);  // a point counts as horizontal
  EXPECT_EQ(add(Line(0, 0, 1000, 1000)), XLS_SLOPING_LINE);
  ASSERT_EQ(e.Lines.size(), 3u);
  EXPECT_EQ(Coords(e.Lines[0].Pos), (std::vector<int64_t>{5000, 1000, 5000, 9000}));
  EXPECT_EQ(e.Lines[0].Record.y1, 1000);
  EXPECT_EQ(Coords(e.Lines[1].Pos), (std::vector<int64_t>{100, 50, 900, 50}));
  EXPECT_EQ(e.PageCount, 1);  // the first object opened page 1
  // The sloping line entered nothing into the grid.
  EXPECT_EQ(e.Grid.Columns.Values(), (std::vector<int64_t>{0, 7, 10, 90, 500}));
}

TEST_F(ExporterFixture, RectanglesGiveFillsAndFrameLines) {
  const TXlsRectangleObject frameOnly = Rect(100, 200, 300, 400, 2, 0);
  e.AddRectangle(&frameOnly);
  ASSERT_EQ(e.Lines.size(), 4u);
  EXPECT_TRUE(e.Fills.empty());
  // Top, bottom, left, right, each with the frame's style, weight and colour.
  EXPECT_EQ(Coords(e.Lines[0].Pos), (std::vector<int64_t>{100, 200, 300, 200}));
  EXPECT_EQ(Coords(e.Lines[1].Pos), (std::vector<int64_t>{100, 400, 300, 400}));
  EXPECT_EQ(Coords(e.Lines[2].Pos), (std::vector<int64_t>{100, 200, 100, 400}));
  EXPECT_EQ(Coords(e.Lines[3].Pos), (std::vector<int64_t>{300, 200, 300, 400}));
  EXPECT_EQ(e.Lines[3].Record.lineStyle, 2);
  EXPECT_EQ(e.Lines[3].Record.lineColor, 0x123456u);

  const TXlsRectangleObject fillOnly = Rect(500, 600, 400, 700, 0, 1);  // reversed: kept
  e.AddRectangle(&fillOnly);
  EXPECT_EQ(e.Lines.size(), 4u);
  ASSERT_EQ(e.Fills.size(), 1u);
  EXPECT_EQ(Coords(e.Fills[0].Pos), (std::vector<int64_t>{500, 600, 400, 700}));

  TXlsExporter empty(ws, 10, false);
  const TXlsRectangleObject nothing = Rect(0, 0, 10, 10, 0, 0);
  empty.AddRectangle(&nothing);
  EXPECT_EQ(empty.PageCount, 1);
  EXPECT_TRUE(empty.Lines.empty() && empty.Fills.empty());
}

TEST_F(ExporterFixture, TextsKeepTheirOwnStringCopies) {
  char name[] = "Courier", text[] = "hello", format[] = "0.0";
  TXlsTextObject t = Text(1, 2, 3, 4, text);
  t.fontName = name;
  t.numberFormat = format;
  e.AddText(&t);
  TXlsTextObject bare = Text(1, 2, 3, 4, nullptr);
  e.AddText(&bare);
  TXlsTextObject blank = Text(1, 2, 3, 4, "");
  blank.fontName = blank.numberFormat = "";
  e.AddText(&blank);
  std::strcpy(name, "XXXXXXX");  // the host reuses its buffers at once
  std::strcpy(text, "XXXXX");
  std::strcpy(format, "XXX");
  ASSERT_EQ(e.Texts.size(), 3u);
  EXPECT_EQ(e.StyleOf(e.Texts[0]).FontName, "Courier");
  EXPECT_EQ(e.Texts[0].Text(), "hello");
  EXPECT_EQ(e.StyleOf(e.Texts[0]).NumberFormat, "0.0");
  EXPECT_FALSE(e.StyleOf(e.Texts[1]).FontName.has_value());
  EXPECT_FALSE(e.StyleOf(e.Texts[1]).NumberFormat.has_value());
  EXPECT_FALSE(e.Texts[1].Text().has_value());
  // Given but empty is not absent: an empty font name keeps the old name, no format is "0.00".
  EXPECT_EQ(e.StyleOf(e.Texts[2]).FontName, "");
  EXPECT_EQ(e.StyleOf(e.Texts[2]).NumberFormat, "");
  EXPECT_EQ(e.Texts[2].Text(), "");
  // Texts of equal formatting share one stored format; any difference makes another.
  TXlsTextObject again = Text(5, 6, 7, 8, "other");
  again.fontName = "Courier";
  again.numberFormat = "0.0";
  e.AddText(&again);
  again.borderWeight[3] = 0x100;  // only the low byte counts
  e.AddText(&again);
  again.italic = 1;
  e.AddText(&again);
  EXPECT_EQ(e.Texts[3].Style, e.Texts[0].Style);
  EXPECT_EQ(e.Texts[4].Style, e.Texts[0].Style);
  EXPECT_EQ(e.Texts[5].Style, 3u);
  EXPECT_EQ(e.TextStyles.Count(), 4);

  char path[] = "a.bmp";
  const TXlsImageObject image = Image(0, 0, 10, 10, path);
  e.AddImage(&image);
  std::strcpy(path, "b.jpg");
  EXPECT_EQ(e.Images.at(0).Path, "a.bmp");
  const TXlsImageObject noPath = Image(0, 0, 10, 10, nullptr);
  e.AddImage(&noPath);
  EXPECT_EQ(e.Images.at(1).Path, "");
}

TEST(Exporter, CellModeRefusesCellsOutsideTheFileFormat) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TXlsExporter cells(ws, 10, true), layout(ws, 10, false);
  struct Case { int32_t col, row; bool accepted; };
  const Case cases[] = {{0, 0, true},     {255, 65535, true}, {256, 0, false},
                        {0, 65536, false}, {-1, 0, false},     {0, -1, false}};
  for (const auto& c : cases) {
    const TXlsTextObject t = CellText(c.col, c.row, "x");
    TXlsImageObject i = Image(0, 0, 0, 0, "p.bmp");
    i.column = c.col, i.row = c.row;
    const int32_t expected = c.accepted ? XLS_OK : XLS_INVALID_ARGUMENT;
    EXPECT_EQ(cells.AddText(&t), expected) << c.col << "," << c.row;
    EXPECT_EQ(cells.AddImage(&i), expected) << c.col << "," << c.row;
    EXPECT_EQ(layout.AddText(&t), XLS_OK);  // the fields mean nothing in layout mode
  }
  EXPECT_EQ(cells.Texts.size(), 2u);
  EXPECT_EQ(cells.Images.size(), 2u);
  EXPECT_EQ(cells.PageCount, 1);
}

TEST_F(ExporterFixture, PagesStackBelowEachOther) {
  const TXlsTextObject t = Text(0, 100, 50, 254);
  e.AddText(&t);  // page 1 reaches down to 254, the boundary 25
  e.NewPage();
  EXPECT_EQ(e.PageOffset, 250);
  EXPECT_EQ(ws->PageBreaks(), std::vector<int32_t>{2});  // rows {0, 10, 25}: row 2 starts at 25
  e.NewPage();  // an empty page: the same break again, not duplicated, same offset
  EXPECT_EQ(e.PageOffset, 250);
  EXPECT_EQ(ws->PageBreaks(), std::vector<int32_t>{2});
  const TXlsLineObject l = Line(0, 30, 100, 30);
  e.AddLine(&l);
  EXPECT_EQ(e.Lines[0].Pos.y1, 280);
  EXPECT_EQ(e.Lines[0].Record.y1, 30);  // the record keeps the page's coordinates
  EXPECT_EQ(e.PageCount, 3);
}

TEST_F(ExporterFixture, PagesWithoutObjectsRecordNoBreak) {
  e.NewPage();
  e.NewPage();
  EXPECT_EQ(e.PageCount, 2);
  EXPECT_EQ(e.PageOffset, 0);
  EXPECT_TRUE(ws->PageBreaks().empty());
}

TEST(Exporter, OffsetsPassThirtyTwoBits) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TXlsExporter e(ws, 1, false);
  const TXlsTextObject t = Text(0, 0, 10, 2'000'000'000);
  for (int page = 0; page < 3; ++page) {
    e.NewPage();
    e.AddText(&t);
  }
  EXPECT_EQ(e.PageOffset, 4'000'000'000LL);
  EXPECT_EQ(e.Texts[2].Pos.y2, 6'000'000'000LL);
  EXPECT_EQ(e.Grid.Rows.Values(),
            (std::vector<int64_t>{0, 2'000'000'000LL, 4'000'000'000LL, 6'000'000'000LL}));
  EXPECT_EQ(ws->PageBreaks(), (std::vector<int32_t>{1, 2}));
}

TEST(Exporter, InitWorksheetSetsUpThePageAndOptions) {
  Sheet sheet(100, XLS_MODE_LAYOUT);
  ASSERT_EQ(XlsInitWorksheet(sheet.job(), "  Second ", 8, 75, 1, 100, 0), XLS_OK);
  const TkpaXLSWorksheet& ws = *JobWorkbook(sheet.job())->Sheet(1);
  EXPECT_EQ(ws.Name, "Second");
  EXPECT_EQ(ws.PageSetup.PaperSize, 8);
  EXPECT_EQ(ws.PageSetup.ScalePercent, 75);
  EXPECT_EQ(ws.PageSetup.Landscape, 1);
  EXPECT_EQ(ws.PageSetup.MarginLeft, 0.0);
  EXPECT_EQ(ws.PageSetup.MarginBottom, 0.0);
  EXPECT_EQ(ws.PageSetup.StartPageNumber, 1);
}
