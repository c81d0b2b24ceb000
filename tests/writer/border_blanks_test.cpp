// Border-only cells as the worksheet writer writes them: adjacent ones, of one style or of
// several, as one MULBLANK with a format per cell, a single one as a BLANK; read back by the
// independent readers.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/readers.h"
#include "writer/biff_records.h"

namespace sheetout::testing {
namespace {

using nlohmann::json;

const TkpaXLSBorder kThin{0x000000, 1, 1}, kMedium{0x0000FF, 2, 2}, kDashed{0x008000, 3, 1},
    kThick{0xFF0000, 5, 3};

// Border-only cells in each arrangement that the writer joins or keeps apart.
void AddBorderRows(TkpaXLSWorksheet& ws) {
  ws.AddHorizontalBorder(0, beBottom, 0, 3, kThin);  // two styles side by side from column 0
  ws.AddHorizontalBorder(0, beBottom, 4, 6, kMedium);
  ws.AddHorizontalBorder(2, beBottom, 1, 2, kThin);  // apart, the second a single cell
  ws.AddHorizontalBorder(2, beBottom, 5, 5, kThick);
  ws.AddHorizontalBorder(4, beBottom, 0, 9, kDashed);  // a text's range over two of them
  ws.AddHorizontalBorder(6, beTop, 250, 255, kThin);   // up to the last column, whose cell
  ws.AddVerticalBorder(255, 6, 6, kThick);             // has a style of its own
  ws.AddHorizontalBorder(8, beBottom, 0, 255, kThin);  // every column, two styles in turn
  for (int32_t col = 0; col <= 255; col += 2) ws.AddVerticalBorder(col, 8, 8, kMedium);
  ws.AddHorizontalBorder(31, beBottom, 0, 1, kThin);  // the last row of a row block and the
  ws.AddHorizontalBorder(32, beBottom, 0, 2, kThick);  // first ones of the next
  ws.AddHorizontalBorder(33, beBottom, 1, 3, kThin);
  ws.GetRange(3, 4, 4, 4)->SetValue("text");
  ws.GetRange(0, 33, 0, 33)->SetValue("first");
}

bool IsCellRecord(const std::string& name) {
  return name == "MULBLANK" || name == "BLANK" || name == "LABELSST" || name == "NUMBER" ||
         name == "FORMULA";
}

struct TCellRecord {
  std::string name;
  int32_t row, first, last;
  std::vector<uint16_t> xfs;  // per column; none for a value cell
};

std::vector<TCellRecord> CellRecords(const std::vector<BiffRecord>& sheet) {
  std::vector<TCellRecord> out;
  for (const BiffRecord& r : sheet) {
    const std::string name = RecordName(r.type);
    if (!IsCellRecord(name)) continue;
    const int32_t row = U16(r.data, 0), first = U16(r.data, 2);
    if (name == "MULBLANK") {
      const int32_t last = U16(r.data, r.data.size() - 2);
      EXPECT_EQ(r.data.size(), 4 + 2 * static_cast<size_t>(last - first + 1) + 2);
      std::vector<uint16_t> xfs;
      for (int32_t col = first; col <= last; ++col)
        xfs.push_back(U16(r.data, 4 + 2 * static_cast<size_t>(col - first)));
      out.push_back({name, row, first, last, xfs});
    } else if (name == "BLANK") {
      out.push_back({name, row, first, first, {U16(r.data, 4)}});
    } else {
      out.push_back({name, row, first, first, {}});
    }
  }
  return out;
}

// Following each DBCELL from its block's second ROW record reaches the first cell record of
// each row of the block (for a row without cells, those of the rows after it), and INDEX
// holds the DBCELLs' offsets from the stream's start, where the globals begin.
void ExpectRowBlocksLeadToTheirCells(const std::vector<BiffRecord>& sheet) {
  std::vector<uint32_t> dbCells;
  std::vector<const BiffRecord*> rowRecords;
  std::map<int32_t, size_t> firstCellOfRow;  // row -> stream position
  for (const BiffRecord& r : sheet) {
    const std::string name = RecordName(r.type);
    if (name == "ROW") {
      rowRecords.push_back(&r);
    } else if (IsCellRecord(name)) {
      firstCellOfRow.emplace(U16(r.data, 0), r.pos);
    } else if (name == "DBCELL") {
      const size_t blockRows = (r.data.size() - 4) / 2;
      ASSERT_LE(blockRows, rowRecords.size());
      const BiffRecord& firstRow = *rowRecords[rowRecords.size() - blockRows];
      EXPECT_EQ(r.pos - U32(r.data, 0), firstRow.pos);
      size_t at = firstRow.pos + 20;
      for (size_t k = 0; k < blockRows; ++k) {
        const int32_t row = U16(rowRecords[rowRecords.size() - blockRows + k]->data, 0);
        at += U16(r.data, 4 + 2 * k);
        const auto cells = firstCellOfRow.lower_bound(row);
        EXPECT_EQ(at, cells == firstCellOfRow.end() ? r.pos : cells->second) << "row " << row;
      }
      firstCellOfRow.clear();
      dbCells.push_back(static_cast<uint32_t>(r.pos));
    }
  }
  const BiffRecord index = OfType(sheet, "INDEX").at(0);
  ASSERT_EQ(index.data.size(), 16 + 4 * dbCells.size());
  for (size_t k = 0; k < dbCells.size(); ++k) EXPECT_EQ(U32(index.data, 16 + 4 * k), dbCells[k]);
}

TEST(BorderBlanks, AdjacentCellsShareOneRecordWithTheFormatOfEachCell) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  AddBorderRows(ws);
  const std::vector<BiffRecord> sheet = Substreams(WriteToMemory(wb)).at(1);
  const std::vector<TCellRecord> cells = CellRecords(sheet);

