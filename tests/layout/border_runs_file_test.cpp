// Lines become cell borders: on the texts whose edges they lie on, and on cells of their own
// that hold only the border. Read back from both file formats by the independent readers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "layout_support.h"
#include "support/process.h"
#include "xlsx/twin_readers.h"

using namespace sheetout;
using namespace sheetout::layout_testing;
using nlohmann::json;

namespace {

// Columns and rows at every 1000 units: lines over, under, across and beside two texts (one
// merged), a fill over a line, and on the second page a line at its very top.
void AddFixture(Sheet& s) {
  s.Add(Text(1000, 1000, 2000, 2000, "one"));
  s.Add(Text(2000, 1000, 4000, 2000, "two"));
  s.Add(Text(3000, 0, 4000, 1000, "top"));  // starts a column inside "two"
  s.Add(Line(0, 1000, 6000, 1000, 1));     // over the texts and wider than them
  s.Add(Line(0, 2000, 6000, 2000, 2));     // under them
  s.Add(Line(5000, 0, 5000, 3000, 3));     // beside them, crossing both
  s.Add(Rect(0, 2000, 2000, 3000, 0, 1));  // a fill over the line under the texts
  s.NewPage();
  s.Add(Line(0, 0, 2000, 0, 5));  // at the page's top: the bottom of the page above
  s.Add(Text(0, 0, 1000, 1000, "p2"));
}

std::string WriteFixture(const sheetout::testing::TempDir& dir, const std::string& name) {
  Sheet s(100);
  AddFixture(s);
  const std::string path = dir.File(name);
  EXPECT_EQ(s.Finalize(), XLS_OK);
  EXPECT_EQ(XlsFinalizeWorkbook(s.job(), path.c_str()), XLS_OK) << JobLastError(s.job());
  return path;
}

// What a reader finds in a cell: its kind, text and the line styles of its edges.
struct TCellSeen {
  std::string Kind, Text;
  std::map<std::string, std::string> Edges;
  bool Filled;
  bool operator==(const TCellSeen&) const = default;
};

std::map<std::string, TCellSeen> CellsOf(const json& sheet) {
  std::map<std::string, TCellSeen> out;
  for (const auto& [at, cell] : sheet["cells"].items()) {
    TCellSeen seen{cell["kind"], cell["value"].is_string() ? cell["value"] : "", {},
                   !cell["fill"].is_null()};
    for (const auto& [edge, line] : cell["border"].items()) seen.Edges[edge] = line[0];
    out[at] = seen;
  }
  return out;
}

void PrintTo(const TCellSeen& c, std::ostream* os) {
  *os << c.Kind << " '" << c.Text << "'" << (c.Filled ? " filled" : "");
  for (const auto& [edge, line] : c.Edges) *os << " " << edge << "=" << line;
}

}  // namespace

TEST(BorderRunsFile, LinesBorderTheTextsAndCellsOfTheirOwnInBothFormats) {
  sheetout::testing::TempDir dir;
  const std::string xls = WriteFixture(dir, "borders.xls");
  const std::string xlsx = WriteFixture(dir, "borders.xlsx");

  const TCellSeen topThin{"blank", "", {{"top", "thin"}}, false};
  const TCellSeen topMedium{"blank", "", {{"top", "medium"}}, false};
  const TCellSeen filled{"blank", "", {{"top", "medium"}, {"bottom", "thick"}}, true};
  const std::map<std::string, TCellSeen> want = {
      {"0,3", {"text", "top", {{"bottom", "thin"}}, false}},
      {"0,5", {"blank", "", {{"left", "dashed"}}, false}},
      {"1,0", topThin},
      {"1,1", {"text", "one", {{"top", "thin"}, {"bottom", "medium"}}, false}},
      {"1,2", {"text", "two", {{"top", "thin"}, {"bottom", "medium"}}, false}},
      {"1,4", topThin},
      {"1,5", {"blank", "", {{"top", "thin"}, {"left", "dashed"}}, false}},
      {"2,0", filled},
      {"2,1", filled},
      {"2,2", topMedium},
      {"2,3", topMedium},
      {"2,4", topMedium},
      {"2,5", {"blank", "", {{"top", "medium"}, {"left", "dashed"}}, false}},
      {"3,0", {"text", "p2", {}, false}},  // the line at its page's top is the page above's
  };
  for (const std::string& path : {xls, xlsx}) {
    const json read = sheetout::testing::ReadTwinCells(path);
    std::map<std::string, TCellSeen> cells = CellsOf(read["sheets"][0]);
    cells.erase("1,3");  // inside the merged text: its format, no border of its own
    EXPECT_EQ(cells, want) << path;
    EXPECT_EQ(read["sheets"][0]["merged"], json::parse("[[1, 1, 2, 3]]")) << path;
  }
  sheetout::testing::ExpectSameWorkbook(xls, xlsx);
}
