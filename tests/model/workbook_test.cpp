/*
 * Checks the workbook model through its public calls: sheet naming, unit conversions, row, column
 * and page-break records, page defaults, picture ownership and the memory cost of many small
 * sheets. The naming, record and picture tests build a workbook on the stack, change a worksheet
 * and read its fields back. The size test expects 96 pixels per inch and a character width of 7
 * pixels. The last test goes through the exported job functions, in the order open, then init, add
 * text and finalize per sheet, then close.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "exports/main.h"
#include "model/kpaExcel.h"
#include "platform/block_pool.h"
#include "platform/screen.h"
#include "sheetout.h"

using namespace sheetout;

TEST(Workbook, DefaultSheetNamesSkipTakenNamesIgnoringCase) {
  TkpaXLSWorkbook wb;
  EXPECT_EQ(wb.AddWorksheet()->Name, "Sheet1");
  EXPECT_EQ(wb.AddWorksheet()->Name, "Sheet2");

  TkpaXLSWorkbook renamed;
  renamed.AddWorksheet()->SetName("SHEET2");
  // Sheet1 is free again after the rename, yet the result is Sheet3: with one sheet present the
  // next candidate is Sheet2, which SHEET2 blocks.
  EXPECT_EQ(renamed.AddWorksheet()->Name, "Sheet3");
  EXPECT_EQ(renamed.Sheet(1)->GetIndex(), 1);
  EXPECT_EQ(renamed.IndexOfSheet("SHEET2"), 0);
  EXPECT_EQ(renamed.IndexOfSheet("sheet2"), -1);  // exact match only
}

TEST(Workbook, SheetNamesAreCutAt31Utf16UnitsThenTrimmed) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  struct Case { std::string in, out; };
  const Case cases[] = {
      {std::string(40, 'a'), std::string(31, 'a')},
      {std::string(30, 'a') + " bcd", std::string(30, 'a')},  // 31st character is a blank
      {"   ", ""},
      {"  Invoice\t", "Invoice"},
      // 30 two-byte characters and a three-byte one: kept whole, nothing cut inside.
      {[] { std::string s; for (int i = 0; i < 30; ++i) s += "\xC3\xA4"; return s + "\xE2\x82\xAC" "x"; }(),
       [] { std::string s; for (int i = 0; i < 30; ++i) s += "\xC3\xA4"; return s + "\xE2\x82\xAC"; }()},
      // An emoji takes two units: after 30 letters it would make 32, so it goes whole.
      {std::string(30, 'a') + "\xF0\x9F\x98\x80", std::string(30, 'a')},
      {std::string(29, 'a') + "\xF0\x9F\x98\x80" "b", std::string(29, 'a') + "\xF0\x9F\x98\x80"},
  };
  // The cases share one worksheet, so a new name has to replace the old one completely, also when
  // it comes out empty.
  for (const auto& c : cases) {
    ws->SetName(c.in);
    EXPECT_EQ(ws->Name, c.out) << c.in;
  }
  EXPECT_EQ(wb.UserName, "Kalidor");
  wb.SetUserName(std::string(70, 'u'));
  EXPECT_EQ(wb.UserName, std::string(66, 'u'));
}

TEST(Workbook, SizeConversionsFollowTheScreenMetrics) {
  EXPECT_EQ(DefaultColPixelWidth(), 63);
  EXPECT_EQ(DefaultRowPixelHeight(), 17);  // 255 twips at 96 ppi = 17 px
  TkpaXLSRow row;
  // 1.0303125 in x 1440 twips = 1483.65, stored as 1484; in pixels 1484 x 96 / 1440 = 98.9, so 99.
  row.SetHeightInches(1.0303125);
  EXPECT_EQ(row.Height, 1484);
  EXPECT_EQ(row.GetPixelHeight(), platform::MulDiv(1484, 96, 1440));
  TkpaXLSCol col;
  // Widths count 1/256 of a character: 2048 is 8 characters or 56 pixels, not the 63 of
  // DefaultColPixelWidth. One inch gives 96 x 256 / 7 = 3510.9, so 3511.
  EXPECT_EQ(col.Width, 2048);
  col.SetWidthInches(1.0);
  EXPECT_EQ(col.Width, static_cast<int32_t>(std::nearbyint(96.0L * 256 / 7)));
  EXPECT_EQ(col.GetPixelWidth(), platform::MulDiv(7, col.Width, 256));
  // Both setters clamp at 255 characters, 255 x 256 = 65280.
  col.SetWidthInches(1000.0);
  EXPECT_EQ(col.Width, 65280);
  col.SetWidth(70000);
  EXPECT_EQ(col.Width, 65280);
}

TEST(Workbook, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(platform::MulDiv(3, 1, 2), 2);
  EXPECT_EQ(platform::MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(platform::MulDiv(5, 1, 4), 1);
  // A zero divisor yields -1 instead of trapping. The next product exceeds 32 bits before the
  // division brings it back into range, so it needs a wider intermediate.
  EXPECT_EQ(platform::MulDiv(1, 1, 0), -1);
  EXPECT_EQ(platform::MulDiv(2147483647, 2, 2), 2147483647);
}

TEST(Workbook, RowAndColumnRecordsOnePerNumberThroughGet) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TkpaXLSRow* r = ws->GetRow(5);
  EXPECT_EQ(ws->GetRow(5), r);
  EXPECT_EQ(ws->FirstRow, 5);
  EXPECT_EQ(ws->LastRow, 5);
  EXPECT_EQ(ws->FirstCol, -1);
  // AddRow appends without looking for an existing record, whereas GetRow creates one only when
  // the number is new.
  ws->AddRow(5);
  EXPECT_EQ(ws->RowCount(), 2);
  EXPECT_EQ(ws->FindRow(5), r);  // the first record wins
  ws->GetCol(3);
  ws->GetCol(1);
  EXPECT_EQ(ws->FirstCol, 1);
  EXPECT_EQ(ws->LastCol, 3);
  EXPECT_EQ(ws->Col(0)->Index, 3);

  // Breaks keep the order they were added in, and the repeated 10 is dropped.
  ws->AddPageBreak(10);
  ws->AddPageBreak(4);
  ws->AddPageBreak(10);
  EXPECT_EQ(ws->PageBreaks(), (std::vector<int32_t>{10, 4}));
  EXPECT_EQ(ws->IndexOfPageBreak(4), 1);
  EXPECT_EQ(ws->IndexOfPageBreak(5), -1);
}

TEST(PageSetup, Defaults) {
  TkpaXLSPageSetup ps;
  EXPECT_EQ(ps.PaperSize, 9);
  EXPECT_EQ(ps.ScalePercent, 100);
  EXPECT_EQ(ps.StartPageNumber, 1);
  EXPECT_EQ(ps.FitPagesTall, 1);
  EXPECT_EQ(ps.FitPagesWide, 1);
  EXPECT_DOUBLE_EQ(ps.MarginLeft, 2.0);
  EXPECT_DOUBLE_EQ(ps.MarginTop, 2.5);
  EXPECT_DOUBLE_EQ(ps.MarginHeader, 0.0);
  EXPECT_EQ(ps.Copies, 0);
  EXPECT_EQ(ps.Landscape, 0);
}

TEST(Images, CopyOrShareThePicture) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  platform::TBitmap bmp;
  bmp.Width = 2;
  bmp.Height = 1;
  bmp.Pixels = {0xFFFF0000u, 0xFF00FF00u};
  auto pic = std::make_unique<platform::TPicture>(platform::TPicture::FromBitmap(bmp));
  TkpaImage* owned = ws->AddPicture(1, 2, 3, 4, pic.get(), true);
  TkpaImage* shared = ws->AddPicture(0, 0, 1, 1, pic.get(), false);
  EXPECT_EQ(&shared->Picture(), pic.get());
  // From here the shared image refers to a destroyed picture, so only the owned copy may be read.
  pic.reset();
  EXPECT_EQ(owned->Picture().Width(), 2);
  EXPECT_EQ(owned->BorderColor, 0xFFFFFFu);
  EXPECT_EQ(owned->BorderStyle, 0);
  EXPECT_EQ(ws->Images.Count(), 2);
  EXPECT_EQ(ws->Images.Items(0), owned);
}

// A worksheet's fixed cost is small: a workbook of hundreds of one-text worksheets holds no
// pool block (64 KiB) per worksheet for its ranges and row index.
TEST(Workbook, OneCellWorksheetsHoldNoBlockEach) {
  constexpr int kSheets = 300;
  // Compared as a difference, so blocks that are already in use do not count.
  const size_t before = platform::BlockPoolStats().BlocksInUse;
  const int32_t job = XlsJobOpen();
  TXlsTextObject text{};
  text.x2 = 20000, text.y2 = 5000, text.rotation = -1, text.fontSize = 10, text.text = "one";
  for (int s = 0; s < kSheets; ++s) {
    ASSERT_EQ(XlsInitWorksheet(job, "Customer", 9, 100, 0, 100, XLS_MODE_LAYOUT), XLS_OK);
    ASSERT_EQ(XlsAddTextObject(job, &text), XLS_OK);
    ASSERT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  }
  const TkpaXLSWorkbook& wb = *JobWorkbook(job);
  ASSERT_EQ(wb.SheetCount(), kSheets);
  EXPECT_EQ(wb.Sheet(kSheets - 1)->RangeCount(), 1);
  EXPECT_LT(platform::BlockPoolStats().BlocksInUse, before + 8);
  XlsJobClose(job);
}
