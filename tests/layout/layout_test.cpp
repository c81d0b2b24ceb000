#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout_support.h"
#include "model/kpaExcel.h"

using namespace sheetout;
using namespace sheetout::layout_testing;

namespace {

// Left, top, right, bottom, with the last two inclusive. A missing range gives an empty list, so a
// comparison fails with a readable message instead of a crash.
std::vector<int32_t> RangeRect(const TkpaXLSRange* r) {
  if (!r) return {};
  return {r->Left, r->Top, r->Right, r->Bottom};
}

// The placeholder keeps a missing range apart from one with an empty text.
std::string TextOf(const TkpaXLSRange* r) { return r ? r->Value().Text : "<none>"; }

}  // namespace

TEST(Layout, FramedTextTakesTheFrameAsItsBorders) {
  Sheet s(100);
  s.Add(Text(1000, 500, 3000, 1000, "framed"));
  s.Add(Rect(1000, 500, 3000, 1000, 1, 0));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  const TkpaXLSWorksheet& ws = s.ws();
  ASSERT_EQ(ws.ColCount(), 2);  // boundaries {0, 10, 30}
  ASSERT_EQ(ws.RowCount(), 2);  // boundaries {0, 5, 10}
  EXPECT_EQ(ws.FindCol(1)->Width, 263);  // 2000 um
  EXPECT_EQ(ws.FindRow(0)->Height, 29);  // 500 um
  const TkpaXLSRange* text = s.At(1, 1);
  EXPECT_EQ(RangeRect(text), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(TextOf(text), "framed");
  for (TkpaXLSBorderEdge edge : {beLeft, beTop, beRight, beBottom}) {
    EXPECT_EQ(text->Style().Borders.Items(edge).LineStyle, 1) << int(edge);
    EXPECT_EQ(text->Style().Borders.Items(edge).Color, 0x123456u) << int(edge);
  }
  // Lines only make top and left borders, so the frame also marks the cells beyond, which
  // hold no range.
  EXPECT_EQ(s.Border(1, 2, beTop), 1);
  EXPECT_EQ(s.Border(2, 1, beLeft), 1);
  EXPECT_TRUE(s.BorderOnly(1, 2));
  EXPECT_TRUE(s.BorderOnly(2, 1));
  EXPECT_EQ(ws.RangeCount(), 1);
}

TEST(Layout, TextsSpanningSeveralCellsBecomeOneRange) {
  Sheet s(100);
  s.Add(Text(1000, 500, 3000, 1000, "a"));
  s.Add(Text(4000, 500, 6000, 1000, "b"));
  s.Add(Text(1000, 1200, 6000, 1500, "wide"));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.ws().ColCount(), 4);  // {0, 10, 30, 40, 60}
  EXPECT_EQ(s.ws().RowCount(), 4);  // {0, 5, 10, 12, 15}
  // x from 1000 to 6000 runs from boundary 10 to 60, which is columns 1 to 3; y from 1200 to 1500
  // is row 3. Any cell inside finds the same range.
  EXPECT_EQ(RangeRect(s.At(2, 3)), (std::vector<int32_t>{1, 3, 3, 3}));
  EXPECT_EQ(TextOf(s.At(1, 3)), "wide");
  EXPECT_EQ(RangeRect(s.At(3, 1)), (std::vector<int32_t>{3, 1, 3, 1}));
  for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(s.At(c, 2), nullptr) << c;  // the gap row
  EXPECT_EQ(s.ws().RangeCount(), 3);
}

TEST(Layout, EmptyWorksheetCreatesNothing) {
  for (int32_t mode : {XLS_MODE_LAYOUT, XLS_MODE_CELL}) {
    Sheet s(100, mode);
    // Pages without objects take no height and leave no break behind.
    s.NewPage();
    s.NewPage();
    EXPECT_EQ(s.Finalize(), XLS_OK);
    // Counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(s.ws().ColCount() + s.ws().RowCount() + s.ws().RangeCount(), 0);
    EXPECT_EQ(s.ws().Images.Count(), 0);
    EXPECT_TRUE(s.ws().PageBreaks().empty());
  }
}

// Page 2 starts at boundary 10, the top of row 1. A line exactly there becomes the bottom border
// of row 0, so it ends up before the page break, while a line further down the page stays a top
// border.
TEST(Layout, LineAtAPageStartStaysOnThePageAbove) {
  Sheet s(100);
  s.Add(Text(2000, 0, 3000, 1000));  // page 1 ends at boundary 10
  s.NewPage();
  s.Add(Line(0, 0, 2000, 0));     // the top of page 2: row 1
  s.Add(Line(0, 500, 2000, 500));  // inside page 2
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.ws().PageBreaks(), std::vector<int32_t>{1});
  EXPECT_EQ(s.Border(0, 0, beBottom), 1);
  EXPECT_EQ(s.Border(1, 0, beBottom), 0);  // the text beside it is not spanned by the line
  // The line is moved, not doubled: the first row of page 2 has no trace of it.
  EXPECT_EQ(s.Border(0, 1, beTop), 0);
  EXPECT_EQ(s.Border(0, 2, beTop), 1);  // boundary 15
}

