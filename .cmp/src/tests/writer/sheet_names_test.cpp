#include <gtest/gtest.h>

#include "writer/kpaSheetNames.h"

using namespace sheetout;

// Names a spreadsheet program refuses (empty, repeated ignoring case, with : \ / ? * [ ] or a
// quote at either end) are written as the nearest name it accepts; good names stay as given.
TEST(SheetNames, TheFileCarriesNamesSpreadsheetProgramsAccept) {
  struct Case { std::vector<std::string> model, file; };
  const Case cases[] = {
      {{"Invoice", "Data"}, {"Invoice", "Data"}},
      {{"", "   "}, {"Sheet1", "Sheet2"}},
      {{"Same", "same", "SAME"}, {"Same", "same (2)", "SAME (3)"}},
      {{"a[b]:c*d?e/f\\g"}, {"a_b__c_d_e_f_g"}},
      {{"'quoted'", "it's"}, {"_quoted_", "it's"}},
      {{"", "Sheet1"}, {"Sheet1", "Sheet1 (2)"}},
      {{std::string(31, 'x'), std::string(31, 'X')}, {std::string(31, 'x'), std::string(27, 'X') + " (2)"}},
      {{"\xC3\x84rger", "\xC3\xA4RGER"}, {"\xC3\x84rger", "\xC3\xA4RGER (2)"}},
  };
  for (const auto& c : cases) {
    TkpaXLSWorkbook wb;
    for (const auto& name : c.model) wb.AddWorksheet()->SetName(name);
    EXPECT_EQ(FileSheetNames(wb), c.file) << c.model.front();
  }
}
