#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "writer/biff_records.h"
#include "writer/kpaWorksheetWriter.h"

namespace sheetout::testing {
namespace {

const uint16_t kROW = RecordType("ROW"), kDBCELL = RecordType("DBCELL"),
               kINDEX = RecordType("INDEX"), kNUMBER = RecordType("NUMBER"),
               kLABELSST = RecordType("LABELSST"), kBLANK = RecordType("BLANK"),
               kMULBLANK = RecordType("MULBLANK"), kFORMULA = RecordType("FORMULA"),
               kMERGED = RecordType("MERGEDCELLS");

// One worksheet written on its own, its style uses given XF 15 + position, its text ranges
// string indexes as the string table would give them, and the formula tokens set by a test.
struct Sheet {
  TkpaXLSWorkbook workbook;
  TkpaXLSWorksheet* ws = workbook.AddWorksheet();
  TkpaStyleUses uses;
  TkpaFormulaTokens formulas;
  int32_t linkedRanges = -1;

  void Link() {
    linkedRanges = ws->RangeCount();
    uses.Clear();
    uses.BeginSheet(*ws);
    int32_t strings = 0;
    for (int32_t i = 0; i < ws->RangeCount(); ++i) {
      TkpaXLSRange* r = ws->Range(i);
      const int32_t use = uses.Meet(*r);
      uses[use].XFIndex = 15 + use;
      if (r->GetCellKind() == ckText) r->SetSSTIndex(r->Value().AsText().empty() ? -1 : strings++);
    }
  }
  std::vector<uint8_t> Write(TkpaRowRangeSource* rows = nullptr, int64_t globalsStart = 0) {
    if (linkedRanges != ws->RangeCount()) Link();
    platform::TMemoryStream stream;
    std::vector<uint8_t> pad(static_cast<size_t>(globalsStart) + 100, 0xEE);  // globals stand-in
    stream.Write(pad.data(), pad.size());
    TkpaWorksheetWriter(stream, globalsStart, &uses, &formulas).WriteWorksheet(*ws, nullptr, rows);
    return stream.Bytes();
  }
  std::vector<BiffRecord> Records(int64_t globalsStart = 0) {
    const auto bytes = Write(nullptr, globalsStart);
    return ParseRecords(bytes, static_cast<size_t>(globalsStart) + 100);
  }
};

// The cell records of a sheet as (type, row, first column) in stream order.
std::vector<std::tuple<uint16_t, int, int>> Cells(const std::vector<BiffRecord>& records) {
  std::vector<std::tuple<uint16_t, int, int>> out;
  // Each of these records begins with a 16-bit row and a 16-bit column. A MULBLANK over several
  // columns appears once, with its first column.
  for (const auto& r : records)
    if (r.type == kNUMBER || r.type == kLABELSST || r.type == kBLANK || r.type == kMULBLANK ||
        r.type == kFORMULA)
      out.emplace_back(r.type, U16(r.data, 0), U16(r.data, 2));
  return out;
}

// Checks every row block against the offsets its DBCELL and the INDEX give: following them
// from the second ROW record reaches each row's first cell record (for a row without cells,
// the place where the cells of the rows after it begin).
void ExpectConsistentRowBlocks(const std::vector<BiffRecord>& records, size_t globalsStart) {
  std::vector<uint32_t> dbcells;
  size_t blockStart = 0;  // index of the block's first ROW record
  for (size_t i = 0; i < records.size(); ++i) {
    // A ROW record that does not follow another ROW opens a block; this relies on the ROW records
    // of a block standing side by side.
    if (records[i].type == kROW && (i == 0 || records[i - 1].type != kROW)) blockStart = i;
    if (records[i].type != kDBCELL) continue;
    dbcells.push_back(static_cast<uint32_t>(records[i].pos - globalsStart));
    const auto& d = records[i].data;
    // A DBCELL holds a 4-byte distance and then 2 bytes for each row, so 68 bytes of data mean 32
    // rows.
    const size_t rows = (d.size() - 4) / 2;
    // The distance counts backwards from the DBCELL itself to the block's first ROW record.
    ASSERT_EQ(records[i].pos - U32(d, 0), records[blockStart].pos);
    // A ROW record takes 20 bytes, 4 of header and 16 of data, so this is the position right
    // behind the first one.
    size_t start = records[blockStart].pos + 20;
    for (size_t k = 0; k < rows; ++k) {
      ASSERT_EQ(records[blockStart + k].type, kROW);
      const int row = U16(records[blockStart + k].data, 0);
      // With no cells in this row or in a later one of the block, the offset leads to the DBCELL
      // itself.
      size_t expected = records[i].pos;
      for (size_t j = blockStart + rows; j < i; ++j)
        if (U16(records[j].data, 0) >= row) {
          expected = records[j].pos;
          break;
        }
      // Offsets add up, each counting from the start of the row before. In a block of two rows the
      // first offset is 20, the length of the second ROW record; a row without cells shares its
      // start with the next row, whose offset is then 0.
      start += U16(d, 4 + 2 * k);
      EXPECT_EQ(start, expected) << "row " << row;
    }
  }
  const auto index = OfType(records, kINDEX).at(0);
  // The INDEX has 16 fixed bytes, then one 4-byte DBCELL position per row block, counted from the
  // start of the globals.
  ASSERT_EQ(index.data.size(), 16 + 4 * dbcells.size());
  for (size_t k = 0; k < dbcells.size(); ++k) EXPECT_EQ(U32(index.data, 16 + 4 * k), dbcells[k]);
}

TEST(Worksheet, EmptySheetWritesOnlyTheAlwaysRecords) {
  Sheet s;
  const auto records = s.Records();
  // The checks below pick records by their position in this list, so a record added to the
  // writer's fixed set shifts their numbers too.
  const std::vector<std::string> expected = {
      "BOF", "INDEX", "CALCMODE", "CALCCOUNT", "REFMODE", "ITERATION", "DELTA", "SAVERECALC",
      "PRINTHEADERS", "PRINTGRIDLINES", "GRIDSET", "GUTS", "DEFAULTROWHEIGHT", "WSBOOL", "HEADER",
      "FOOTER", "HCENTER", "VCENTER", "LEFTMARGIN", "RIGHTMARGIN", "TOPMARGIN", "BOTTOMMARGIN",
      "SETUP", "DEFCOLWIDTH", "DIMENSIONS", "WINDOW2", "SELECTION", "EOF"};
  EXPECT_EQ(Names(records), expected);
  EXPECT_EQ(records[0].data, Bytes({0, 6, 0x10, 0, 0xBB, 0x0D, 0xCC, 0x07, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Without rows there are no blocks, so just the 16 fixed bytes remain, all zero.
  EXPECT_EQ(records[1].data, std::vector<uint8_t>(16, 0));
  // The double 0.001, low byte first.
  EXPECT_EQ(records[6].data, Bytes({0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F}));
  EXPECT_EQ(records[12].data, Bytes({0, 0, 0xFF, 0}));
  EXPECT_EQ(records[13].data, Bytes({0xC1, 0x04}));
  EXPECT_TRUE(records[14].data.empty());
  EXPECT_TRUE(records[15].data.empty());
  EXPECT_EQ(records[23].data, Bytes({8, 0}));
  EXPECT_EQ(records[24].data, std::vector<uint8_t>(14, 0));
  EXPECT_EQ(records[26].data, Bytes({3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Worksheet, OptionalRecordsTakeTheirPlaces) {
  Sheet s;
  // GetRange takes left, top, right, bottom, so this is row 1, columns 1 and 2. It gives one
  // LABELSST, one BLANK and the MERGEDCELLS record.
  s.ws->GetRange(1, 1, 2, 1)->SetValue("m");
  s.ws->GetCol(3)->SetWidth(3000);
  s.ws->GetCol(0)->SetWidth(1000);
  s.ws->AddPageBreak(1);
  const auto types = Names(s.Records());
  const std::vector<std::string> expected = {
      "BOF", "INDEX", "CALCMODE", "CALCCOUNT", "REFMODE", "ITERATION", "DELTA", "SAVERECALC",
      "PRINTHEADERS", "PRINTGRIDLINES", "GRIDSET", "GUTS", "DEFAULTROWHEIGHT",
      "HORIZONTALPAGEBREAKS", "WSBOOL", "HEADER", "FOOTER", "HCENTER", "VCENTER", "LEFTMARGIN",
      "RIGHTMARGIN", "TOPMARGIN", "BOTTOMMARGIN", "SETUP", "DEFCOLWIDTH", "COLINFO", "COLINFO",
      "DIMENSIONS", "ROW", "LABELSST", "BLANK", "DBCELL", "WINDOW2", "SELECTION", "MERGEDCELLS",
      "EOF"};
  EXPECT_EQ(types, expected);
  // A second write of the same sheet; the number of ranges is unchanged, so the entries are used
  // again as they are.
  const auto records = s.Records();
  const auto cols = OfType(records, "COLINFO");
  // Width 3000 is 0x0BB8. Column 3 was asked for first and stays ahead of column 0.
  EXPECT_EQ(cols[0].data, Bytes({3, 0, 3, 0, 0xB8, 0x0B, 0, 0, 0, 0, 0}));  // list order
  EXPECT_EQ(cols[1].data, Bytes({0, 0, 0, 0, 0xE8, 0x03, 0, 0, 0, 0, 0}));
  // One break at row 1, reaching over columns 0 to 255.
  EXPECT_EQ(OfType(records, "HORIZONTALPAGEBREAKS")[0].data, Bytes({1, 0, 1, 0, 0, 0, 0xFF, 0}));
  // Rows 1 up to but not including 2, columns 0 up to but not including 4. The range ends at
  // column 2; it is the COLINFO of column 3 that widens the area.
  EXPECT_EQ(OfType(records, "DIMENSIONS")[0].data, Bytes({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0, 0}));
}

// The break record cannot continue into a CONTINUE record (readers refuse one): the first
// 1026 breaks, what spreadsheet programs keep, in one record.
TEST(Worksheet, PageBreaksPastWhatProgramsKeepAreLeftOut) {
  for (const int32_t count : {1026, 1400}) {
    Sheet s;
    for (int32_t row = 1; row <= count; ++row) s.ws->AddPageBreak(row);
    const auto records = s.Records();
    const auto breaks = OfType(records, "HORIZONTALPAGEBREAKS");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(U16(breaks[0].data, 0), 1026);
    ASSERT_EQ(breaks[0].data.size(), 2u + 6 * 1026);
    EXPECT_EQ(U16(breaks[0].data, 2 + 6 * 1025), 1026);  // the first ones
    EXPECT_TRUE(OfType(records, "CONTINUE").empty());
  }
}

TEST(Worksheet, RangesBecomeValueCellsAndBlanksRowByRow) {
  Sheet s;
  s.ws->GetRange(0, 0, 0, 0)->SetValue(2.5);           // NUMBER
  s.ws->GetRange(2, 0, 4, 1)->SetValue("three wide");  // LABELSST + MULBLANK, then MULBLANK
  s.ws->GetRange(6, 0, 7, 0)->SetValue("two");         // LABELSST + BLANK
  s.ws->GetRange(9, 0, 9, 0)->SetValue("");            // BLANK
  s.ws->GetRange(10, 0, 12, 0);                        // no value: MULBLANK from Left
  auto* f = s.ws->GetRange(14, 1, 14, 1);
  f->SetFormula("1+1");
  // A style of its own per range: each cell record shows its range's XF, 15 + position.
  for (int32_t i = 0; i < s.ws->RangeCount(); ++i) s.ws->Range(i)->Restyle()->Font.Size = 10 + i;
  s.Link();
  const uint8_t tokens[] = {0x1E, 1, 0, 0x1E, 1, 0, 0x03};
  auto bytes = std::make_unique<uint8_t[]>(sizeof tokens);
  std::copy(tokens, tokens + sizeof tokens, bytes.get());
  s.formulas.Set(*f, std::move(bytes), sizeof tokens);

  const auto records = s.Records();
  using C = std::tuple<uint16_t, int, int>;
  const std::vector<C> expected = {
      C{kNUMBER, 0, 0}, C{kLABELSST, 0, 2}, C{kMULBLANK, 0, 3}, C{kLABELSST, 0, 6},
      C{kBLANK, 0, 7},  C{kBLANK, 0, 9},    C{kMULBLANK, 0, 10}, C{kMULBLANK, 1, 2},
      C{kFORMULA, 1, 14}};
  EXPECT_EQ(Cells(records), expected);

  const auto number = OfType(records, kNUMBER)[0].data;
  EXPECT_EQ(number, Bytes({0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 4, 0x40}));
  const auto labels = OfType(records, kLABELSST);
  EXPECT_EQ(labels[0].data, Bytes({0, 0, 2, 0, 16, 0, 0, 0, 0, 0}));
  EXPECT_EQ(labels[1].data, Bytes({0, 0, 6, 0, 17, 0, 1, 0, 0, 0}));
  const auto mulblanks = OfType(records, kMULBLANK);
  EXPECT_EQ(mulblanks[0].data, Bytes({0, 0, 3, 0, 16, 0, 16, 0, 4, 0}));
  EXPECT_EQ(mulblanks[2].data, Bytes({1, 0, 2, 0, 16, 0, 16, 0, 16, 0, 4, 0}));
  EXPECT_EQ(OfType(records, kBLANK)[1].data, Bytes({0, 0, 9, 0, 18, 0}));
  EXPECT_EQ(OfType(records, kFORMULA)[0].data,
            Bytes({1, 0, 14, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 7, 0, 0x1E, 1,
                   0, 0x1E, 1, 0, 0x03}));
  // ROW records: first column and last column + 1 of the row's ranges.
  const auto rows = OfType(records, kROW);
  EXPECT_EQ(rows[0].data, Bytes({0, 0, 0, 0, 13, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rows[1].data, Bytes({1, 0, 2, 0, 15, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The longest token list the compile pass lets through fills one FORMULA record exactly; a
// longer one is refused rather than given a length field that wraps.
TEST(Worksheet, FormulaRecordHoldsAtMostOneRecordOfTokens) {
  for (const int32_t tokens : {8202, 8203}) {
    Sheet s;
    s.ws->GetRange(0, 0, 0, 0)->SetFormula("1");
    s.formulas.Set(*s.ws->Range(0), std::make_unique<uint8_t[]>(static_cast<size_t>(tokens)), tokens);
    if (tokens == 8202)
      EXPECT_EQ(OfType(s.Records(), kFORMULA).at(0).data.size(), 8224u);
    else
      EXPECT_THROW(s.Records(), std::length_error);
  }
}

TEST(Worksheet, RowsWithoutRangesStillGetRowRecords) {
  Sheet s;
  s.ws->GetRange(0, 2, 0, 2)->SetValue(1.0);
  // Only the height is set here, with no range in the row, yet the row table now has to reach row
  // 4.
  s.ws->GetRow(4)->Height = 500;
  const auto rows = OfType(s.Records(), kROW);
  ASSERT_EQ(rows.size(), 3u);  // rows 2 to 4
  // Row 3 has neither a range nor settings of its own; it gets an empty column span and the
  // default height 255.
  EXPECT_EQ(rows[1].data, Bytes({3, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Height 500 is 0x01F4, and flag 0x40 marks it as set by hand.
  EXPECT_EQ(rows[2].data, Bytes({4, 0, 0, 0, 0, 0, 0xF4, 1, 0, 0, 0, 0, 0x40, 0, 0, 0}));
}

// Sizes as the file holds them: a row or column of size 0 is hidden (the row keeps the
// default height readers want); larger sizes than the format's are written as its largest.
TEST(Worksheet, ZeroSizesAreHiddenAndNoSizeExceedsTheFormat) {
  Sheet s;
  s.ws->GetRange(0, 0, 0, 0)->SetValue(1.0);
  const int32_t heights[] = {0, 1, 8190, 8191, 20000, -5};
  for (int32_t r = 0; r < 6; ++r) s.ws->GetRow(r)->Height = heights[r];
  const int32_t widths[] = {0, 1, 65280, 65281, -5};
  for (int32_t c = 0; c < 5; ++c) s.ws->GetCol(c)->SetWidth(widths[c]);
  s.ws->GetCol(3)->Width = 65535;  // past SetWidth's cap
  const auto records = s.Records();
  const auto rows = OfType(records, kROW);
  ASSERT_EQ(rows.size(), 6u);
  const std::pair<uint16_t, uint16_t> rowExpected[] = {{255, 0x60}, {1, 0x40}, {8190, 0x40},
                                                       {8190, 0x40}, {8190, 0x40}, {255, 0x60}};
  for (size_t r = 0; r < 6; ++r) {
    EXPECT_EQ(U16(rows[r].data, 6), rowExpected[r].first) << r;
    EXPECT_EQ(U16(rows[r].data, 12), rowExpected[r].second) << r;
  }
  const auto cols = OfType(records, "COLINFO");
  ASSERT_EQ(cols.size(), 5u);
  const std::pair<uint16_t, uint16_t> colExpected[] = {
      {0, 1}, {1, 0}, {65280, 0}, {65280, 0}, {0, 1}};
  for (size_t c = 0; c < 5; ++c) {
    EXPECT_EQ(U16(cols[c].data, 4), colExpected[c].first) << c;
    EXPECT_EQ(U16(cols[c].data, 8), colExpected[c].second) << c;
  }
}

TEST(Worksheet, RowBlocksOf32RowsWithDBCellOffsetsAndIndex) {
  struct Case {
    int32_t lastRow;
    // Last row 32 means 33 rows, one more than a block holds, hence 32 and 1; 101 rows make three
    // full blocks and one of 5.
    std::vector<size_t> rowsPerBlock;
  } cases[] = {{0, {1}}, {31, {32}}, {32, {32, 1}}, {100, {32, 32, 32, 5}}};
  for (const Case& c : cases) {
    Sheet s;
    // Two of every three rows stay without cells, so the offsets of empty rows are tested too, and
    // the first column changes from row to row.
    for (int32_t r = 0; r <= c.lastRow; r += 3) s.ws->GetRange(r % 5, r, r % 5 + 1, r)->SetValue(r);
    // The loop can stop short of the last row, at 99 for 100, so this cell makes sure the sheet
    // really ends there.
    s.ws->GetRange(7, c.lastRow, 7, c.lastRow)->SetValue("end");
    const size_t globalsStart = 40;
    const auto records = s.Records(globalsStart);
    const auto dbcells = OfType(records, kDBCELL);
    ASSERT_EQ(dbcells.size(), c.rowsPerBlock.size()) << c.lastRow;
    for (size_t b = 0; b < dbcells.size(); ++b)
      EXPECT_EQ(dbcells[b].data.size(), 4 + 2 * c.rowsPerBlock[b]);
    const auto index = OfType(records, kINDEX).at(0).data;
    EXPECT_EQ(U32(index, 4), 0u);
    EXPECT_EQ(U32(index, 8), static_cast<uint32_t>(c.lastRow + 1));
    ExpectConsistentRowBlocks(records, globalsStart);
    // Within a block all ROW records come before the cells.
    bool inCells = false;
    // A ROW record is allowed again only after the DBCELL that closes the block.
    for (const auto& r : records) {
      if (r.type == kDBCELL) inCells = false;
      else if (!Cells({r}).empty()) inCells = true;
      else if (r.type == kROW) EXPECT_FALSE(inCells);
    }
  }
}

TEST(Worksheet, LoneRowBlockHasCellOffsetZero) {
  Sheet s;
  s.ws->GetRange(0, 7, 0, 7)->SetValue(1.0);
  const auto records = s.Records();
  const auto db = OfType(records, kDBCELL).at(0).data;
  // The way back is the ROW record of 20 bytes plus a NUMBER of 4 + 14. The cell follows its only
  // ROW directly, so the offset is 0.
  EXPECT_EQ(db, Bytes({20 + 14 + 4, 0, 0, 0, 0, 0}));
}

TEST(Worksheet, MergedAreasSplitAt1024PerRecord) {
  Sheet s;
  // Ranges two columns wide in rows 0, 2, 4 up to 2048, one more than a single record takes.
  for (int32_t i = 0; i < 1025; ++i) s.ws->GetRange(0, 2 * i, 1, 2 * i);
  s.ws->GetRange(3, 0, 3, 0);  // one cell: not merged
  const auto merged = OfType(s.Records(), kMERGED);
  ASSERT_EQ(merged.size(), 2u);
  // 2 + 1024 * 8 = 8194 bytes. One more area would still fit into 8224 bytes, so it is the count
  // that limits the record, not its size.
  EXPECT_EQ(merged[0].data.size(), 8194u);
  EXPECT_EQ(U16(merged[0].data, 0), 1024);
  // The one area left over: rows 2048 to 2048 (0x0800), columns 0 to 1.
  EXPECT_EQ(merged[1].data, Bytes({1, 0, 0x00, 0x08, 0x00, 0x08, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector<uint8_t>(merged[0].data.begin() + 2, merged[0].data.begin() + 10),
            Bytes({0, 0, 0, 0, 0, 0, 1, 0}));
}

TEST(Worksheet, OnlyTheFirstSheetIsSelected) {
  TkpaXLSWorkbook wb;
  wb.AddWorksheet();
  wb.AddWorksheet();
  // The first substream is the globals, so the sheets start at 1.
  const auto subs = Substreams(WriteToMemory(wb));
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(OfType(subs[1], "WINDOW2").at(0).data,
            Bytes({0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The first sheet has 0x06B6; the missing 0x0200 is the selected bit.
  EXPECT_EQ(U16(OfType(subs[2], "WINDOW2").at(0).data, 0), 0x04B6);
}

TEST(Worksheet, HeaderAndFooterJoinTheirNonEmptyParts) {
  struct Case {
    std::string left, center, right;
    std::u16string text;
  } cases[] = {
      {"", "", "", u""},
      {"", "Page &P", "", u"&CPage &P"},
      {"L", "", "R", u"&LL&RR"},
      {"\xC3\xA4", "c", "\xF0\x9F\x98\x80", u"&L\u00E4&Cc&R\U0001F600"},
  };
  for (const Case& c : cases) {
    Sheet s;
    s.ws->PageSetup.HeaderLeft = c.left;
    s.ws->PageSetup.HeaderCenter = c.center;
    s.ws->PageSetup.HeaderRight = c.right;
    // The footer has only a centre part, so it is empty exactly when that part is, even where the
    // header has left and right text.
    s.ws->PageSetup.FooterCenter = c.center;
    const auto records = s.Records();
    std::vector<uint8_t> expected;
    if (!c.text.empty()) {
      // The count is in UTF-16 units, so an emoji counts as 2, and the option byte 1 announces
      // 16-bit characters.
      expected = Bytes({static_cast<int>(c.text.size()), 0, 1});
      for (char16_t u : c.text) {
        expected.push_back(static_cast<uint8_t>(u));
        expected.push_back(static_cast<uint8_t>(u >> 8));
      }
    }
    EXPECT_EQ(OfType(records, "HEADER").at(0).data, expected);
    EXPECT_EQ(OfType(records, "FOOTER").at(0).data.empty(), c.center.empty());
  }
}

// A header or footer stays within one record: a CONTINUE would cut its string where no
// reader looks for it.
TEST(Worksheet, HeaderLongerThanOneRecordFailsNamingTheSheet) {
  Sheet s;
  s.ws->Name = "Long";
  s.ws->PageSetup.HeaderCenter = std::string(4108, 'h');  // with "&C": 4110 units, the most
  // 3 + 2 * 4110 = 8223 bytes; another character would need 8225, more than the 8224 a record
  // holds.
  EXPECT_EQ(OfType(s.Records(), 0x0014).at(0).data.size(), 3u + 2 * 4110);
  // With "&L" this makes 4111 units. The header stays at its limit, so the error can come only
  // from the footer.
  s.ws->PageSetup.FooterLeft = std::string(4109, 'f');
  try {
    s.Records();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Footer of worksheet [Long] has more than 4110 characters");
  }
}

TEST(Worksheet, PageSetupFieldsAndFlags) {
  // Bit 0x0002 stands for portrait and is cleared by any nonzero Landscape tried here, 1 or 7.
  // PageOrder sets bit 0 for 1 but not for 2. The three print options add 0x08, 0x10 and 0x20, and
  // a start page adds 0x80.
  struct Case {
    void (*set)(TkpaXLSPageSetup&);
    uint16_t flags;
  } cases[] = {
      {[](TkpaXLSPageSetup&) {}, 0x0002},
      {[](TkpaXLSPageSetup& p) { p.Landscape = 1; }, 0x0000},
      {[](TkpaXLSPageSetup& p) { p.Landscape = 7; p.PageOrder = 1; }, 0x0001},
      {[](TkpaXLSPageSetup& p) { p.PageOrder = 2; }, 0x0002},
      {[](TkpaXLSPageSetup& p) { p.Monochrome = 1; p.DraftQuality = 1; p.PrintNotes = 1; }, 0x003A},
      {[](TkpaXLSPageSetup& p) { p.StartPageNumber = 3; }, 0x0082},
  };
  for (const Case& c : cases) {
    Sheet s;
    c.set(s.ws->PageSetup);
    EXPECT_EQ(U16(OfType(s.Records(), "SETUP").at(0).data, 10), c.flags);
  }
  Sheet s;
  TkpaXLSPageSetup& p = s.ws->PageSetup;
  p.PaperSize = 8;
  p.ScalePercent = 75;
  p.FitPagesWide = 2;
  p.FitPagesTall = 0x10003;  // low 16 bits
  p.MarginHeader = 0.5;
  p.MarginFooter = 0.25;
  p.Copies = 2;
  p.MarginLeft = 1.0;
  p.PrintGridlines = 1;
  p.CenterVert = 1;
  const auto records = s.Records();
  // Paper size, scale, first page 1, pages wide and tall, flags 2, two resolution fields of 0, the
  // header and footer margins as doubles, and the copies.
  EXPECT_EQ(OfType(records, "SETUP").at(0).data,
            Bytes({8, 0, 75, 0, 1, 0, 2, 0, 3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                   0, 0, 0, 0, 0, 0, 0xD0, 0x3F, 2, 0}));
  EXPECT_EQ(OfType(records, "LEFTMARGIN").at(0).data, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(OfType(records, "BOTTOMMARGIN").at(0).data, Bytes({0, 0, 0, 0, 0, 0, 4, 0x40}));
  EXPECT_EQ(OfType(records, "PRINTGRIDLINES").at(0).data, Bytes({1, 0}));
  EXPECT_EQ(OfType(records, "PRINTHEADERS").at(0).data, Bytes({0, 0}));
  EXPECT_EQ(OfType(records, "VCENTER").at(0).data, Bytes({1, 0}));
}

TEST(Worksheet, SheetsBeyondTheFileFormatFailNamingTheSheet) {
  // Rows and columns count from 0, so 65536 and 256 are the first ones outside. Ranges, column and
  // row settings and page breaks are each checked, and a range that starts inside but ends outside
  // is reported by its end.
  struct Case {
    const char* what;
    void (*fill)(TkpaXLSWorksheet&);
  } cases[] = {
      {"row 65536", [](TkpaXLSWorksheet& w) { w.GetRange(0, 65536, 0, 65536); }},
      {"row 70000", [](TkpaXLSWorksheet& w) { w.GetRange(0, 5, 0, 70000); }},
      {"column 256", [](TkpaXLSWorksheet& w) { w.GetRange(250, 0, 256, 0); }},
      {"column 300", [](TkpaXLSWorksheet& w) { w.GetCol(300); }},
      {"row 65536", [](TkpaXLSWorksheet& w) { w.GetRow(65536); }},
      {"column -3", [](TkpaXLSWorksheet& w) { w.GetCol(-3); }},
      {"row 65536", [](TkpaXLSWorksheet& w) { w.AddPageBreak(65536); }},
  };
  for (const Case& c : cases) {
    TkpaXLSWorkbook wb;
    // The last cell the format has, on a sheet of its own: the limits are inclusive, and the error
    // must name the second sheet, not this one.
    wb.AddWorksheet()->GetRange(255, 65535, 255, 65535)->SetValue("corner fits");
    auto* ws = wb.AddWorksheet();
    ws->SetName("Too big");
    c.fill(*ws);
    TkpaExcelWriter writer;
    platform::TMemoryStream stream;
    try {
      writer.WriteWorkbook(wb, stream);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const std::runtime_error& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("[Too big]"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    }
    // The check runs ahead of all output, so a refused workbook leaves not even the globals or the
    // first sheet in the stream.
    EXPECT_TRUE(stream.Bytes().empty()) << c.what;
  }
}

}  // namespace
}  // namespace sheetout::testing