TEST(Layout, TextAtTheTopOfTheLastPageTakesNoTopLine) {
  // The same text and line at the top of three pages: only on the last page is the line
  // left to the page above.
  Sheet s(100);
  for (int page = 0; page < 3; ++page) {
    // Called before the first text too, so the sheet opens with an empty page. That page adds no
    // row, and the three texts still land in rows 0, 1 and 2.
    s.NewPage();
    s.Add(Text(0, 0, 1000, 1000, "p"));
    s.Add(Line(0, 0, 1000, 0));
  }
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.Border(0, 0, beTop), 1);
  EXPECT_EQ(s.Border(0, 1, beTop), 1);
  // The text of the last page starts at the page start, where the line has gone to the row above,
  // so its own top stays open. The text of page 2 in row 1 does keep its top line.
  EXPECT_EQ(s.Border(0, 2, beTop), 0);
  EXPECT_EQ(s.Border(0, 2, beBottom), 0);
  EXPECT_EQ(s.Border(0, 1, beBottom), 1);  // the line at the top of page 3

  // With a single page the first page is also the last, so the same rule leaves its text without a
  // top line.
  Sheet single(100);
  single.Add(Text(0, 0, 1000, 1000, "p"));
  single.Add(Line(0, 0, 1000, 0));
  ASSERT_EQ(single.Finalize(), XLS_OK);
  EXPECT_EQ(single.Border(0, 0, beTop), 0);
}

TEST(Layout, TextBordersFromOwnStylesAndEdgeLines) {
  // A text from (1000, 1000) to (3000, 2000) at resolution 100 and lines around it.
  struct Case {
    const char* what;
    int32_t ownLeft;
    std::vector<TXlsLineObject> lines;
    uint8_t left, top, right, bottom;
    uint32_t leftColor;
  };
  const uint32_t own = 0xAA, line = 0x0000FF;
  // A line counts for an edge only if it lies on the same boundary and covers the whole edge. From
  // y 1200 to 2500 it misses the first 200 of an edge from 1000 to 2000 and gives nothing. The
  // comparison uses rounded boundaries: x 1040 is 10.4 steps, which rounds to 10, the left edge of
  // the text. A style of the text's own beats any line, and among lines the last one decides, even
  // when its style is 0.
  const std::vector<Case> cases = {
      {"line on the left edge", 0, {Line(1000, 500, 1000, 2500)}, 1, 0, 0, 0, line},
      {"line shorter than the text", 0, {Line(1000, 1200, 1000, 2500)}, 0, 0, 0, 0, own},
      {"own style wins", 2, {Line(1000, 500, 1000, 2500)}, 2, 0, 0, 0, own},
      {"right edge, exactly the height", 0, {Line(3000, 1000, 3000, 2000)}, 0, 0, 1, 0, own},
      {"top edge spanning", 0, {Line(500, 1000, 3500, 1000)}, 0, 1, 0, 0, own},
      {"top edge too short", 0, {Line(1500, 1000, 3500, 1000)}, 0, 0, 0, 0, own},
      {"bottom edge", 0, {Line(1000, 2000, 3000, 2000, 5)}, 0, 0, 0, 5, own},
      {"within half a unit", 0, {Line(1040, 900, 1040, 2000)}, 1, 0, 0, 0, line},
      {"a later line replaces", 0,
       {Line(1000, 0, 1000, 3000, 1), Line(1000, 1000, 1000, 2000, 6)}, 6, 0, 0, 0, line},
      {"a later line of style 0 leaves none", 0,
       {Line(1000, 0, 1000, 3000, 1), Line(1000, 1000, 1000, 2000, 0)}, 0, 0, 0, 0, own},
      {"a line that only sits inside", 0, {Line(2000, 1000, 2000, 2000)}, 0, 0, 0, 0, own},
  };
  for (const Case& c : cases) {
    Sheet s(100);
    TXlsTextObject t = Text(1000, 1000, 3000, 2000);
    t.borderStyle[0] = c.ownLeft;
    // Colour and weight are set even where the own style is 0. If they come back unchanged, no
    // line has written to the left border.
    t.borderColor[0] = own;
    t.borderWeight[0] = 3;
    s.Add(t);
    for (const TXlsLineObject& l : c.lines) s.Add(l);
    ASSERT_EQ(s.Finalize(), XLS_OK);
    // Looked up by its text because the lines of each case add boundaries and so shift the cell
    // indexes.
    const TkpaXLSRange* r = s.WithText("t");
    ASSERT_NE(r, nullptr) << c.what;
    const TkpaXLSBorders& b = r->Style().Borders;
    EXPECT_EQ(b.Items(beLeft).LineStyle, c.left) << c.what;
    EXPECT_EQ(b.Items(beTop).LineStyle, c.top) << c.what;
    EXPECT_EQ(b.Items(beRight).LineStyle, c.right) << c.what;
    EXPECT_EQ(b.Items(beBottom).LineStyle, c.bottom) << c.what;
    EXPECT_EQ(b.Items(beLeft).Color, c.leftColor) << c.what;
    // The expected colour also tells where the weight comes from: 2 is the default of Line, 3 was
    // set on the text above.
    EXPECT_EQ(b.Items(beLeft).Weight, c.leftColor == line ? 2 : 3) << c.what;
  }
}

