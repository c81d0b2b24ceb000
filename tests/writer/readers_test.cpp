// Files written through Save, read back by olefile, xlrd, LibreOffice and Apache POI.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/text.h"
#include "support/readers.h"
#include "writer/biff_records.h"

namespace sheetout::testing {
namespace {

using nlohmann::json;

// Split before the b, which would otherwise be read as part of the hex escape.
const std::string kTitle = "Quarterly report \xE2\x80\x93 \xC3\x9C" "berblick";  // en dash, U-umlaut
const std::string kEmoji = "smile \xF0\x9F\x98\x80";

// The text depends on i alone, so the tests can rebuild what a cell must hold: i = 1 gives "string
// 1" and thirty times the letter b.
std::string StringsText(int i) { return "string " + std::to_string(i) + std::string(30, 'a' + i % 26); }

// A workbook with numbers, texts beyond one record of strings, non-ASCII text, merged areas,
// widths, heights, a page break, a header, and an empty sheet.
void FillFixture(TkpaXLSWorkbook& wb) {
  wb.SetUserName("Tester \xC3\xA9");
  TkpaXLSWorksheet& report = *wb.AddWorksheet();
  report.SetName("Report");
  report.GetRange(0, 0, 3, 0)->SetValue(kTitle);
  for (int32_t r = 2; r <= 40; ++r) {
    for (int32_t c = 0; c < 3; ++c) report.GetRange(c, r, c, r)->SetValue(r * 1.5 + c);
    report.GetRange(3, r, 3, r)->SetValue("item " + std::to_string(r));
  }
  report.GetRange(5, 4, 5, 4)->SetValue(kEmoji);
  report.GetRange(6, 10, 8, 12)->SetValue("block");
  report.GetRange(4, 2, 4, 2)->SetFormula("SUM(A3:C3)");
  report.GetRange(5, 2, 5, 2)->SetFormula("Strings!A2");
  report.GetCol(0)->SetWidth(5000);
  report.GetCol(3)->SetWidth(8000);
  report.GetRow(0)->Height = 600;
  report.AddPageBreak(20);
  report.PageSetup.HeaderCenter = "Page &P";

  TkpaXLSWorksheet& strings = *wb.AddWorksheet();
  strings.SetName("Strings");
  for (int32_t i = 0; i < 300; ++i) strings.GetRange(0, i, 0, i)->SetValue(StringsText(i));
  strings.GetRange(1, 0, 1, 0)->SetValue(std::string(5000, 'L') + "\xC3\xA4");

  wb.AddWorksheet()->SetName("Empty");
}

json RunJson(const std::string& script, const std::string& path) {
  return RunJsonOracle(script, path);
}

// SetUp runs before each test, so every reader gets a newly filled workbook saved to its own
// folder. The workbook stays available, which lets a test compare the file with a second write of
// the same content.
class Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    FillFixture(wb);
    path = dir.File("fixture.xls");
    wb.SaveToFile(path);
  }
  TkpaXLSWorkbook wb;
  TempDir dir;
  std::string path;
};

