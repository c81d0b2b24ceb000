// Reports rendered by the command line, read back by xlrd, olefile and LibreOffice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace sheetout::testing {
namespace {

// Checks the workbook against the expectations of tests/oracles/cli_xlrd.py.
void ExpectWorkbook(const TempDir& dir, const std::string& xls, const std::string& expected) {
  // The name is fixed, so a second call with the same dir replaces the earlier expectations.
  const std::string expectedFile = dir.File("expected.json");
  WriteFileBytes(expectedFile, expected);
  const ProcessResult r = RunOracle("cli_xlrd.py", {xls, expectedFile});
  // A mismatch shows up as a non-zero exit code; the oracle's output goes into the failure
  // message, since the code alone would not say which expectation failed. EXPECT lets the caller
  // go on to its other readers.
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// LibreOffice prints the texts, and no number as "###".
void ExpectPrintedByLibreOffice(const std::string& xls, const std::vector<std::string>& texts) {
  std::vector<std::string> args{xls};
  args.insert(args.end(), texts.begin(), texts.end());
  const ProcessResult r = RunOracle("cli_lo_print.py", args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Apache POI's view of the workbook (tests/oracles/cli_poi.java): one fact per line.
std::string ReadWithPoi(const TempDir& dir, const std::string& xls) {
  // One class path for both compiling and running. It goes into the commands unquoted, which works
  // because the paths hold no blanks or shell characters.
  const std::string cp = "/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:"
                         "/usr/share/java/commons-math3.jar:/usr/share/java/commons-codec.jar";
  const std::string classes = dir.File("poi-classes");
  const ProcessResult build =
      RunCommand("javac -d " + ShellQuote(classes) + " -cp " + cp + " " +
                 ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/cli_poi.java"));
  EXPECT_EQ(build.exitCode, 0) << build.output;
  // The quoted directory and the unquoted jars form one shell word, as no blank stands between
  // them. Java is started even if the build failed, and its error is then reported as well.
  const ProcessResult r =
      RunCommand("java -cp " + ShellQuote(classes) + ":" + cp + " CliPoi " + ShellQuote(xls));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}

// One report from the examples folder with what three readers must find in its workbook. The lists
// are samples: "München" must be printed, for instance, though the xlrd cells do not mention it.
struct Example {
  // Also names the workbook file and ends the test name, so it must be unique and made of letters,
  // digits or underscores, as googletest demands.
  const char* name;  // examples/<name>.json
  const char* expected;
  std::vector<std::string> libreOfficeTexts;  // printed
  // Fields are separated by tabs. A cell line holds the formatted text, a formula line the formula
  // and its result.
  std::vector<std::string> poiLines;  // formulas with the values POI computes for them
};

// Test names show the example, not the bytes of the record.
void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class ExampleTest : public ::testing::TestWithParam<Example> {};

// Renders one example through the binary and gives the same file to all three readers: xlrd checks
// stored values and formats, LibreOffice the printed texts, POI the displayed texts and computed
// formulas.
TEST_P(ExampleTest, RendersAndReadsBack) {
  const Example& e = GetParam();
  TempDir dir;
  const std::string xls = dir.File(std::string(e.name) + ".xls");
  const ProcessResult r = RunCli({"render", ExamplePath(std::string(e.name) + ".json"), xls});
  // Stops on a failed render, since without a workbook the readers would add failures that hide
  // the cause.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectWorkbook(dir, xls, e.expected);
  ExpectPrintedByLibreOffice(xls, e.libreOfficeTexts);
  const std::string poi = ReadWithPoi(dir, xls);
  // The appended newline ties the match to the end of a line: without it, an expected 48.47 would
  // also be found in 48.475. The start is not tied.
  for (const std::string& line : e.poiLines)
    EXPECT_NE(poi.find(line + "\n"), std::string::npos) << "expected \"" << line << "\" in:\n" << poi;
}

// The xlrd part holds raw values and the POI lines formatted ones: Revenue 2024!C14 is 14027 and
// reads "14,027". Widths count 1/256 of a character and heights 1/20 point, so 7680 is 30
// characters and 360 is 18 points. Prices!D2 gives 99.0 from a C2 of 4.95, hence a B2 of 20;
// Summary!B10 gives "yes" because the 725.1622 in B8 is above 500. In the POI lines \t is a real
// tab, whereas \n inside a raw string stays two characters, left for the JSON parser.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleTest,
    ::testing::Values(
        Example{"invoice", R"({
          "sheets": ["Invoice 2024-0117"],
          "author": "Nordlicht Büromaterial GmbH",
          "cells": [
            {"text": "Invoice 2024-0117", "bold": true, "fontSize": 16, "fontColor": "#1F4E79",
             "merged": [1, 12]},
            {"text": "INVOICE · RECHNUNG", "rotation": 90, "merged": [17, 1], "bold": true,
             "fontColor": "#FFFFFF", "fill": "#1F4E79"},
            {"text": "Pos.", "bold": true, "fontColor": "#FFFFFF", "fill": "#1F4E79", "vAlign": 1},
            {"text": "Kontorhaus Meier & Söhne KG\nAccounts payable\nMusterweg 5\n12345 Musterstadt",
             "wrap": true, "vAlign": 0, "type": "text"},
            {"text": "99,00", "hAlign": 3, "type": "text"},
            {"text": "Total", "bold": true, "hAlign": 3, "fill": "#EAF1F8"},
            {"text": "1.613,66 €", "hAlign": 3, "border": {"top": 6, "bottom": 6}},
            {"text": "Thank you for your order!", "italic": true, "hAlign": 2},
            {"text": "Page 2 of 2", "hAlign": 3}],
          "pageBreakCount": [{"sheet": 0, "count": 1}],
          "pictures": [{"sheet": 0, "count": 1}],
          "setup": [{"sheet": 0, "paperSize": 9, "scale": 100, "landscape": false,
                     "leftMargin": 0.0}]})",
                {"Invoice 2024-0117", "Kontorhaus Meier & Söhne KG", "1.613,66 €",
                 "Thank you for your order!"},
                {"sheet Invoice 2024-0117", "cell Invoice 2024-0117!N50\t1.613,66 €"}},
        Example{"datatable", R"({
          "sheets": ["Revenue 2024"],
          "cells": [
            {"ref": "A1", "value": "Region", "type": "text"},
            {"ref": "B2", "value": "Hamburg"},
            {"ref": "C2", "value": 1284, "type": "number", "format": "#,##0"},
            {"ref": "D2", "value": 48213.5, "type": "number", "format": "#,##0.00 \"€\""},
            {"ref": "E2", "value": 8.7, "type": "number", "format": "0.0\" %\""},
            {"ref": "F2", "value": 37.5495, "type": "number", "format": "0.00"},
            {"ref": "C14", "value": 14027, "type": "number"},
            {"ref": "D14", "value": 551824.75, "type": "number"},
            {"ref": "A17", "value": "12.5.2024", "type": "text"},
            {"ref": "B17", "value": "1,2,3", "type": "text"}],
          "setup": [{"sheet": 0, "landscape": true, "paperSize": 9}]})",
                  {"Region", "München", "Düsseldorf", "12.5.2024"},
                  {"cell Revenue 2024!D2\t48,213.50 €", "cell Revenue 2024!C14\t14,027"}},
        Example{"formulas", R"({
          "sheets": ["Prices", "Summary"],
          "cells": [
            {"ref": "A1", "value": "Item", "bold": true, "fontColor": "#FFFFFF", "fill": "#1F4E79"},
            {"ref": "C2", "value": 4.95, "format": "#,##0.00"},
            {"ref": "D7", "border": {"top": 1, "bottom": 6}, "bold": true},
            {"sheet": 1, "ref": "A1", "merged": [1, 2], "fontSize": 14, "hAlign": 2}],
          "colWidths": [{"sheet": 0, "col": 0, "width": 7680}, {"sheet": 1, "col": 1, "width": 3584}],
          "rowHeights": [{"sheet": 0, "row": 0, "height": 360}],
          "formulas": [{"sheet": 0, "ref": "D2"}, {"sheet": 0, "ref": "D7"}, {"sheet": 0, "ref": "B7"},
                       {"sheet": 1, "ref": "B3"}, {"sheet": 1, "ref": "B5"}, {"sheet": 1, "ref": "B10"}],
          "setup": [{"sheet": 0, "header": "&CPrice list", "footer": "&RPage &P of &N",
                     "gridlines": true, "leftMargin": 0.75}]})",
                 {"Item", "Copy paper A4, 500 sheets", "609.38"},
                 {"formula Prices!D2\tB2*C2\t99.0", "formula Prices!D7\tSUM(D2:D6)\t609.38",
                  "formula Summary!B5\tROUND(AVERAGE(Prices!C2:C6),2)\t48.47",
                  "formula Summary!B8\tB4+B7\t725.1622",
                  "formula Summary!B10\tIF(B8>500,\"yes\",\"no\")\t\"yes\""}}),
    [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

TEST(CliRender, CellsFormFillsTheModel) {
  TempDir dir;
  // The two B2 entries must add up: the second states a font and no value, so the number and its
  // format survive from the first. E5 is the opposite case: E5:F6 brings its own value and
  // replaces the earlier one.
  WriteFileBytes(dir.File("cells.json"), R"({"author": "Cells test", "sheets": [
    {"name": "Data",
     "columnWidths": {"B": 12.5, "iv": 3},
     "rowHeights": {"2": 20.25},
     "pageBreaks": [40, 80],
     "pageSetup": {"headerLeft": "left", "headerRight": "right", "landscape": true,
                   "paperSize": 5, "scalePercent": 80},
     "cells": [
       {"ref": "A1", "value": "line 1\r\nline 2", "wrap": true},
       {"ref": "B2", "value": 1234.5, "numberFormat": "#,##0.00"},
       {"ref": "B2", "font": {"bold": true, "size": 12, "name": "Courier New"}},
       {"ref": "D4:C3", "value": "merged", "hAlign": "center", "vAlign": "top",
        "borders": {"left": {"style": 2}, "bottom": {"style": 5, "color": "#FF0000"}}},
       {"ref": "E5", "value": "replaced"},
       {"ref": "E5:F6", "value": "wins"},
       {"ref": "G1", "value": "up", "rotation": 90, "fill": {"color": "#00FF00"}}]}]})");
  const std::string xls = dir.File("cells.xls");
  const ProcessResult r = RunCli({"render", dir.File("cells.json"), xls});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Rows and columns count from 0 here and from 1 in the report: break 40 becomes row 39, and "iv"
  // becomes column 255. Width 12.5 turns into 12.5 * 256 = 3200, height 20.25 points into 20.25 *
  // 20 = 405. The backward range D4:C3 starts at C3 and spans 2 by 2, and the CR LF in A1 becomes
  // a plain line feed. The header parts join into one string, each behind its &L or &R.
  ExpectWorkbook(dir, xls, R"({
    "sheets": ["Data"],
    "author": "Cells test",
    "cells": [
      {"ref": "A1", "value": "line 1\nline 2", "wrap": true},
      {"ref": "B2", "value": 1234.5, "type": "number", "format": "#,##0.00", "bold": true,
       "fontSize": 12, "fontName": "Courier New"},
      {"ref": "C3", "value": "merged", "merged": [2, 2], "hAlign": 2, "vAlign": 0,
       "border": {"left": 2, "bottom": 5}},
      {"ref": "E5", "value": "wins", "merged": [2, 2]},
      {"ref": "G1", "value": "up", "rotation": 90, "fill": "#00FF00"}],
    "colWidths": [{"sheet": 0, "col": 1, "width": 3200}, {"sheet": 0, "col": 255, "width": 768}],
    "rowHeights": [{"sheet": 0, "row": 1, "height": 405}],
    "pageBreaks": [{"sheet": 0, "rows": [39, 79]}],
    "setup": [{"sheet": 0, "header": "&Lleft&Rright", "landscape": true, "paperSize": 5,
               "scale": 80}]})");
}