TEST(Layout, TextsOfARowTakeEachTheLineOnTheirEdge) {
  // Two rows of texts on one boundary (y = 1000) that holds three lines: neighbours find the
  // same line there or another one, and a line of style 0 draws nothing.
  Sheet s(100);
  struct Placed {
    const char* text;
    int32_t x1, y1, x2, y2;
    uint8_t top, bottom;
  };
  const Placed texts[] = {
      {"a", 0, 0, 1000, 1000, 0, 0},        // under the later line of style 0
      {"b", 1000, 0, 2000, 1000, 0, 2},     // the first line
      {"c", 2000, 0, 2500, 1000, 0, 5},     // the third line ...
      {"d", 2500, 0, 3000, 1000, 0, 5},     // ... again
      {"e", 3000, 0, 4000, 1000, 0, 0},     // no line
      {"f", 0, 1000, 1000, 2000, 0, 0},     // the rows below
      {"g", 1000, 1000, 2000, 2000, 2, 0},
      {"h", 2000, 1000, 3000, 2000, 5, 0},
  };
  for (const Placed& p : texts) {
    TXlsTextObject t = Text(p.x1, p.y1, p.x2, p.y2, p.text);
    t.fillPattern = 3, t.fillColor = 0x112233, t.fillBackColor = 0x445566;
    s.Add(t);
  }
  s.Add(Line(0, 1000, 2000, 1000, 2, 1, 0x22));
  s.Add(Line(0, 1000, 1000, 1000, 0));
  s.Add(Line(2000, 1000, 3000, 1000, 5, 1, 0x55));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  for (const Placed& p : texts) {
    const TkpaXLSRange* r = s.WithText(p.text);
    ASSERT_NE(r, nullptr) << p.text;
    const TkpaXLSStyle& style = r->Style();
    EXPECT_EQ(style.Borders.Items(beTop).LineStyle, p.top) << p.text;
    EXPECT_EQ(style.Borders.Items(beBottom).LineStyle, p.bottom) << p.text;
    const uint8_t drawn = std::max(p.top, p.bottom);
    const uint32_t color = drawn == 2 ? 0x22 : drawn == 5 ? 0x55 : 0;
    EXPECT_EQ(style.Borders.Items(p.top ? beTop : beBottom).Color, color) << p.text;
    EXPECT_EQ(style.FillPattern, 3) << p.text;
    EXPECT_EQ(style.FillColor, 0x112233u) << p.text;
    EXPECT_EQ(style.FillBackColor, 0x445566u) << p.text;
  }
}

TEST(Layout, BordersOfLinesOnCells) {
  Sheet s(100);
  s.Add(Line(0, 1000, 3000, 1000, 1));
  s.Add(Line(1000, 1000, 2000, 1000, 0));  // style 0 clears the edge it lies on
  s.Add(Line(1000, 0, 1000, 2000, 7, 1, 0xFF));
  s.Add(Line(3000, 0, 3000, 1000, 1));  // on the last column boundary
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.Border(0, 1, beTop), 1);
  EXPECT_EQ(s.Border(1, 1, beTop), 0);
  EXPECT_EQ(s.Border(2, 1, beTop), 1);
  EXPECT_EQ(s.Border(1, 0, beLeft), 7);
  EXPECT_EQ(s.Border(1, 1, beLeft), 7);
  EXPECT_EQ(s.Border(3, 0, beLeft), 1);  // beyond the laid-out columns
  EXPECT_EQ(s.ws().ColCount(), 3);
  // Borders meet on one cell, which no range holds.
  EXPECT_EQ(s.ws().RangeCount(), 0);
  ASSERT_TRUE(s.BorderOnly(1, 1));
  EXPECT_EQ(s.PieceAt(1, 1)->Range->Style().Borders.Items(beLeft).Color, 0xFFu);
}