TEST_F(Readers, OlefileFindsOneWorkbookStreamWithTheWrittenRecords) {
  const json r = RunJson("writer_olefile.py", path);
  EXPECT_EQ(r["streams"], json::array({"Workbook"}));
  EXPECT_EQ(r["first_type"], 0x0809);
  // Writes the workbook again instead of keeping the bytes of the save, so the comparison also
  // relies on two writes giving equal bytes.
  const auto bytes = WriteToMemory(wb);
  std::string hex;
  for (uint8_t b : bytes) {
    // Lower-case digits, high half first, must match the script's output, as the two are compared
    // as plain strings.
    static const char* digits = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  EXPECT_EQ(r["stream_hex"].get<std::string>(), hex);
}

TEST_F(Readers, XlrdReadsValuesMergesSizesAndBreaks) {
  const json r = RunJson("writer_xlrd.py", path);
  EXPECT_EQ(r["user_name"], platform::Utf16ToUtf8(platform::ToUtf16("Tester \xC3\xA9")));
  ASSERT_EQ(r["sheets"].size(), 3u);
  const json& report = r["sheets"][0];
  EXPECT_EQ(report["name"], "Report");
  std::map<std::pair<int, int>, json> cells;
  // A cell is an array of row, column, type and value, and the map is keyed by row before column,
  // the reverse of GetRange. A cell that xlrd did not report comes back from at() as null and so
  // fails the comparison with its text.
  for (const json& c : report["cells"]) cells[{c[0].get<int>(), c[1].get<int>()}] = c;
  auto at = [&](int row, int col) { return cells[{row, col}]; };
  EXPECT_EQ(at(0, 0)[3], kTitle);
  EXPECT_EQ(at(4, 5)[3], kEmoji);
  EXPECT_EQ(at(10, 6)[3], "block");
  for (int32_t row = 2; row <= 40; ++row) {
    EXPECT_EQ(at(row, 1)[2], "number");
    EXPECT_DOUBLE_EQ(at(row, 1)[3].get<double>(), row * 1.5 + 1);
    EXPECT_EQ(at(row, 3)[3], "item " + std::to_string(row));
  }
  // 39 rows of three numbers and a text, then the title, the emoji and the block, then the two
  // formulas: 161 in all. The covered cells of merged areas are counted as blanks, not here.
  EXPECT_EQ(report["cells"].size(), 39u * 4 + 3 + 2);  // formulas read as their cached 0
  EXPECT_EQ(report["blanks"], 3 + 8);  // the rest of the two merged areas
  EXPECT_EQ(report["merged"], json::parse("[[0,1,0,4],[10,13,6,9]]"));
  EXPECT_EQ(report["col_widths"]["0"], 5000);
  EXPECT_EQ(report["col_widths"]["3"], 8000);
  EXPECT_EQ(report["row_heights"]["0"][0], 600);
  // Row 1 was given no height of its own, so this is the default.
  EXPECT_EQ(report["row_heights"]["1"][0], 255);
  EXPECT_EQ(report["page_breaks"], json::array({20}));

  const json& strings = r["sheets"][1];
  // 300 texts in column A and the long one in B1.
  ASSERT_EQ(strings["cells"].size(), 301u);
  for (const json& c : strings["cells"]) {
    if (c[1] == 0) EXPECT_EQ(c[3], StringsText(c[0].get<int>()));
    else EXPECT_EQ(c[3], std::string(5000, 'L') + "\xC3\xA4");
  }
  EXPECT_EQ(r["sheets"][2]["nrows"], 0);
}

TEST_F(Readers, LibreOfficeConvertsEverySheetToItsTexts) {
  const ProcessResult r = ConvertWithLibreOffice(path, dir.path(), "csv");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string report = ReadFileBytes(dir.File("fixture-Report.csv"));
  EXPECT_NE(report.find(kTitle), std::string::npos) << report.substr(0, 300);
  EXPECT_NE(report.find(kEmoji), std::string::npos);
  // Row index 40 holds 40 * 1.5 = 60 and the two numbers after it.
  EXPECT_NE(report.find("60,61,62,item 40"), std::string::npos);
  // The formulas, recalculated on loading: the sum of row 3 and a reference to another sheet.
  EXPECT_NE(report.find("item 2,12," + StringsText(1)), std::string::npos) << report.substr(0, 300);
  const std::string strings = ReadFileBytes(dir.File("fixture-Strings.csv"));
  // The first, a middle and the last text, so that a fault at a break between string records is
  // likely to show in one of them.
  for (int i : {0, 150, 299}) EXPECT_NE(strings.find(StringsText(i)), std::string::npos) << i;
  EXPECT_NE(strings.find(std::string(5000, 'L') + "\xC3\xA4"), std::string::npos);
}

TEST_F(Readers, ApachePoiOpensTheWorkbookAndWalksEveryRecord) {
  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.output.substr(0, 2000);
  // The exit code alone is not relied on: the word is also searched for in the output, where an
  // error met while listing the records would be printed.
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos)
      << viewer.output.substr(viewer.output.find("Exception") - 200, 2000);

  const json book = ReadWithPoi(path);
  ASSERT_EQ(book["sheets"].size(), 3u);
  const json& report = book["sheets"][0];
  EXPECT_EQ(report["name"], "Report");
  EXPECT_EQ(report["cells"][0], json::array({0, 0, "STRING", kTitle}));
  EXPECT_EQ(report["merged"].size(), 2u);
  std::map<std::string, std::string> formulas;
  // Collects the formulas by "row,column", so E3 becomes "2,4". POI builds the text from the
  // stored tokens, which makes equal text a check of the encoded formula.
  for (const json& c : report["cells"])
    if (c[2] == "FORMULA") formulas[std::to_string(c[0].get<int>()) + "," + std::to_string(c[1].get<int>())] = c[3];
  EXPECT_EQ(formulas, (std::map<std::string, std::string>{{"2,4", "SUM(A3:C3)"}, {"2,5", "Strings!A2"}}));
  EXPECT_EQ(report["row_breaks"], json::array({19}));  // POI names the row before the break
  EXPECT_EQ(book["sheets"][1]["cells"].size(), 301u);
  EXPECT_EQ(book["sheets"][1]["cells"].back()[3], StringsText(299));
}