// Data tables print as a spreadsheet program would print them: usual margins, rows as tall
// as their fonts, the widths the report asks for.
TEST(CliRender, DataTableSheetsGetSpreadsheetDefaults) {
  TempDir dir;
  WriteFileBytes(dir.File("t.json"), R"({"sheets": [
    {"name": "Cells", "rowHeights": {"3": 15},
     "cells": [{"ref": "A1", "value": "big", "font": {"size": 16}},
               {"ref": "B1", "value": "bigger", "font": {"size": 20}},
               {"ref": "A2", "value": "small", "font": {"size": 8}},
               {"ref": "A3", "value": "given", "font": {"size": 20}},
               {"ref": "A5:A6", "value": "merged", "font": {"size": 30}}]},
    {"name": "Own margins", "pageSetup": {"marginLeft": 0.2}, "cells": []},
    {"name": "Table", "mode": "cell", "columnWidths": {"B": 20},
     "pages": [[{"type": "text", "cell": [1, 0], "text": "wide"}]]},
    {"name": "Layout", "pages": [[{"type": "text", "rect": [0, 0, 5000, 5000], "text": "x"}]]}]})");
  const std::string xls = dir.File("t.xls");
  const ProcessResult r = RunCli({"render", dir.File("t.json"), xls});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Row 0 follows its tallest font, size 20, with 510 twentieths of a point; row 1 does not sink
  // below 255 for size 8; row 2 keeps the stated 15 points (300) despite size 20; row 4 stays at
  // 255 because the merged text does not raise it. Sheet 1 changes its left margin and keeps the
  // usual top one. Sheet 2 has pages but is in cell mode, so it gets table margins, while the
  // layout sheet gets 0.
  ExpectWorkbook(dir, xls, R"({
    "rowHeights": [{"sheet": 0, "row": 0, "height": 510}, {"sheet": 0, "row": 1, "height": 255},
                   {"sheet": 0, "row": 2, "height": 300}, {"sheet": 0, "row": 4, "height": 255}],
    "colWidths": [{"sheet": 2, "col": 1, "width": 5120}],
    "setup": [{"sheet": 0, "leftMargin": 0.75, "topMargin": 1.0},
              {"sheet": 1, "leftMargin": 0.2, "topMargin": 1.0},
              {"sheet": 2, "leftMargin": 0.75, "topMargin": 1.0},
              {"sheet": 3, "leftMargin": 0.0, "topMargin": 0.0}]})");
}