TEST(Layout, LaterOverlappingTextReplacesTheEarlierOne) {
  // Columns {0, 10, 20, 30, 40}, rows {0, 10, 15, 20, 25}. The first text takes columns 1 and 2 in
  // rows 1 and 2, the second columns 2 and 3 in rows 2 and 3, so they share only cell (2, 2). That
  // one cell is enough to remove the whole first range.
  Sheet s(100);
  TXlsTextObject first = Text(1000, 1000, 3000, 2000, "first");
  first.fillPattern = 1;
  first.borderStyle[1] = 2;
  s.Add(first);
  s.Add(Text(2000, 1500, 4000, 2500, "second"));
  s.Add(Line(0, 1000, 4000, 1000));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(TextOf(s.At(2, 2)), "second");
  EXPECT_EQ(RangeRect(s.At(3, 3)), (std::vector<int32_t>{2, 2, 3, 3}));
  // The first text is gone with its fill and borders, and with the line's cells it covered.
  for (auto [c, r] : {std::pair{1, 1}, {2, 1}, {1, 2}}) EXPECT_EQ(s.At(c, r), nullptr);
  EXPECT_EQ(s.Border(0, 1, beTop), 1);  // outside both texts
  EXPECT_EQ(s.Border(3, 1, beTop), 1);

  // The same area twice: one range, the later settings win.
  Sheet same(100);
  TXlsTextObject a = Text(1000, 1000, 3000, 2000, "a");
  a.fillPattern = 3;
  same.Add(a);
  TXlsTextObject b = Text(1000, 1000, 3000, 2000, "b");
  b.horzAlign = 3;
  same.Add(b);
  ASSERT_EQ(same.Finalize(), XLS_OK);
  // An equal area reuses the existing range, where a partial overlap throws it away. This is why
  // settings of the earlier text can survive here.
  ASSERT_EQ(same.ws().RangeCount(), 1);
  EXPECT_EQ(TextOf(same.At(1, 1)), "b");
  EXPECT_EQ(same.At(1, 1)->Style().HorzAlign, 3);
  EXPECT_EQ(same.At(1, 1)->Style().FillPattern, 3);  // no fill of its own: the old one stays
}

TEST(Layout, TextTakesTheFillOfTheLastRectangleContainingIt) {
  struct Case {
    const char* what;
    TXlsTextObject text;
    uint8_t pattern;
    uint32_t color;
  };
  TXlsTextObject ownFill = Text(2000, 2000, 3000, 3000);
  ownFill.fillPattern = 4, ownFill.fillColor = 0x44;
  // The test for containment uses the exact coordinates, not the grid: y 999 rounds to boundary 10
  // just as 1000 does, yet that text gets no fill. It also shows that a text range is left out
  // when rectangles fill their cells. The text on the edges fits only the first rectangle, as the
  // second one is smaller.
  const Case cases[] = {
      {"inside", Text(2000, 2000, 3000, 3000), 2, 0x22},
      {"on the edges", Text(1000, 1000, 5000, 5000), 1, 0x11},
      {"one micrometre out", Text(2000, 999, 3000, 3000), 0, 0},
      {"own fill first", ownFill, 4, 0x44},
      {"reversed rectangle contains nothing", Text(7000, 7000, 8000, 8000), 0, 0},
  };
  for (const Case& c : cases) {
    Sheet s(100);
    s.Add(Rect(1000, 1000, 5000, 5000, 0, 1, 0x11));
    s.Add(Rect(1500, 1500, 4000, 4000, 0, 2, 0x22));  // later: wins where both contain
    // The last text case lies between its corners, at 7000 to 8000, and still counts as outside.
    s.Add(Rect(9000, 9000, 6000, 6000, 0, 3, 0x33));  // reversed
    s.Add(c.text);
    ASSERT_EQ(s.Finalize(), XLS_OK);
    const TkpaXLSRange* t = s.WithText("t");
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->Style().FillPattern, c.pattern) << c.what;
    EXPECT_EQ(t->Style().FillColor, c.color) << c.what;
  }
}

TEST(Layout, RectangleFillsCellByCell) {
  Sheet s(100);
  s.Add(Rect(0, 0, 2000, 2000, 0, 1, 0x11));
  s.Add(Rect(1000, 1000, 3000, 3000, 0, 2, 0x22));
  s.Add(Rect(3000, 0, 2000, 1000, 0, 3, 0x33));  // reversed: no cell
  ASSERT_EQ(s.Finalize(), XLS_OK);
  // The first rectangle covers columns and rows 0 to 1, the second 1 to 2. They meet in cell (1,
  // 1), where the later pattern 2 wins. Cell (2, 0) would belong to the reversed rectangle and
  // stays empty.
  const uint8_t expected[3][3] = {{1, 1, 0}, {1, 2, 2}, {0, 2, 2}};  // [row][col]
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      const TkpaXLSRange* range = s.At(c, r);
      EXPECT_EQ(range ? range->Style().FillPattern : 0, expected[r][c]) << c << "," << r;
      // Unlike a text, a filled area is not merged: each filled cell has a range of its own.
      if (range) EXPECT_EQ(RangeRect(range), (std::vector<int32_t>{c, r, c, r}));
    }
  EXPECT_EQ(s.At(1, 1)->Style().FillBackColor, 0xFFFFFFu);
}