// The edges of the format: the last cell, more merged areas than one record holds, and so many
// strings that EXTSST continues too.
TEST(ReadersAtTheLimits, LastCellManyMergesAndAContinuedStringIndexOpenEverywhere) {
  TempDir dir;
  const std::string path = dir.File("limits.xls");
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  // Merges columns A and B on every second row. An area takes 8 bytes, so a record of 8224 bytes
  // has room for 1027 of them and 1100 need a second one.
  for (int32_t i = 0; i < 1100; ++i) ws.GetRange(0, 2 * i, 1, 2 * i)->SetValue("m" + std::to_string(i));
  // Fills columns 3 to 102 of rows 0 to 119, clear of the merged areas. No text occurs twice, so
  // with the last cell the string table gets 1100 + 12000 + 1 = 13101 entries.
  for (int32_t i = 0; i < 12000; ++i) ws.GetRange(3 + i % 100, i / 100, 3 + i % 100, i / 100)->SetValue("s" + std::to_string(i));
  ws.GetRange(255, 65535, 255, 65535)->SetValue("last");
  wb.SaveToFile(path);

  const json x = RunJson("writer_xlrd.py", path);
  const json& sheet = x["sheets"][0];
  EXPECT_EQ(sheet["nrows"], 65536);
  EXPECT_EQ(sheet["ncols"], 256);
  EXPECT_EQ(sheet["merged"].size(), 1100u);
  EXPECT_EQ(sheet["cells"].size(), 1100u + 12000 + 1);
  EXPECT_EQ(sheet["cells"].back(), json::array({65535, 255, "text", "last"}));

  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  const json book = ReadWithPoi(path);
  EXPECT_EQ(book["sheets"][0]["merged"].size(), 1100u);
  EXPECT_EQ(book["sheets"][0]["cells"].back(), json::array({65535, 255, "STRING", "last"}));
}

