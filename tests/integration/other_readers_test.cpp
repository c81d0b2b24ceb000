// What readers other than the spreadsheet programs rely on — pandas through xlrd, gnumeric,
// Perl's, R's and Ruby's readers — in one report through the exported functions: UTF-16 code
// page, custom number formats from 164, bold as weight 700, colours past the palette near
// their own, hidden zero-size rows and columns, sizes within the format, strings with
// surrogate pairs across records, and cell-mode texts that would lose digits as numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sheetout.h"
#include "support/readers.h"

namespace sheetout::testing {
namespace {

using nlohmann::json;

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

// One unit and then pairs: the first shared string's first record ends after an odd
// number of units, inside a pair unless the writer keeps pairs whole.
std::string LongEmojiText() {
  std::string s = "a";
  for (int i = 0; i < 3000; ++i) s += kEmoji;
  return s;
}

TXlsTextObject Text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* s) {
  TXlsTextObject t{};
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  t.vertAlign = 2;
  t.fontName = "Arial";
  t.fontSize = 10;
  t.fontCharset = 1;
  t.text = s;
  return t;
}

// A fill colour of its own for the first 32 rows, then a light orange near the 32nd.
uint32_t OwnColour(int i) { return i == 31 ? 0x0090C8FF : 0x00204060u + uint32_t(i) * 0x00030507u; }
constexpr uint32_t kLightOrange = 0x009AC8FF;  // FFC89A as 0x00BBGGRR

int32_t WriteReport(const std::string& path, const std::string& emoji) {
  const int32_t job = XlsJobOpen();
  EXPECT_EQ(XlsInitWorksheet(job, "Layout", 9, 100, 0, 1, XLS_MODE_LAYOUT), XLS_OK);
  const TXlsTextObject first = Text(0, 0, 20000, 5000, emoji.c_str());
  EXPECT_EQ(XlsAddTextObject(job, &first), XLS_OK);
  // 250 mm tall and 60 cm wide: beyond one row's 409.5 points and one column's 255 characters.
  TXlsTextObject tall = Text(0, 5000, 600000, 255000, "tall and wide");
  tall.bold = 1;
  tall.fontSize = 5000;
  tall.rotation = 180;
  EXPECT_EQ(XlsAddTextObject(job, &tall), XLS_OK);
  // Edges 1 micrometre apart: a row and a column of size 0.
  TXlsTextObject thin = Text(600000, 255000, 600001, 255001, "thin");
  EXPECT_EQ(XlsAddTextObject(job, &thin), XLS_OK);
  for (int i = 0; i <= 32; ++i) {
    TXlsTextObject t = Text(0, 256000 + i * 5000, 20000, 261000 + i * 5000, "fill");
    t.fillPattern = 1;
    t.fillColor = i < 32 ? OwnColour(i) : kLightOrange;
    EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_OK);

  EXPECT_EQ(XlsInitWorksheet(job, "Cells", 9, 100, 0, 100, XLS_MODE_CELL), XLS_OK);
  EXPECT_EQ(XlsSetOptionString(job, XLS_OPTION_DECIMAL_SEPARATOR, "."), XLS_OK);
  EXPECT_EQ(XlsSetOptionString(job, XLS_OPTION_THOUSAND_SEPARATOR, ","), XLS_OK);
  const char* values[] = {"1,234.56", "12,34", "01067", "4500881200000000123", "42"};
  for (int i = 0; i < 5; ++i) {
    TXlsTextObject t{};
    t.row = i;
    t.text = values[i];
    t.numberFormat = i == 4 ? "@" : "#,##0.00";
    EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  const int32_t rc = XlsFinalizeWorkbook(job, path.c_str());
  EXPECT_EQ(XlsJobClose(job), XLS_OK);
  return rc;
}

class OtherReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("readers.xls");
    ASSERT_EQ(WriteReport(path, emoji), XLS_OK);
  }
  TempDir dir;
  std::string path;
  const std::string emoji = LongEmojiText();
};

