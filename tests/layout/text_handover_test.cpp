#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "layout/xllayout.h"
#include "layout_support.h"
#include "model/kpaExcel.h"

using namespace sheetout;
using namespace sheetout::layout_testing;

// The exporter copies a host's text once, into the worksheet's text store; the range of the
// laid-out text takes those bytes, with its CR LF pairs made LF, instead of a second copy.
TEST(TextHandover, TheRangeTakesTheExportersCopyWithItsLineBreaksMended) {
  struct Case {
    const char* text;
    bool cellMode;
    const char* want;  // the range's text; null for a number
    bool sameBytes;    // the range holds the stored bytes themselves
  };
  // Counts of 128 bytes and more take a longer form, which a text keeps as it shrinks. A
  // shorter text without a CR is taken as it is, one with a CR is looked at.
  std::string crlf128, lf64;
  for (int i = 0; i < 64; ++i) crlf128 += "\r\n", lf64 += "\n";
  const std::string x126(126, 'x'), x127(127, 'x'), x128(128, 'x'), x70000(70000, 'x');
  const std::string x124crlf = std::string(124, 'x') + "\r\n", x124lf = std::string(124, 'x') + "\n";
  const Case cases[] = {
      {crlf128.c_str(), true, lf64.c_str(), true},
      {x124crlf.c_str(), false, x124lf.c_str(), true},
      {x126.c_str(), false, x126.c_str(), true},
      {x127.c_str(), false, x127.c_str(), true},
      {x128.c_str(), true, x128.c_str(), true},
      {x70000.c_str(), true, x70000.c_str(), true},
      {"a\r\nb\r\r\n\n", false, "a\nb\r\n\n", true},
      {"\r\n", true, "\n", true},
      {"a\rb\r", true, "a\rb\r", true},  // a CR without its LF stays
      {"plain", true, "plain", true},
      {"", false, " ", false},       // every text range carries a value
      {nullptr, true, " ", false},   // as does a text the host passed as null
      {"1.5", true, nullptr, false}, // a number in cell mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string_view(c.text ? c.text : "(null)").substr(0, 16));
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    TXlsExporter e(ws, 10, c.cellMode);
    const TXlsTextObject t = c.cellMode ? CellText(1, 2, c.text) : Text(0, 0, 1000, 1000, c.text);
    ASSERT_EQ(e.AddText(&t), XLS_OK);
    const char* stored = e.Texts[0].Text().value_or("").data();
    ASSERT_EQ(e.FinalizeWorksheet(), 0);
    ASSERT_EQ(ws->RangeCount(), 1);
    const TkpaXLSRange& r = *ws->Range(0);
    if (!c.want) {
      EXPECT_EQ(r.GetCellKind(), ckNumber);
      EXPECT_EQ(r.Number(), 1.5);
      continue;
    }
    EXPECT_EQ(r.Text(), c.want);
    if (c.sameBytes) EXPECT_EQ(r.Text().data(), stored);
  }
}

// A range of another worksheet gets a copy: the stored bytes belong to the exporter's.
TEST(TextHandover, ARangeOfAnotherWorksheetCopiesTheText) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TkpaXLSWorksheet* other = wb.AddWorksheet();
  struct TOtherSheet final : TXlsRangeSource {
    TkpaXLSWorksheet* sheet;
    TkpaXLSRange* GetRange(int32_t l, int32_t t, int32_t r, int32_t b) override {
      return sheet->GetRange(l, t, r, b);
    }
  } ranges;
  ranges.sheet = other;
  TXlsExporter e(ws, 10, true);
  const TXlsTextObject t = CellText(0, 0, "x\r\ny");
  ASSERT_EQ(e.AddText(&t), XLS_OK);
  ASSERT_EQ(LayOutWorksheet(e, ranges), 0);
  ASSERT_EQ(other->RangeCount(), 1);
  EXPECT_EQ(other->Range(0)->Text(), "x\ny");
}