  std::map<int32_t, std::string> rows;
  for (const TCellRecord& c : cells)
    rows[c.row] += (rows[c.row].empty() ? "" : ", ") + c.name + " " + std::to_string(c.first) +
                   (c.name == "MULBLANK" ? "-" + std::to_string(c.last) : "");
  const std::map<int32_t, std::string> expected = {
      {0, "MULBLANK 0-6"},
      {2, "MULBLANK 1-2, BLANK 5"},
      {4, "MULBLANK 0-2, LABELSST 3, BLANK 4, MULBLANK 5-9"},  // not joined with the text's
      {6, "MULBLANK 250-255"},
      {8, "MULBLANK 0-255"},  // 518 bytes
      {31, "MULBLANK 0-1"},
      {32, "MULBLANK 0-2"},
      {33, "LABELSST 0, MULBLANK 1-3"},
  };
  EXPECT_EQ(rows, expected);

  // Two blank cells of a row have one format exactly when they belong to one style: the
  // border-only cells of a style are carried by one range.
  std::vector<TkpaRowPiece> pieces;
  for (int32_t row = 0; row <= ws.LastRow; ++row) {
    ws.PiecesOfRow(row, pieces);
    std::map<int32_t, std::pair<uint16_t, const TkpaXLSRange*>> blanks;  // by column
    for (const TCellRecord& c : cells) {
      if (c.row != row) continue;
      for (size_t i = 0; i < c.xfs.size(); ++i) {
        const int32_t col = c.first + static_cast<int32_t>(i);
        for (const TkpaRowPiece& p : pieces)
          if (p.Left <= col && col <= p.Right) blanks[col] = {c.xfs[i], p.Range};
      }
    }
    for (const auto& [a, left] : blanks)
      for (const auto& [b, right] : blanks)
        ASSERT_EQ(left.first == right.first, left.second == right.second)
            << "row " << row << ", columns " << a << " and " << b;
  }