TEST_F(OtherReaders, XlrdReadsStringsFormatsFontsColoursAndSizes) {
  const json book = RunJsonOracle("other_readers_xlrd.py", path);
  EXPECT_EQ(book["codepage"], 1200);
  EXPECT_EQ(book["encoding"], "utf_16_le");

  const json& layout = book["sheets"][0];
  std::map<std::string, json> byText;
  for (const json& c : layout["cells"]) byText[c["value"].get<std::string>()] = c;
  EXPECT_TRUE(byText.count(emoji));  // decodes: no pair cut by a record boundary
  const json& tall = byText.at("tall and wide");
  EXPECT_EQ(tall["bold"], 1);
  EXPECT_EQ(tall["weight"], 700);
  EXPECT_EQ(tall["height"], 409 * 20);  // 5000 points clamped
  EXPECT_EQ(tall["rotation"], 90);      // 180 degrees: the nearest the format has, upwards
  EXPECT_EQ(byText.at("thin")["weight"], 400);

  // Rows and columns: none beyond the format; the 250 mm and 60 cm keep their length.
  int32_t twips = 0, hiddenRows = 0, hiddenCols = 0;
  for (const auto& [row, info] : layout["rows"].items()) {
    EXPECT_LE(info[0].get<int>(), 8190) << row;
    const int r = std::stoi(row);
    if (r >= tall["row"].get<int>() && r < tall["row"].get<int>() + 2) twips += info[0].get<int>();
    if (info[1].get<bool>()) {
      ++hiddenRows;
      EXPECT_EQ(info[0], 255);  // the height it would show, as readers want one
    }
  }
  EXPECT_NEAR(twips, 250.0 / 25.4 * 1440 * 1.0303125, 2);  // two rows of 125 mm
  double width = 0;
  for (const auto& [col, info] : layout["cols"].items()) {
    EXPECT_LE(info[0].get<int>(), 65280) << col;
    if (std::stoi(col) < 3) width += info[0].get<int>();  // the 20 mm and 580 mm in two
    if (info[1].get<bool>()) {
      ++hiddenCols;
      EXPECT_EQ(info[0], 0);
    }
  }
  EXPECT_NEAR(width, 600.0 / 25.4 / 1.05 * 96 * 256 / 7, 2);
  EXPECT_EQ(hiddenRows, 1);
  EXPECT_EQ(hiddenCols, 1);

  // The 33rd new colour finds no free slot: it takes the nearest, not black.
  std::vector<json> fills;
  for (const json& c : layout["cells"])
    if (c["value"] == "fill") fills.push_back(c["fill"]);
  ASSERT_EQ(fills.size(), 33u);
  EXPECT_EQ(fills[31], json::array({0xFF, 0xC8, 0x90}));
  EXPECT_EQ(fills[32], json::array({0xFF, 0xC8, 0x90}));

  // Cell mode: only the grouped number is a number, in a custom format numbered from 164.
  const json& cells = book["sheets"][1]["cells"];
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_TRUE(cells[0]["number"].get<bool>());
  EXPECT_EQ(cells[0]["value"], 1234.56);
  EXPECT_GE(cells[0]["format_key"].get<int>(), 164);
  EXPECT_EQ(cells[0]["format"], "#,##0.00");
  for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(cells[i]["number"].get<bool>()) << cells[i];
  EXPECT_EQ(cells[3]["value"], "4500881200000000123");
  EXPECT_EQ(cells[4]["value"], "42");  // formatted as text
}

TEST_F(OtherReaders, GnumericConvertsItWithoutComplaint) {
  // Every sheet into its own file, readers-0.csv and readers-1.csv.
  const ProcessResult r = RunCommand("ssconvert -S " + ShellQuote(path) + " " +
                                     ShellQuote(dir.File("readers-%n.csv")) + " 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("CRITICAL"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  const std::string layout = ReadFileBytes(dir.File("readers-0.csv"));
  EXPECT_NE(layout.find(emoji), std::string::npos) << layout.substr(0, 300);
  const std::string cells = ReadFileBytes(dir.File("readers-1.csv"));
  EXPECT_NE(cells.find("\n01067\n"), std::string::npos) << cells;
}

TEST_F(OtherReaders, LibreOfficeAndPoiReadEveryRecord) {
  const ProcessResult viewer = RunBiffViewer(path);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.output.substr(0, 2000);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  const json poi = ReadWithPoi(path);
  bool found = false;
  for (const json& c : poi["sheets"][0]["cells"]) found = found || c[3] == emoji;
  EXPECT_TRUE(found);
  EXPECT_EQ(poi["sheets"][1]["cells"][0][3], 1234.56);
  EXPECT_EQ(poi["sheets"][1]["cells"][2][3], "01067");
  const ProcessResult lo = ConvertWithLibreOffice(path, dir.path(), "csv");
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  const std::string layout = ReadFileBytes(dir.File("readers-Layout.csv"));
  EXPECT_NE(layout.find(emoji), std::string::npos);
  const std::string cells = ReadFileBytes(dir.File("readers-Cells.csv"));
  EXPECT_NE(cells.find("01067"), std::string::npos) << cells;
  EXPECT_NE(cells.find("4500881200000000123"), std::string::npos) << cells;
}

}  // namespace
}  // namespace sheetout::testing