// The most cell formats a file can number (XF index 32767, which xlrd reads as signed), and
// a sheet of more page breaks than one record holds: all open, with the first 1026 breaks.
TEST(ReadersAtTheLimits, TheMostCellFormatsAndManyPageBreaksOpenEverywhere) {
  TempDir dir;
  const std::string path = dir.File("formats.xls");
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& formats = *wb.AddWorksheet();
  // Indexes 0 to 32767 number 32768 formats. With 21 of them set aside, 32747 are left for
  // distinct cell styles, and one more would pass the largest signed 16-bit value.
  constexpr int32_t kDistinct = 32768 - 15 - 6;
  for (int32_t i = 0; i < kDistinct; ++i) {
    TkpaXLSRange* r = formats.GetRange(i % 100, i / 100, i % 100, i / 100);
    r->SetValue(i);
    r->SetStyle(DistinctStyle(i));
  }
  TkpaXLSWorksheet& breaks = *wb.AddWorksheet();
  for (int32_t row = 1; row <= 1400; ++row) breaks.AddPageBreak(row);
  TkpaXLSRange* end = breaks.GetRange(0, 1400, 0, 1400);
  end->SetValue("end");
  // The format table is full at this point, so a new style here would make the save go over the
  // limit.
  end->SetStyle(DistinctStyle(0));  // a format used before
  wb.SaveToFile(path);

  const json x = RunJson("writer_xlrd.py", path);
  EXPECT_EQ(x["sheets"][0]["cells"].size(), size_t(kDistinct));
  const json& pageBreaks = x["sheets"][1]["page_breaks"];
  ASSERT_EQ(pageBreaks.size(), 1026u);
  // The breaks were added for rows 1 to 1400, so the last one kept is that of row 1026.
  EXPECT_EQ(pageBreaks.back(), 1026);

  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  EXPECT_EQ(ReadWithPoi(path)["sheets"][1]["cells"], json::parse(R"([[1400, 0, "STRING", "end"]])"));
}

// A stream this small lives in the compound file's mini stream.
TEST(ReadersAtTheLimits, SmallWorkbookOpens) {
  TempDir dir;
  const std::string path = dir.File("small.xls");
  TkpaXLSWorkbook wb;
  wb.AddWorksheet()->GetRange(0, 0, 0, 0)->SetValue("hi");
  wb.SaveToFile(path);
  // Guards the premise of the test: compound files put streams under 4096 bytes into the mini
  // stream, and a larger workbook would no longer reach that path.
  ASSERT_LT(WriteToMemory(wb).size(), 4096u);
  const json x = RunJson("writer_xlrd.py", path);
  EXPECT_EQ(x["sheets"][0]["cells"], json::parse(R"([[0, 0, "text", "hi"]])"));
  EXPECT_EQ(ReadWithPoi(path)["sheets"][0]["cells"], json::parse(R"([[0, 0, "STRING", "hi"]])"));
}

TEST(Save, ReplacesAnExistingFileAndGivesTheSameBytesTwice) {
  TempDir dir;
  const std::string path = dir.File("book.xls");
  WriteFileBytes(path, "old content");
  TkpaXLSWorkbook wb;
  FillFixture(wb);
  wb.SaveToFile(path);
  const std::string first = ReadFileBytes(path);
  // The first four bytes of the compound file signature, which show that the old text is gone.
  EXPECT_EQ(first.substr(0, 4), "\xD0\xCF\x11\xE0");
  wb.SaveToFile(path);
  EXPECT_EQ(ReadFileBytes(path), first);
  // The book must be the only entry, so a temporary file left in the folder would fail here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Save, IntoAMissingFolderFailsWithTheReason) {
  TempDir dir;
  TkpaXLSWorkbook wb;
  wb.AddWorksheet();
  // Caught by hand because the whole message is compared, which EXPECT_THROW cannot do.
  try {
    wb.SaveToFile(dir.File("missing/book.xls"));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + dir.File("missing/book.xls") + ": folder does not exist");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST(Save, AFailedSaveLeavesTheOldFileAndNoPartialFile) {
  TempDir dir;
  const std::string path = dir.File("book.xls");
  WriteFileBytes(path, "old content");
  TkpaXLSWorkbook wb;
  FillFixture(wb);
  // The fixture by itself can be saved. This range has no value, yet column 300 lies beyond index
  // 255 and is enough to make the save throw.
  wb.AddWorksheet()->GetRange(0, 0, 300, 0);  // beyond the last column
  EXPECT_THROW(wb.SaveToFile(path), std::runtime_error);
  EXPECT_EQ(ReadFileBytes(path), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace sheetout::testing