  // ROW gives the columns of its cells; DBCELL and INDEX lead to them.
  for (const BiffRecord& r : OfType(sheet, "ROW")) {
    const int32_t row = U16(r.data, 0);
    int32_t first = -1, last = -1;
    for (const TCellRecord& c : cells)
      if (c.row == row) {
        if (first == -1) first = c.first;
        last = c.last;
      }
    EXPECT_EQ(U16(r.data, 2), first == -1 ? 0 : first) << "row " << row;
    EXPECT_EQ(U16(r.data, 4), first == -1 ? 0 : last + 1) << "row " << row;
  }
  ExpectRowBlocksLeadToTheirCells(sheet);
}

// The file's line styles 0-13 by the names that the oracles use.
const char* const kLineNames[] = {nullptr,        "thin",          "medium",
                                  "dashed",       "dotted",        "thick",
                                  "double",       "hair",          "mediumDashed",
                                  "dashDot",      "mediumDashDot", "dashDotDot",
                                  "mediumDashDotDot", "slantDashDot"};

// What a reader must find in each cell that a record gives, from the model's pieces of each
// row: its kind, its text, and the line style of each edge that has one. The cells of merged
// areas after their first only with mergedTails: openpyxl does not give them.
json ExpectedCells(const TkpaXLSWorksheet& ws, bool mergedTails) {
  json cells = json::object();
  std::vector<TkpaRowPiece> pieces;
  for (int32_t row = ws.FirstRow; row <= ws.LastRow; ++row) {
    ws.PiecesOfRow(row, pieces);
    for (const TkpaRowPiece& piece : pieces) {
      const TkpaXLSRange& range = *piece.Range;
      for (int32_t col = piece.Left; col <= piece.Right; ++col) {
        const bool first = !piece.BorderOnly && col == range.Left && row == range.Top;
        if (!piece.BorderOnly && !first && !mergedTails) continue;
        json border = json::object();
        for (const auto& [name, edge] : {std::pair{"left", beLeft}, std::pair{"right", beRight},
                                         std::pair{"top", beTop}, std::pair{"bottom", beBottom}})
          if (const uint8_t line = range.Style().Borders.Items(edge).LineStyle)
            border[name] = kLineNames[line];
        const bool text = first && range.GetCellKind() == ckText;
        cells[std::to_string(row) + "," + std::to_string(col)] = {
            {"kind", text ? "text" : "blank"},
            {"value", text ? json(range.Value().AsText()) : json(nullptr)},
            {"border", border}};
      }
    }
  }
  return cells;
}

// twin_cells.py's cells of the first sheet in the form above.
json TwinCells(const std::string& path) {
  const json book = RunJsonOracle("twin_cells.py", path);
  json cells = json::object();
  for (const auto& [key, cell] : book["sheets"][0]["cells"].items()) {
    json border = json::object();
    for (const auto& [edge, line] : cell["border"].items()) border[edge] = line[0];
    cells[key] = {{"kind", cell["kind"]}, {"value", cell["value"]}, {"border", border}};
  }
  return cells;
}

class BorderBlanksFile : public ::testing::Test {
 protected:
  void SetUp() override {
    AddBorderRows(*wb.AddWorksheet());
    wb.Sheet(0)->SetName("Borders");
    path = dir.File("borders.xls");
    wb.SaveToFile(path);
  }
  const TkpaXLSWorksheet& ws() { return *wb.Sheet(0); }
  TkpaXLSWorkbook wb;
  TempDir dir;
  std::string path;
};

TEST_F(BorderBlanksFile, XlrdReadsEveryCellWithItsFormat) {
  EXPECT_EQ(json::diff(ExpectedCells(ws(), false), TwinCells(path)), json::array());
}

TEST_F(BorderBlanksFile, ApachePoiReadsEveryCellWithItsFormat) {
  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.output.substr(0, 2000);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  const ProcessResult r = RunCommand(
      "java -cp " + ShellQuote(PoiClassPath()) + " " +
      ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/blank_cells_poi.java") + " " +
      ShellQuote(path));
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(json::diff(ExpectedCells(ws(), true), json::parse(r.output)), json::array());
}

// LibreOffice writes what it read into a package, which openpyxl reads; gnumeric into a file
// of this format, through a writer of its own (its package leaves left edges out), for xlrd.
TEST_F(BorderBlanksFile, LibreOfficeAndGnumericKeepEveryCellWithItsBorders) {
  const ProcessResult lo = ConvertWithLibreOffice(path, dir.path(), "xlsx");
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  EXPECT_EQ(json::diff(ExpectedCells(ws(), false), TwinCells(dir.File("borders.xlsx"))),
            json::array())
      << "LibreOffice";

  const std::string gnumeric = dir.File("gnumeric.xls");
  const ProcessResult g =
      RunCommand("ssconvert " + ShellQuote(path) + " " + ShellQuote(gnumeric) + " 2>&1");
  ASSERT_EQ(g.exitCode, 0) << g.output;
  EXPECT_EQ(g.output.find("CRITICAL"), std::string::npos) << g.output;
  EXPECT_EQ(g.output.find("WARNING"), std::string::npos) << g.output;
  EXPECT_EQ(json::diff(ExpectedCells(ws(), false), TwinCells(gnumeric)), json::array())
      << "gnumeric";
}

}  // namespace
}  // namespace sheetout::testing
