// A range's formula text, which its worksheet keeps for it: set, replaced and let go of,
// also when the worksheet removes the range and gives its slot to a new one.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/kpaExcel.h"

namespace sheetout {
namespace {

TEST(RangeFormula, IsKeptReplacedAndLetGoOf) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* first = wb.AddWorksheet();
  TkpaXLSWorksheet* second = wb.AddWorksheet();
  TkpaXLSRange* a = first->GetRange(0, 0, 0, 0);
  TkpaXLSRange* b = first->GetRange(1, 0, 1, 0);
  TkpaXLSRange* c = second->GetRange(0, 0, 0, 0);
  a->SetValue("text");
  a->SetFormula("1+1");
  b->SetFormula("SUM(A1:A2)");
  c->SetFormula("Sheet1!A1");
  EXPECT_EQ(a->Formula(), "1+1");
  EXPECT_EQ(a->Text(), "text");  // the value stays beside the formula
  EXPECT_EQ(b->Formula(), "SUM(A1:A2)");
  EXPECT_EQ(c->Formula(), "Sheet1!A1");  // each worksheet keeps its own
  EXPECT_EQ(first->FormulaTexts.InUse(), 2u);

  b->SetFormula("2*2");
  EXPECT_EQ(b->Formula(), "2*2");
  a->SetFormula("");
  EXPECT_TRUE(a->Formula().empty());
  EXPECT_EQ(a->GetCellKind(), ckText);
  EXPECT_EQ(first->FormulaTexts.InUse(), 1u);
  // The freed number serves the next formula, and no range sees another's text.
  a->SetFormula("3");
  EXPECT_EQ(a->Formula(), "3");
  EXPECT_EQ(b->Formula(), "2*2");
  EXPECT_EQ(first->FormulaTexts.InUse(), 2u);
}

TEST(RangeFormula, RemovedRangesLetGoOfTheirsAndFreshRangesHaveNone) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  for (int32_t c = 0; c < 100; ++c) ws->GetRange(c, 0, c, 0)->SetFormula("A2+" + std::to_string(c));
  // Every even column is covered, twice over, so that removed slots come back.
  for (int round = 0; round < 2; ++round)
    for (int32_t c = 0; c < 100; c += 2) ws->GetRange(c, 0, c, round + 1);
  EXPECT_EQ(ws->FormulaTexts.InUse(), 50u);
  for (int32_t i = 0; i < ws->RangeCount(); ++i) {
    const TkpaXLSRange* r = ws->Range(i);
    if (r->Left % 2 == 1)
      EXPECT_EQ(r->Formula(), "A2+" + std::to_string(r->Left)) << r->Left;
    else
      EXPECT_TRUE(r->Formula().empty()) << r->Left;
  }
}

TEST(RangeFormula, ARangeOfNoWorksheetHasNone) {
  TkpaXLSRange detached(nullptr);
  EXPECT_THROW(detached.SetFormula("1"), std::logic_error);
  detached.SetFormula("");
  EXPECT_TRUE(detached.Formula().empty());
  EXPECT_NE(detached.GetCellKind(), ckFormula);
}

}  // namespace
}  // namespace sheetout