TEST(CliRender, SheetsWithoutNamesGetUnusedDefaultNames) {
  TempDir dir;
  WriteFileBytes(dir.File("names.json"),
                 R"({"sheets": [{"name": " Sheet2 ", "pages": []}, {"pages": []}, {"cells": []}]})");
  const std::string xls = dir.File("names.xls");
  const ProcessResult r = RunCli({"render", dir.File("names.json"), xls});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Blanks around the given name are cut. The second sheet would be Sheet2, which is taken, so it
  // becomes Sheet3, and that pushes the third to Sheet4. Sheet1 stays unused although it is free,
  // because counting starts at the sheet's own position.
  ExpectWorkbook(dir, xls, R"({"sheets": ["Sheet2", "Sheet3", "Sheet4"]})");
}

// In this form paper size, scale and orientation stand beside "pages", while margins and footer
// parts sit in "pageSetup"; both must end up in the same page setup.
TEST(CliRender, PagesFormSettingsReachThePageSetup) {
  TempDir dir;
  WriteFileBytes(dir.File("setup.json"), R"({"sheets": [
    {"pages": [[{"type": "text", "rect": [0, 0, 10000, 5000], "text": "x"}]],
     "paperSize": 1, "scale": 75, "landscape": true, "name": "Letter",
     "pageSetup": {"footerCenter": "Confidential", "marginTop": 0.5}}]})");
  const std::string xls = dir.File("setup.xls");
  ASSERT_EQ(RunCli({"render", dir.File("setup.json"), xls}).exitCode, 0);
  ExpectWorkbook(dir, xls, R"({"sheets": ["Letter"],
    "setup": [{"sheet": 0, "paperSize": 1, "scale": 75, "landscape": true,
               "footer": "&CConfidential", "leftMargin": 0.0}]})");
}

