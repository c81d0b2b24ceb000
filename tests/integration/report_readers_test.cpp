// A whole report through the exported functions — two sheets, layout and cell mode, several
// pages, merged texts, frames, fills in custom colours, rotated and non-ASCII text, more
// strings than one record holds — read back by all four independent readers.
#include <gtest/gtest.h>

#include <set>

#include "sheetout.h"
#include "support/readers.h"

namespace sheetout::testing {
namespace {

using nlohmann::json;

// The literal is split after \x9F because a hex escape takes every hex digit that follows, so the
// "e" of "enbericht" would become part of it. The "b" in the next constant needs the same split.
const std::string kTitle = "Gr\xC3\xB6\xC3\x9F" "enbericht \xE2\x82\xAC";  // Größenbericht €
const std::string kSheet1 = "\xC3\x9C" "bersicht";                        // Übersicht

// The fill letter repeats after 26 texts, but the number in front keeps them distinct, so 60 calls
// give 60 different strings of 192 or 193 characters, over 11,500 in total.
std::string LongText(int i) { return "Position " + std::to_string(i) + ": " + std::string(180, 'a' + i % 26); }

// The object holds the pointer s itself, not a copy, so the string behind it must outlive the use
// of the object.
TXlsTextObject Text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* s) {
  TXlsTextObject t{};
  t.x1 = x1; t.y1 = y1; t.x2 = x2; t.y2 = y2;
  t.vertAlign = 2;
  t.fontName = "Arial";
  t.fontSize = 10;
  t.fontCharset = 1;
  t.rotation = 0;
  t.text = s;
  return t;
}

// Writes the report and returns XlsFinalizeWorkbook's result.
int32_t WriteReport(const std::string& path, std::vector<std::string>& keep) {
  const int32_t job = XlsJobOpen();
  // EXPECT rather than ASSERT in this function: a fatal assertion returns without a value, which a
  // function returning int32_t cannot do.
  EXPECT_EQ(XlsInitWorksheet(job, kSheet1.c_str(), 9, 90, 1, 100, XLS_MODE_LAYOUT), XLS_OK);
  // Page 1: a bold merged title in a framed, filled box; a small table with rules.
  TXlsTextObject title = Text(10000, 10000, 150000, 20000, kTitle.c_str());
  title.bold = 1;
  title.fontSize = 14;
  title.horzAlign = 2;
  EXPECT_EQ(XlsAddTextObject(job, &title), XLS_OK);
  const TXlsRectangleObject box{10000, 10000, 150000, 20000, 2, 2, 0x00336699, 1, 0x00CCEEFF, 0x00FFFFFF};
  EXPECT_EQ(XlsAddRectangleObject(job, &box), XLS_OK);
  const char* cells[3][3] = {{"Art", "Menge", "Preis"}, {"Schrauben", "120", "4,50"}, {"Muttern", "80", "3,10"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Neighbouring cells share their edges: r = 2, c = 1 covers x 50000 to 90000 and y 42000 to
      // 48000. The column edges at 50000, 90000 and 130000 fall inside the title's span of 10000
      // to 150000, which is what makes the title a merged range.
      TXlsTextObject t = Text(10000 + c * 40000, 30000 + r * 6000, 50000 + c * 40000, 36000 + r * 6000, cells[r][c]);
      t.horzAlign = c == 0 ? 1 : 3;
      EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
    }
    // The rule lies on the bottom edge of row r, at y 36000 for r = 0, and ends at 130000, the
    // right edge of the third column.
    const TXlsLineObject rule{10000, 36000 + r * 6000, 130000, 36000 + r * 6000, 1, 1, 0x000000FF};
    EXPECT_EQ(XlsAddLineObject(job, &rule), XLS_OK);
  }
  TXlsTextObject side = Text(140000, 30000, 150000, 48000, "vertikal");
  side.rotation = 90;
  EXPECT_EQ(XlsAddTextObject(job, &side), XLS_OK);
  // Page 2: long texts, together far more than one record of shared strings.
  EXPECT_EQ(XlsNewPage(job), XLS_OK);
  for (int i = 0; i < 60; ++i) {
    // The text is stored in the caller's vector so that the pointer taken from it stays valid
    // beyond this loop pass; a temporary would be gone after the statement.
    keep.push_back(LongText(i));
    TXlsTextObject t = Text(10000, 10000 + i * 4000, 150000, 14000 + i * 4000, keep.back().c_str());
    EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_OK);

  // A data table in cell mode with German notation.
  EXPECT_EQ(XlsInitWorksheet(job, "Daten", 9, 100, 0, 100, XLS_MODE_CELL), XLS_OK);
  // No separator option is set for this job, so the values are read with its defaults: "1.234,5"
  // has to come back as 1234.5.
  const char* values[] = {"1.234,5", "abc", "-7", "12,25"};
  for (int i = 0; i < 4; ++i) {
    TXlsTextObject t{};
    t.column = i;
    t.row = 1;
    t.text = values[i];
    if (i == 3) t.numberFormat = "#,##0.00";
    EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  const int32_t rc = XlsFinalizeWorkbook(job, path.c_str());
  EXPECT_EQ(XlsJobClose(job), XLS_OK);
  return rc;
}

class ReportReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The base name matters: the LibreOffice test looks for files named "report-" plus the sheet
    // name.
    path = dir.File("report.xls");
    ASSERT_EQ(WriteReport(path, keep), XLS_OK);
  }
  TempDir dir;
  std::string path;
  std::vector<std::string> keep;
};

