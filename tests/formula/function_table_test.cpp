// The built-in function table and its look-up.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "formula/kpaExcelFormula_iftab.h"
#include "platform/text.h"

namespace sheetout {
namespace {

// Holds the function table to its numbering, its look-up in both directions and its documentation.
// The expected numbers are built here from a range and a set of gaps, and selected names are
// checked against fixed numbers. The look-up is then compared with a plain scan of the same table,
// and the names with those listed in the docs.
TEST(FunctionTable, NumbersRunFromZeroWithThePublishedGaps) {
  // 17 of the 357 numbers from 0 to 356 are left out, so the table must have 340 entries.
  const std::set<int> gaps = {55, 171, 172, 173, 174, 202, 203, 217, 218,
                              223, 224, 225, 226, 249, 250, 255, 333};
  std::vector<int> expected;
  for (int n = 0; n <= 356; ++n)
    if (!gaps.count(n)) expected.push_back(n);
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(expected.size(), ExcelFunctions.size());
  // Position and number part ways after the first gap: entry 54 is number 54, but entry 55 is
  // number 56.
  for (size_t k = 0; k < ExcelFunctions.size(); ++k)
    EXPECT_EQ(ExcelFunctions[k].Number, expected[k]) << ExcelFunctions[k].Name;
}

TEST(FunctionTable, TellingRows) {
  // Many of these rows sit right beside a gap, such as 54 and 56 or 170 and 175, where a slipped
  // entry would show.
  const std::pair<const char*, int> rows[] = {
      {"Count", 0},       {"If", 1},          {"Sum", 4},           {"Max", 7},
      {"Pi", 19},         {"Round", 27},      {"True", 34},         {"Halt", 54},
      {"Pv", 56},         {"Now", 74},        {"CancelKey", 170},   {"Initiate", 175},
      {"Unregister", 201}, {"Usdollar", 204}, {"Rank", 216},        {"Address", 219},
      {"Vdb", 222},       {"Median", 227},    {"Pause", 248},       {"Resume", 251},
      {"DeleteToolbar", 254}, {"ResetToolbar", 256}, {"Tinv", 332}, {"MovieCommand", 334},
      {"Power", 337},     {"SaveDialog", 356}, {"GetCell", 185},    {"Isna", 2},
      {"Log10", 23},      {"T", 130},         {"N", 131},           {"Sumx2my2", 304},
  };
  for (const auto& [name, number] : rows) {
    EXPECT_EQ(LookupFunction(name), number) << name;
    // The way back must give the table's own spelling, case included.
    EXPECT_EQ(FunctionName(static_cast<uint16_t>(number)), name);
  }
  // A number in a gap yields an empty name and does not throw.
  EXPECT_EQ(FunctionName(55), "");
}

TEST(FunctionTable, LookupIgnoresCaseAndNamesTheUnknown) {
  EXPECT_EQ(LookupFunction("SUM"), 4);
  EXPECT_EQ(LookupFunction("sum"), 4);
  EXPECT_EQ(LookupFunction("ISNA"), 2);
  EXPECT_EQ(LookupFunction("getpivottable"), 339);
  // Only case is forgiven: the dot in GET.CELL and the trailing blank in "Sum " both make the name
  // unknown, though GetCell and Sum exist.
  for (const char* name : {"GET.CELL", "Hyperlink", "AverageA", "", "Sum "}) {
    try {
      LookupFunction(name);
      ADD_FAILURE() << name;
    } catch (const std::runtime_error& e) {
      // The name comes back exactly as passed, so the empty one gives "Unknown function []".
      EXPECT_EQ(std::string(e.what()), std::string("Unknown function [") + name + "]");
    }
  }
}

// The index must give what a linear scan from the first entry gives.
TEST(FunctionTable, IndexAgreesWithALinearScan) {
  auto linear = [](std::string_view name) -> int {
    for (const auto& f : ExcelFunctions)
      if (platform::SameTextCI(f.Name, name)) return f.Number;
    return -1;
  };
  for (const auto& f : ExcelFunctions) {
    std::string upper(f.Name), lower(f.Name);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Three spellings of each entry. If two entries differed in case alone, the scan would return
    // the first one's number for both and the later entry would fail.
    for (const std::string& name : {std::string(f.Name), upper, lower}) {
      EXPECT_EQ(LookupFunction(name), linear(name)) << name;
      EXPECT_EQ(linear(name), f.Number) << name;  // names are unique ignoring case
    }
  }
}

// docs/functions.md lists every function of the table, and no other.
TEST(FunctionTable, TheDocsListEveryFunction) {
  std::ifstream in(std::string(SHEETOUT_SOURCE_DIR) + "/docs/functions.md");
  ASSERT_TRUE(in) << "docs/functions.md";
  std::set<std::string> listed;
  std::string line;
  while (std::getline(in, line)) {
    // Names are taken from list items with a bold start only; backticks elsewhere in the document
    // do not count.
    if (line.rfind("- **", 0) != 0) continue;
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const size_t close = line.find('`', open + 1);
      listed.insert(line.substr(open + 1, close - open - 1));
      // Continues from the closing backtick, so the text between two names is not taken for a
      // name: `SUM`, `MAX` gives SUM and MAX.
      open = close;
    }
  }
  std::set<std::string> table;
  for (const rkpaExcelFunctionInfo& f : ExcelFunctions) {
    std::string upper(f.Name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    table.insert(upper);
  }
  // Comparing whole sets catches a missing name as well as a surplus one; a name listed twice in
  // the docs counts once.
  EXPECT_EQ(listed, table);
}

}  // namespace
}  // namespace sheetout