TEST(Layout, TextFormatting) {
  Sheet s(100);
  // The line break comes out as a single "\n".
  TXlsTextObject t = Text(0, 0, 1000, 1000, "a\r\nb");
  t.vertAlign = 0x101;  // low bytes only
  t.horzAlign = 2;
  // Cut after 31 characters, the longest font name an Excel file holds, which is just behind
  // "than".
  t.fontName = "A font name that is longer than thirty-one characters";
  t.fontSize = 14;
  // Only the low byte is kept: 0x1CC becomes 0xCC.
  t.fontCharset = 0x1CC;
  // Any value other than 0 switches the style on, so 7 underlines just as 1 would.
  t.bold = 1, t.underline = 7;
  t.fontColor = 0x0000FF;
  t.wordWrap = 0x100;  // low byte 0: no wrap
  s.Add(t);
  TXlsTextObject plain = Text(2000, 0, 3000, 1000, "");
  plain.fontName = "";
  plain.italic = 1, plain.strikeOut = 1;
  plain.wordWrap = 1;
  s.Add(plain);
  ASSERT_EQ(s.Finalize(), XLS_OK);
  const TkpaXLSRange* r = s.At(0, 0);
  EXPECT_EQ(r->Style().VertAlign, 1);
  EXPECT_EQ(r->Style().HorzAlign, 2);
  EXPECT_EQ(r->Style().Font.Name, "A font name that is longer than");
  EXPECT_EQ(r->Style().Font.Size, 14);
  EXPECT_EQ(r->Style().Font.Charset, 0xCC);
  EXPECT_EQ(r->Style().Font.Style, fsBold | fsUnderline);
  EXPECT_EQ(r->Style().Font.Color, 0x0000FFu);
  EXPECT_EQ(r->Style().WrapText, 0);
  EXPECT_EQ(r->Value().Text, "a\nb");
  const TkpaXLSRange* p = s.At(2, 0);
  EXPECT_EQ(p->Style().Font.Name, "Arial");  // an empty name keeps the default
  EXPECT_EQ(p->Style().Font.Style, fsItalic | fsStrikeOut);
  EXPECT_EQ(p->Style().WrapText, 1);
  EXPECT_EQ(p->Value().Text, " ");  // every text range carries a value
  EXPECT_TRUE(p->Style().NumberFormat.empty());
}

// Up to 90 the angle is its own code. Above 270 the code is 90 plus what is missing to 360: -10 is
// 350, so 90 + 10 = 100. Negative angles must be brought into 0 to 359 first: INT32_MIN leaves a
// remainder of -128, which is 232 and maps to 180, while INT32_MAX leaves 127 and maps to 90.
TEST(Layout, RotationMapping) {
  // Angles modulo 360; between 90 and 270 the nearest of upwards (90) and downwards (180).
  const std::pair<int32_t, uint8_t> cases[] = {
      {0, 0},     {45, 45},   {90, 90},   {91, 90},    {180, 90},  {181, 180},
      {195, 180}, {200, 180}, {269, 180}, {270, 180},  {359, 91},  {360, 0},
      {450, 90},  {-90, 180}, {-10, 100}, {-1, 91},    {INT32_MIN, 180}, {INT32_MAX, 90}};
  Sheet s(100);
  int32_t x = 0;
  for (auto [degrees, code] : cases) {
    // The texts stand side by side without gaps, so the column index equals the index of the case.
    TXlsTextObject t = Text(x, 0, x + 1000, 1000);
    t.rotation = degrees;
    s.Add(t);
    x += 1000;
  }
  ASSERT_EQ(s.Finalize(), XLS_OK);
  int32_t col = 0;
  for (auto [degrees, code] : cases) EXPECT_EQ(s.At(col++, 0)->Style().Rotation, code) << degrees;
}

