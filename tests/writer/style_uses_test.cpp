// The style uses of a save: a worksheet's style entry on a single cell or on a merged range,
// numbered in the order first met, each asked for the cell format it was given.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/kpaExcel.h"
#include "writer/kpaStyleUses.h"

using namespace sheetout;

TEST(StyleUses, NumberedPerWorksheetEntryAndShapeInTheOrderFirstMet) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& first = *wb.AddWorksheet();
  TkpaXLSWorksheet& second = *wb.AddWorksheet();
  first.AddRange(0, 0, 0, 0);                              // default, single: use 0
  first.AddRange(0, 1, 2, 1);                              // default, merged: use 1
  first.AddRange(0, 2, 0, 2)->Restyle()->HorzAlign = 2;    // new entry: use 2
  first.AddRange(0, 3, 0, 3);                              // use 0 again
  first.AddRange(0, 4, 0, 5)->Restyle()->HorzAlign = 2;    // entry of use 2, merged: use 3
  second.AddRange(0, 0, 0, 0);                             // another worksheet: use 4

  TkpaStyleUses uses;
  std::vector<int32_t> met;
  for (TkpaXLSWorksheet* ws : {&first, &second}) {
    uses.BeginSheet(*ws);
    for (int32_t r = 0; r < ws->RangeCount(); ++r) met.push_back(uses.Meet(*ws->Range(r)));
  }
  EXPECT_EQ(met, (std::vector<int32_t>{0, 1, 2, 0, 3, 4}));
  ASSERT_EQ(uses.Count(), 5);
  EXPECT_TRUE(uses[3].Merged);
  EXPECT_EQ(uses[3].Style, &first.Range(2)->Style());

  for (int32_t u = 0; u < uses.Count(); ++u) uses[u].XFIndex = 100 + u;
  EXPECT_EQ(uses.XFIndexOf(0, *first.Range(4)), 103);
  EXPECT_EQ(uses.XFIndexOf(1, *second.Range(0)), 104);
  // A style the walk never met, or a worksheet it never began, is a fault of the caller.
  EXPECT_THROW(uses.Sheet(1).XFIndexOf(*second.Styles.Intern(first.Range(2)->Style()), true),
               std::logic_error);
  EXPECT_THROW(uses.Sheet(2), std::logic_error);
}