// Numeric cells are skipped, since get<std::string> throws on them. A text found in the set was
// therefore stored as a string, such as "4,50" on the layout sheet.
std::set<std::string> Texts(const json& sheet) {
  std::set<std::string> out;
  for (const json& c : sheet["cells"])
    if (c[3].is_string()) out.insert(c[3].get<std::string>());
  return out;
}

TEST_F(ReportReaders, OlefileAndXlrdReadEverySheet) {
  EXPECT_EQ(RunJsonOracle("writer_olefile.py", path)["streams"], json::array({"Workbook"}));
  const json book = ReadWithXlrd(path);
  ASSERT_EQ(book["sheets"].size(), 2u);
  const json& layout = book["sheets"][0];
  EXPECT_EQ(layout["name"], kSheet1);
  const auto texts = Texts(layout);
  for (const std::string& s : {kTitle, std::string("Schrauben"), std::string("4,50"), std::string("vertikal")})
    EXPECT_TRUE(texts.count(s)) << s;
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(texts.count(LongText(i))) << i;
  EXPECT_FALSE(layout["merged"].empty());  // the title spans several columns
  // One break, from the single XlsNewPage call between the table and the long texts.
  EXPECT_EQ(layout["page_breaks"].size(), 1u);
  EXPECT_FALSE(layout["col_widths"].empty());
  EXPECT_FALSE(layout["row_heights"].empty());

  const json& data = book["sheets"][1];
  EXPECT_EQ(data["name"], "Daten");
  // Keyed by column, so the order of the cells does not matter. A missing column yields null and
  // fails its comparison below instead of throwing.
  std::map<int, json> row1;
  for (const json& c : data["cells"]) row1[c[1].get<int>()] = c;
  EXPECT_EQ(row1[0][3], 1234.5);
  EXPECT_EQ(row1[1][3], "abc");
  EXPECT_EQ(row1[2][3], -7.0);
  EXPECT_EQ(row1[3][3], 12.25);
}

TEST_F(ReportReaders, LibreOfficeShowsTheTexts) {
  const ProcessResult r = ConvertWithLibreOffice(path, dir.path(), "csv");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string layout = ReadFileBytes(dir.File("report-" + kSheet1 + ".csv"));
  EXPECT_NE(layout.find(kTitle), std::string::npos) << layout.substr(0, 400);
  // The last of the long texts, so a conversion that stops partway through them is noticed.
  EXPECT_NE(layout.find(LongText(59)), std::string::npos);
  const std::string data = ReadFileBytes(dir.File("report-Daten.csv"));
  EXPECT_NE(data.find("abc"), std::string::npos) << data;
  EXPECT_NE(data.find("12.25"), std::string::npos) << data;  // "#,##0.00" in the C locale
}

TEST_F(ReportReaders, ApachePoiOpensItAndWalksEveryRecord) {
  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.output.substr(0, 2000);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  const json book = ReadWithPoi(path);
  ASSERT_EQ(book["sheets"].size(), 2u);
  EXPECT_EQ(book["sheets"][0]["name"], kSheet1);
  EXPECT_TRUE(Texts(book["sheets"][0]).count(kTitle));
  EXPECT_FALSE(book["sheets"][0]["merged"].empty());
}

// Saving the same job twice gives the same bytes; so do two equal jobs.
TEST_F(ReportReaders, EqualReportsGiveEqualBytes) {
  // SetUp has already written the first report. This one comes from a new job under another file
  // name, so neither may influence the bytes.
  const std::string again = dir.File("again.xls");
  ASSERT_EQ(WriteReport(again, keep), XLS_OK);
  EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(again));
}

}  // namespace
}  // namespace sheetout::testing