TEST(Layout, EmptyAndReversedAreasTakeTheirCells) {
  Sheet s(100);
  s.Add(Text(1000, 1000, 1000, 2000, "no width"));
  s.Add(Text(4000, 3000, 2000, 1000, "reversed"));
  s.Add(Text(5000, 1000, 6000, 1000, "no height"));
  s.Add(Image(7000, 1000, 7000, 1000, "/nonexistent/point.bmp"));
  // The missing picture only shows in the status. The layout is still completed, and the picture
  // keeps its place, as the checks below show.
  EXPECT_EQ(s.Finalize(), XLS_PICTURE_FAILED);
  // Columns {0, 10, 20, 40, 50, 60, 70}, rows {0, 10, 20, 30}.
  EXPECT_EQ(RangeRect(s.At(1, 1)), (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(TextOf(s.At(1, 1)), "no width");
  EXPECT_EQ(RangeRect(s.At(2, 1)), (std::vector<int32_t>{2, 1, 2, 2}));
  EXPECT_EQ(TextOf(s.At(2, 1)), "reversed");
  EXPECT_EQ(RangeRect(s.At(4, 1)), (std::vector<int32_t>{4, 1, 4, 1}));
  // RightCol and BottomRow name the cell after the last one covered, unlike the edges of a range.
  // The point at boundary 70 thus takes just cell (6, 1), past the last column with a size.
  const TkpaImage* image = s.ws().Images.Items(0);
  EXPECT_EQ((std::vector<int32_t>{image->LeftCol, image->TopRow, image->RightCol,
                                  image->BottomRow}),
            (std::vector<int32_t>{6, 1, 7, 2}));
}

TEST(Layout, PicturesClearTheRangesUnderThem) {
  Sheet s(100);
  s.Add(Text(1000, 1000, 3000, 2000, "covered"));
  s.Add(Text(4000, 1000, 5000, 2000, "kept"));
  s.Add(Line(0, 1500, 6000, 1500));
  s.Add(Image(500, 500, 3500, 2500, "/nonexistent/cover.bmp"));
  s.Add(Image(4000, 1000, 5000, 2000, "picture.unknownext"));  // exactly the text's area
  EXPECT_EQ(s.Finalize(), XLS_PICTURE_FAILED);
  // Columns {0, 5, 10, 30, 35, 40, 50, 60}, rows {0, 5, 10, 15, 20, 25}.
  EXPECT_EQ(TextOf(s.At(5, 2)), "kept");
  // The picture's empty range stays in place of what it cleared.
  EXPECT_EQ(RangeRect(s.At(2, 2)), (std::vector<int32_t>{1, 1, 3, 4}));
  EXPECT_TRUE(s.At(2, 2)->Value().IsEmpty());
  EXPECT_EQ(s.WithText("covered"), nullptr);
  EXPECT_TRUE(s.BorderOnly(0, 3));  // line left of it
  EXPECT_EQ(s.Border(4, 3, beTop), 1);
  ASSERT_EQ(s.ws().Images.Count(), 2);
  const TkpaImage* cover = s.ws().Images.Items(0);
  EXPECT_EQ((std::vector<int32_t>{cover->LeftCol, cover->TopRow, cover->RightCol,
                                  cover->BottomRow}),
            (std::vector<int32_t>{1, 1, 4, 5}));
  EXPECT_TRUE(cover->Picture().Empty());
  EXPECT_EQ(cover->BorderStyle, 5);
  EXPECT_EQ(cover->BorderWeight, 1);
  EXPECT_EQ(cover->BorderColor, 0x00FF00u);
  EXPECT_TRUE(cover->OwnsPicture);
}

TEST(Layout, CellModeWritesADataTable) {
  Sheet s(100, XLS_MODE_CELL);
  TXlsTextObject formatted = CellText(1, 0, "1.234,5");
  formatted.numberFormat = "#,##0.00";
  formatted.fontName = "Courier";
  formatted.horzAlign = 3;
  formatted.wordWrap = 1;
  // A text without a number format gets "0.00" once it is read as a number. Here the comma is the
  // decimal separator and the point groups thousands, so "1.234,5" is 1234.5.
  const TXlsTextObject texts[] = {CellText(0, 0, "1.234,5"), formatted, CellText(2, 0, "abc"),
                                  CellText(3, 0, ""), CellText(4, 0, "=1+2"),
                                  CellText(0, 1, "1,5")};
  for (const auto& t : texts) ASSERT_EQ(s.Add(t), XLS_OK);
  // Lines and rectangles may be added in cell mode but leave nothing in the worksheet.
  s.Add(Line(0, 0, 5000, 0));
  s.Add(Rect(0, 0, 5000, 5000, 1, 1));
  TXlsImageObject image = Image(0, 0, 9000, 9000, "/nonexistent/cell.bmp");
  // Column and row decide the place; the area of 9000 by 9000 is ignored and the picture takes a
  // single cell.
  image.column = 7, image.row = 3;
  s.Add(image);
  EXPECT_EQ(s.Finalize(), XLS_PICTURE_FAILED);
  const TkpaXLSWorksheet& ws = s.ws();
  EXPECT_EQ(ws.ColCount() + ws.RowCount(), 0);  // no sizes, lines or fills in cell mode
  // One range for each of the six texts and one for the picture.
  EXPECT_EQ(ws.RangeCount(), 6 + 1);
  const TkpaXLSRange* number = s.At(0, 0);
  EXPECT_EQ(number->GetCellKind(), ckNumber);
  EXPECT_EQ(number->Value().Number, 1234.5);
  EXPECT_EQ(number->Style().NumberFormat, "0.00");
  EXPECT_EQ(s.At(1, 0)->Style().NumberFormat, "#,##0.00");
  EXPECT_EQ(s.At(1, 0)->Style().Font.Name, "Arial");  // formatting is not taken in cell mode
  EXPECT_EQ(s.At(1, 0)->Style().HorzAlign, 0);
  // Wrapping is still taken over, unlike font and alignment.
  EXPECT_EQ(s.At(1, 0)->Style().WrapText, 1);
  EXPECT_EQ(s.At(2, 0)->GetCellKind(), ckText);
  EXPECT_TRUE(s.At(2, 0)->Style().NumberFormat.empty());
  EXPECT_EQ(s.At(3, 0)->Value().Text, " ");
  EXPECT_EQ(s.At(4, 0)->Value().Text, "=1+2");  // never a formula
  EXPECT_EQ(s.At(4, 0)->GetCellKind(), ckText);
  EXPECT_EQ(s.At(0, 1)->Value().Number, 1.5);
  const TkpaImage* placed = ws.Images.Items(0);
  EXPECT_EQ((std::vector<int32_t>{placed->LeftCol, placed->TopRow, placed->RightCol,
                                  placed->BottomRow}),
            (std::vector<int32_t>{7, 3, 8, 4}));
  EXPECT_EQ(RangeRect(s.At(7, 3)), (std::vector<int32_t>{7, 3, 7, 3}));
}

TEST(Layout, CellModeUsesTheWorksheetSeparators) {
  Sheet s(100, XLS_MODE_CELL);
  // The worksheet has already been started by the constructor, so separators set between that and
  // Finalize still apply to its texts.
  ASSERT_EQ(XlsSetOptionString(s.job(), XLS_OPTION_DECIMAL_SEPARATOR, "."), XLS_OK);
  ASSERT_EQ(XlsSetOptionString(s.job(), XLS_OPTION_THOUSAND_SEPARATOR, ","), XLS_OK);
  s.Add(CellText(0, 0, "1,234.5"));
  s.Add(CellText(0, 1, "1.234,5"));  // a group of one digit: no number
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.At(0, 0)->Value().Number, 1234.5);
  EXPECT_EQ(s.At(0, 1)->GetCellKind(), ckText);

  Sheet none(100, XLS_MODE_CELL);
  XlsSetOptionString(none.job(), XLS_OPTION_DECIMAL_SEPARATOR, "");
  XlsSetOptionString(none.job(), XLS_OPTION_THOUSAND_SEPARATOR, "..");
  none.Add(CellText(0, 0, "1,5"));
  none.Add(CellText(0, 1, "1.5"));
  ASSERT_EQ(none.Finalize(), XLS_OK);
  // With these settings the comma no longer makes a number, and the point is read as the decimal
  // separator: "1.5" is 1.5, not 15.
  EXPECT_EQ(none.At(0, 0)->GetCellKind(), ckText);
  EXPECT_EQ(none.At(0, 1)->Value().Number, 1.5);
}

TEST(Layout, CellModeTextsFormattedAsTextStayTexts) {
  Sheet s(100, XLS_MODE_CELL);
  TXlsTextObject asText = CellText(0, 0, "42");
  // "@" is Excel's format for text, and it keeps a cell from being read as a number even when its
  // content would pass as one.
  asText.numberFormat = "@";
  s.Add(asText);
  TXlsTextObject grouped = CellText(0, 1, "1.234,5");
  // Format codes are written with the comma for groups and the point for decimals, whatever
  // separators the texts use. The format does not change how "1.234,5" is read.
  grouped.numberFormat = "#,##0.0";
  s.Add(grouped);
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.At(0, 0)->GetCellKind(), ckText);
  EXPECT_EQ(s.At(0, 0)->Value().Text, "42");
  EXPECT_EQ(s.At(0, 1)->Value().Number, 1234.5);
  EXPECT_EQ(s.At(0, 1)->Style().NumberFormat, "#,##0.0");
}