TEST(CliRender, PicturePathsAreRelativeToTheReport) {
  TempDir dir;
  const std::string sub = dir.File("report");
  // The logo lies beside the report, in a folder that is neither the root nor the output folder,
  // so "logo.bmp" can be found by way of the report's own path alone.
  RunCommand("mkdir -p " + ShellQuote(sub) + " && cp " + ShellQuote(ExamplePath("logo.bmp")) +
             " " + ShellQuote(sub + "/logo.bmp"));
  WriteFileBytes(sub + "/pic.json", R"({"sheets": [{"pages": [[
    {"type": "image", "rect": [1000, 1000, 51000, 17000], "path": "logo.bmp",
     "frame": {"style": 0, "color": "#1F4E79"}}]]}]})");
  // Run from another folder: the path must not depend on the working directory.
  const ProcessResult r = RunCommand("cd / && " + ShellQuote(SHEETOUT_CLI_PATH) + " render " +
                                     ShellQuote(sub + "/pic.json") + " " +
                                     ShellQuote(dir.File("pic.xls")));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectWorkbook(dir, dir.File("pic.xls"), R"({"pictures": [{"sheet": 0, "count": 1}]})");
}

// Tokens come in postfix order. 1e is followed by a 16-bit integer, low byte first, so 1 is 01 00
// and 65535, the largest that fits, is ff ff; 04 subtracts and 13 negates. A leading = leaves no
// token.
TEST(CliFormula, PrintsTheTokenBytesInHex) {
  struct Case {
    std::string text, hex;
  };
  for (const Case& c : std::vector<Case>{{"65535", "1e ff ff"},
                                         {"=1-1", "1e 01 00 1e 01 00 04"},
                                         {"-1", "1e 01 00 13"}}) {
    const ProcessResult r = RunCli({"formula", c.text});
    EXPECT_EQ(r.exitCode, 0) << c.text << ": " << r.output;
    EXPECT_EQ(r.output, c.hex + "\n") << c.text;
  }
}

// The comma is refused as an argument separator; the report reader's tests write =SUM(B1;B2) with
// a semicolon. The commas in the POI lines above are POI's own notation.
TEST(CliFormula, PrintsTheCompilerMessageForABadFormula) {
  const ProcessResult r = RunCli({"formula", "SUM(1,2)"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "sheetout: Invalid symbol [,]\n");
}

}  // namespace
}  // namespace sheetout::testing
