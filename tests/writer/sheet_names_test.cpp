#include <gtest/gtest.h>

#include <random>

#include "platform/text.h"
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
      // 31 units at most, never half a surrogate pair, also where a repair makes room.
      {{std::string(28, 'e') + "\xF0\x9F\x98\x80", std::string(28, 'e') + "\xF0\x9F\x98\x80"},
       {std::string(28, 'e') + "\xF0\x9F\x98\x80", std::string(27, 'e') + " (2)"}},
      {{std::string(26, 'e') + "\xF0\x9F\x98\x80", std::string(26, 'e') + "\xF0\x9F\x98\x80"},
       {std::string(26, 'e') + "\xF0\x9F\x98\x80", std::string(26, 'e') + " (2)"}},
      // A repair that another sheet already carries is passed over.
      {{"Page", "Page (2)", "page", "PAGE"}, {"Page", "Page (2)", "page (3)", "PAGE (4)"}},
  };
  for (const auto& c : cases) {
    TkpaXLSWorkbook wb;
    for (const auto& name : c.model) wb.AddWorksheet()->SetName(name);
    EXPECT_EQ(FileSheetNames(wb), c.file) << c.model.front();
  }
}

namespace {

// The repair tried one number after another against every name before it.
std::vector<std::string> ReferenceRepair(const std::vector<std::string>& acceptable) {
  std::vector<std::string> names;
  for (const std::string& base : acceptable) {
    std::string name = base;
    for (int k = 2;; ++k) {
      bool taken = false;
      for (const auto& n : names) taken = taken || platform::SameTextCI(n, name);
      if (!taken) break;
      const std::string suffix = " (" + std::to_string(k) + ")";
      name = std::string(platform::TruncateUnits(base, 31 - suffix.size())) + suffix;
    }
    names.push_back(name);
  }
  return names;
}

}  // namespace

// Repeats in every letter case, long names whose repairs are cut, and names that look like
// repairs, against the one-by-one reference: the same names.
TEST(SheetNames, RepairsOfManyRepeatsAreTheReferenceRepairs) {
  const std::vector<std::string> pool = {"Page", "PAGE", "page (3)", "Page (12)",
                                         std::string(31, 'L'), std::string(29, 'l') + " (2)",
                                         "\xC3\x84rger", "\xC3\xA4RGER (2)", "Q"};
  std::mt19937 random(20);
  for (int round = 0; round < 10; ++round) {
    TkpaXLSWorkbook wb;
    std::vector<std::string> given;
    for (int s = 0; s < 300; ++s) {
      TkpaXLSWorksheet* sheet = wb.AddWorksheet();
      sheet->SetName(pool[random() % pool.size()]);
      given.push_back(sheet->Name);
    }
    EXPECT_EQ(FileSheetNames(wb), ReferenceRepair(given)) << "round " << round;
  }
}

// Two thousand sheets of one name: one try each, as the last repair shows.
TEST(SheetNames, ThousandsOfAlikeNamesAreNumberedInTurn) {
  TkpaXLSWorkbook wb;
  for (int s = 0; s < 2000; ++s) wb.AddWorksheet()->SetName("Page");
  const std::vector<std::string> names = FileSheetNames(wb);
  EXPECT_EQ(names[1], "Page (2)");
  EXPECT_EQ(names.back(), "Page (2000)");
}