// A gap the file cannot hold in one row or column becomes several equal ones: 250 mm is two
// rows of 125 mm, 1.2 m three columns of 40 cm; the objects and the page break keep their
// places.
TEST(Layout, OversizedRowsAndColumnsAreSplit) {
  Sheet s(100);
  s.Add(Text(0, 0, 1'200'000, 250'000, "big"));
  s.Add(Line(0, 250'000, 1'200'000, 250'000));
  s.NewPage();
  s.Add(Text(0, 0, 1'200'000, 10'000, "page 2"));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  // Both pieces in each direction belong to the same text: three columns and two rows, still one
  // range.
  EXPECT_EQ(RangeRect(s.WithText("big")), (std::vector<int32_t>{0, 0, 2, 1}));
  EXPECT_EQ(RangeRect(s.WithText("page 2")), (std::vector<int32_t>{0, 2, 2, 2}));
  // Splitting page 1 moves the start of page 2 from row 1 to row 2, and the break has to follow.
  EXPECT_EQ(s.ws().PageBreaks(), std::vector<int32_t>{2});
  EXPECT_EQ(s.Border(1, 1, beBottom), 1);  // the line at the page start, on page 1
  // The expected sizes go through the same conversions as the layout, here for one half of 250 mm;
  // the comparison with kMaxHeight below shows that a half really fits.
  const int32_t rowTwips = TkpaXLSRow::TwipsOfInches(TXlsGrid::RowInches(125'000));
  EXPECT_EQ(s.ws().FindRow(0)->Height, rowTwips);
  EXPECT_EQ(s.ws().FindRow(1)->Height, rowTwips);
  EXPECT_LE(rowTwips, TkpaXLSRow::kMaxHeight);
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_EQ(s.ws().FindCol(c)->Width, TkpaXLSCol::UnitsOfInches(TXlsGrid::ColumnInches(400'000)));
  EXPECT_EQ(s.ws().ColCount(), 3);

  // Just within the limits nothing is split: 140 mm high, 49 cm wide.
  Sheet fits(100);
  fits.Add(Text(0, 0, 490'000, 140'000, "fits"));
  ASSERT_EQ(fits.Finalize(), XLS_OK);
  EXPECT_EQ(fits.ws().ColCount(), 1);
  EXPECT_EQ(fits.ws().RowCount(), 1);
  // In twips, which is 408.9 points and close to the limit of about 409 points for a row in Excel.
  // A plain conversion of 140 mm would give 7937.
  EXPECT_EQ(fits.ws().FindRow(0)->Height, 8178);
}

TEST(Layout, LayoutModeNumbersStayTexts) {
  Sheet s(100);
  s.Add(Text(0, 0, 1000, 1000, "42"));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  // Only cell mode turns texts into numbers; on a laid-out page "42" has to appear as it was
  // written.
  EXPECT_EQ(s.At(0, 0)->GetCellKind(), ckText);
  EXPECT_EQ(s.At(0, 0)->Value().Text, "42");
}

TEST(Layout, GridsBeyondTheFileFormatStillLayOut) {
  // 300 columns: more than a worksheet of the file format holds. The model is built; the
  // writer refuses to save it.
  Sheet s(1);
  // At resolution 1 each text is 10 steps wide and gives one column.
  for (int32_t i = 0; i < 300; ++i) s.Add(Text(i * 10, 0, i * 10 + 10, 10, "x"));
  s.Add(Line(0, 5, 3000, 5));
  // Close to the largest 32-bit coordinate, 2,147,483,647. It shares column 0 with the first "x"
  // and comes later, so it replaces that text.
  s.Add(Text(0, 0, 10, 2'000'000'000, "tall"));  // 2 km: split into rows the file holds
  ASSERT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(s.ws().ColCount(), 300);
  // With at most about 140 mm in a row, 2 km need some 14,286 rows. That is well within the 65,536
  // rows of the file format, so only the columns are too many.
  EXPECT_GT(s.ws().RowCount(), 14000);
  EXPECT_LE(s.ws().RowCount(), 65536);
  EXPECT_EQ(TextOf(s.At(299, 0)), "x");
  // The rows made by splitting all belong to the one tall range, down to the last row.
  EXPECT_EQ(RangeRect(s.At(0, 1)), (std::vector<int32_t>{0, 0, 0, s.ws().RowCount() - 1}));
}

TEST(Layout, PageBreaksStayAtThePageStartWhenLaterPagesReachAbove) {
  // Page 2 holds a text that starts above its top edge: its boundary comes before the page
  // start in the row list, and the break must still fall where page 2 begins.
  Sheet s(100);
  s.Add(Text(0, 0, 1000, 1000, "page 1"));
  s.NewPage();  // page 2 starts at boundary 10, which is row 1 for now
  // 500 above the page start at boundary 10 is boundary 5, inside page 1. The new boundary turns
  // the page start from row 1 into row 2, so a break kept as the row index 1 would cut page 1 in
  // half.
  s.Add(Text(2000, -500, 3000, 500, "reaches up"));
  s.Add(Line(0, 0, 1000, 0));
  ASSERT_EQ(s.Finalize(), XLS_OK);
  // Rows {0, 5, 10, 15}: page 2 starts with row 2.
  EXPECT_EQ(s.ws().PageBreaks(), std::vector<int32_t>{2});
  // The text of page 1 now covers rows 0 and 1, so its bottom edge is where the line at the page
  // start belongs.
  EXPECT_EQ(s.Border(0, 1, beBottom), 1);  // the line at the top of page 2
  EXPECT_EQ(s.Border(0, 2, beTop), 0);
}
