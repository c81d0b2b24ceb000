// The command line refuses bad reports and bad calls with a message that says where, and
// writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace sheetout::testing {
namespace {

// One report that has to be refused, with the parts of the message that matter. The name becomes
// part of the test's name.
struct BadReport {
  const char* name;
  std::string json;
  // Parts are compared instead of the whole output, so a case does not depend on the temporary
  // folder's path or on wording it is not about.
  std::vector<std::string> expected;  // substrings of the output
};

// A sheet with one page around the object under test.
std::string OnePage(const std::string& object) {
  // The object lands at sheets[0].pages[0][0], the place the cases expect in the message. Several
  // objects separated by commas also fit and become [0][0], [0][1] and so on.
  return R"({"sheets": [{"name": "S", "pages": [[)" + object + "]]}]}";
}

class BadReportTest : public ::testing::TestWithParam<BadReport> {};

// Runs render on the report and then check on the same file. The two outputs have to be equal to
// the byte, so a message for a bad report may name neither the command nor the output file.
TEST_P(BadReportTest, IsRefusedWithItsPlaceAndWritesNothing) {
  const BadReport& c = GetParam();
  TempDir dir;
  // The cases that check line and column look for this file name in front of them, as in
  // "bad.json:3:".
  const std::string report = dir.File("bad.json");
  const std::string out = dir.File("out.xls");
  WriteFileBytes(report, c.json);
  const ProcessResult r = RunCli({"render", report, out});
  // Exit code 1 stands for a refused report; a wrong call gives 2 and a failed save 3, as the
  // tests further down show.
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // Each part has to occur, in whatever order. A case with several parts, such as
  // EveryErrorInOneRun, thus shows that reading goes on after the first error.
  for (const std::string& e : c.expected) EXPECT_NE(r.output.find(e), std::string::npos)
      << "expected \"" << e << "\" in: " << r.output;
  // The output must not exist at all: an empty or half-written file would also be a failure.
  EXPECT_FALSE(std::filesystem::exists(out));
  // `check` reports the same.
  EXPECT_EQ(RunCli({"check", report}).output, r.output);
}

// The closing brace is left off on purpose, so a case can append further keys and then close the
// object itself. A case that adds nothing has to append "}".
const std::string kText = R"({"type": "text", "rect": [0, 0, 1000, 1000])";

// Lines and columns count from 1, list places from 0. In UnknownTopKey the quote that opens
// "autor" is the 16th character, hence 1:16. Limits are often passed by the smallest step: column
// IW follows the last one, IV, and 65536 characters are one too many. SheetNameTooLongInUtf16 has
// 31 characters, but the last takes two UTF-16 units, which makes 32. The two parts of
// HeaderTooLong fit singly and exceed 65535 together.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadReportTest,
    ::testing::Values(
        BadReport{"SyntaxErrorHasLineAndColumn", "{\n  \"sheets\": [\n    {\"pages\": [[ {\"type\": \"text\",, } ]]}\n  ]\n}",
                  {"bad.json:3:", "syntax error"}},
        BadReport{"EmptyFile", "", {"bad.json:1:1:", "unexpected end of input"}},
        BadReport{"TrailingGarbage", R"({"sheets": []} x)", {"bad.json:1:", "syntax error"}},
        BadReport{"NotAnObject", "[1, 2]", {"a report is a JSON object"}},
        BadReport{"NoSheets", R"({"sheets": []})", {"bad.json:1:1: the report has no sheets"}},
        BadReport{"UnknownTopKey", R"({"sheets": [], "autor": "x"})",
                  {"bad.json:1:16: autor: unknown key \"autor\""}},
        BadReport{"UnknownObjectKeyNamesPath",
                  "{\"sheets\": [{\"pages\": [[],\n [" + kText + "}, " + kText + ", \"colour\": 1}]]}]}",
                  {"bad.json:2:", "sheets[0].pages[1][1].colour: unknown key \"colour\""}},
        BadReport{"UnknownSheetKey", R"({"sheets": [{"pagez": []}]})",
                  {"sheets[0].pagez: unknown key"}},
        BadReport{"WrongTypeRect", OnePage(R"({"type": "text", "rect": "wide"})"),
                  {"sheets[0].pages[0][0].rect: expected [x1, y1, x2, y2]", "found string"}},
        BadReport{"WrongTypeInsideArray", OnePage(R"({"type": "text", "rect": [0, 0, "1", 5]})"),
                  {"sheets[0].pages[0][0].rect[2]: expected an integer"}},
        BadReport{"FractionalCoordinate", OnePage(R"({"type": "text", "rect": [0, 0, 1.5, 5]})"),
                  {"rect[2]: expected an integer"}},
        BadReport{"WrongTypeBool", OnePage(kText + R"(, "wrap": 1})"),
                  {"sheets[0].pages[0][0].wrap: expected true or false, found number"}},
        BadReport{"OutOfRangeFontSize", OnePage(kText + R"(, "font": {"size": 1000}})"),
                  {"sheets[0].pages[0][0].font.size: 1000 is out of range (1 to 409)"}},
        BadReport{"OutOfRangeBorderStyle", OnePage(kText + R"(, "borders": {"top": {"style": 14}}})"),
                  {"borders.top.style: 14 is out of range (0 to 13)"}},
        BadReport{"NegativeCoordinate", OnePage(R"({"type": "rect", "rect": [-1, 0, 5, 5]})"),
                  {"rect[0]: -1 is out of range"}},
        BadReport{"ReversedRectangle", OnePage(R"({"type": "rect", "rect": [10, 0, 5, 5]})"),
                  {"rect: expected x1 <= x2 and y1 <= y2"}},
        BadReport{"UnknownAlignmentName", OnePage(kText + R"(, "hAlign": "middle"})"),
                  {"hAlign: unknown value \"middle\""}},
        BadReport{"BadColour", OnePage(kText + R"(, "font": {"color": "#12345"}})"),
                  {"font.color: expected a colour \"#RRGGBB\""}},
        BadReport{"ColourOutOfRange", OnePage(kText + R"(, "font": {"color": 16777216}})"),
                  {"font.color: 16777216 is not a colour"}},
        BadReport{"MissingType", OnePage(R"({"rect": [0, 0, 5, 5]})"),
                  {"sheets[0].pages[0][0]: missing key \"type\""}},
        BadReport{"UnknownType", OnePage(R"({"type": "circle"})"), {"type: unknown value \"circle\""}},
        BadReport{"TextWithoutPlace", OnePage(R"({"type": "text", "text": "x"})"),
                  {"needs \"rect\" (layout mode) or \"cell\""}},
        BadReport{"SlopingLine", OnePage(R"({"type": "line", "from": [0, 0], "to": [10, 10]})"),
                  {"sheets[0].pages[0][0]: a line must be horizontal or vertical"}},
        BadReport{"CellColumnOutOfRange", OnePage(R"({"type": "text", "cell": [256, 0]})"),
                  {"cell[0]: 256 is out of range (0 to 255)"}},
        BadReport{"ImageWithoutPath", OnePage(R"({"type": "image", "cell": [0, 0]})"),
                  {"missing key \"path\""}},
        BadReport{"DuplicateKey", OnePage(kText + R"(, "text": "a", "text": "b"})"),
                  {"sheets[0].pages[0][0].text: duplicate key \"text\""}},
        BadReport{"NulInText", OnePage(kText + R"(, "text": "a\u0000b"})"),
                  {"text: a string must not contain"}},
        BadReport{"PageIsNotAList", R"({"sheets": [{"pages": [{"type": "text"}]}]})",
                  {"sheets[0].pages[0]: expected a page: an array of objects"}},
        BadReport{"PagesAndCells", R"({"sheets": [{"pages": [], "cells": []}]})",
                  {"sheets[0].cells: a sheet has either \"pages\" or \"cells\""}},
        BadReport{"CellsKeyOnPagesSheet", R"({"sheets": [{"rowHeights": {"1": 5}, "pages": []}]})",
                  {"sheets[0].rowHeights: only a sheet with \"cells\" takes this key"}},
        BadReport{"ColumnWidthsInLayoutMode", R"({"sheets": [{"columnWidths": {"A": 5}, "pages": []}]})",
                  {"sheets[0].columnWidths: a layout-mode sheet takes its column widths"}},
        BadReport{"SeparatorInLayoutMode", R"({"sheets": [{"decimalSeparator": ".", "thousandSeparator": ",", "pages": []}]})",
                  {"sheets[0].decimalSeparator: only a cell-mode sheet"}},
        BadReport{"EqualSeparators", R"({"sheets": [{"mode": "cell", "decimalSeparator": ".", "pages": []}]})",
                  {"sheets[0].decimalSeparator: the decimal and the thousands separator must differ"}},
        BadReport{"EmptySeparator", R"({"sheets": [{"mode": "cell", "thousandSeparator": "", "pages": []}]})",
                  {"sheets[0].thousandSeparator: a separator must not be empty"}},
        BadReport{"TextPlacedForTheOtherMode",
                  R"({"sheets": [{"pages": [[{"type": "text", "cell": [1, 1]}]]},
                                 {"mode": "cell", "pages": [[{"type": "image", "rect": [0, 0, 5, 5], "path": "x.bmp"}]]}]})",
                  {"sheets[0].pages[0][0]: a text of a layout-mode sheet needs \"rect\"",
                   "sheets[1].pages[0][0]: a picture of a cell-mode sheet needs \"cell\""}},
        BadReport{"TextTooLongForTheFormat", OnePage(kText + R"(, "text": ")" + std::string(65536, 'x') + R"("})"),
                  {"sheets[0].pages[0][0].text: a text has at most 65535 characters"}},
        BadReport{"HeaderTooLong", R"({"sheets": [{"cells": [], "pageSetup": {"headerLeft": ")" +
                      std::string(40000, 'h') + R"(", "headerRight": ")" + std::string(30000, 'h') + R"("}}]})",
                  {"sheets[0].pageSetup: the header has at most 65535 characters"}},
        BadReport{"NumberFormatTooLong", R"({"sheets": [{"cells": [{"ref": "A1", "numberFormat": ")" + std::string(5000, '0') + R"("}]}]})",
                  {"sheets[0].cells[0].numberFormat: a number format has at most 4109 characters"}},
        BadReport{"LayoutLongerThanTheFormat",
                  R"({"sheets": [{"resolution": 1, "pages": [[)" + [] {
                    // This lambda is called on the spot, so the long report can be built in the
                    // middle of the initialiser.
                    std::string objects;
                    // Each horizontal line gets its own y, 10 units below the one before, so 70000
                    // of them need more than the 65536 rows of the format. No single object is
                    // wrong, which is why the message names the sheet, whose brace is at column
                    // 13. The comma goes before each object but the first, as JSON allows none at
                    // the end.
                    for (int i = 0; i < 70000; ++i)
                      objects += std::string(i ? "," : "") + R"({"type": "line", "from": [0, )" +
                                 std::to_string(i * 10) + R"(], "to": [5, )" + std::to_string(i * 10) + "]}";
                    // By now the last line stands at y = 699990.
                    return objects;
                  }() + "]]}]}",
                  {"bad.json:1:13: sheets[0]: the sheet does not fit the file format"}},
        BadReport{"FormulaNamesAMissingSheet",
                  R"({"sheets": [{"name": "Sales", "cells": [{"ref": "A1", "formula": "sales!A1+Costs!B2"}]}]})",
                  {"sheets[0].cells[0].formula: the sheet \"sales\" is written \"Sales\"",
                   "sheets[0].cells[0].formula: the report has no sheet \"Costs\""}},
        BadReport{"EveryErrorInOneRun",
                  R"({"sheets": [{"pages": [[)" + kText + R"(, "wrap": 1}, {"type": "circle"}, )" + kText +
                      R"(, "font": {"size": 0}}, {"type": "text", "cell": [1, 1]}]], "scale": 1, "pagez": [[[[]]]], "name": "a/b"}]})",
                  {"sheets[0].pages[0][0].wrap: expected true or false",
                   "sheets[0].pages[0][1].type: unknown value \"circle\"",
                   "sheets[0].pages[0][2].font.size: 0 is out of range",
                   "sheets[0].scale: 1 is out of range", "sheets[0].pagez: unknown key",
                   "sheets[0].name: a sheet name must not contain",
                   "sheets[0].pages[0][3]: a text of a layout-mode sheet needs \"rect\""}},
        BadReport{"PagesKeyOnCellsSheet", R"({"sheets": [{"cells": [], "mode": "cell"}]})",
                  {"sheets[0].mode: only a sheet with \"pages\" takes this key"}},
        BadReport{"DuplicateSheetName", R"({"sheets": [{"name": "Data"}, {"name": "DATA"}]})",
                  {"sheets[1].name: the sheet name \"DATA\" is already used by sheets[0]"}},
        BadReport{"SheetNameTooLong", R"({"sheets": [{"name": "abcdefghijklmnopqrstuvwxyz0123456"}]})",
                  {"sheets[0].name: a sheet name has at most 31 characters"}},
        BadReport{"SheetNameTooLongInUtf16", R"({"sheets": [{"name": "abcdefghijklmnopqrstuvwxyz0123\ud83d\ude00"}]})",
                  {"sheets[0].name: a sheet name has at most 31 characters (UTF-16 units"}},
        BadReport{"SheetNameWithSlash", R"({"sheets": [{"name": "a/b"}]})",
                  {"sheets[0].name: a sheet name must not contain"}},
        BadReport{"ScaleOutOfRange", R"({"sheets": [{"scale": 5, "pages": []}]})",
                  {"sheets[0].scale: 5 is out of range (10 to 400)"}},
        BadReport{"CellRefOutOfRange", R"({"sheets": [{"cells": [{"ref": "IW1"}]}]})",
                  {"sheets[0].cells[0].ref: \"IW1\" is not a cell"}},
        BadReport{"CellRowOutOfRange", R"({"sheets": [{"cells": [{"ref": "A1:B65537"}]}]})",
                  {"sheets[0].cells[0].ref: \"A1:B65537\" is not a cell"}},
        BadReport{"CellMissingRef", R"({"sheets": [{"cells": [{"value": 1}]}]})",
                  {"sheets[0].cells[0]: missing key \"ref\""}},
        BadReport{"CellValueWrongType", R"({"sheets": [{"cells": [{"ref": "A1", "value": true}]}]})",
                  {"sheets[0].cells[0].value: expected a number, a string or null"}},
        BadReport{"CellRotationCode", R"({"sheets": [{"cells": [{"ref": "A1", "rotation": 200}]}]})",
                  {"rotation: 200 is not a rotation code"}},
        BadReport{"ColumnWidthKey", R"({"sheets": [{"cells": [], "columnWidths": {"A1": 5}}]})",
                  {"sheets[0].columnWidths.A1: \"A1\" is not a column"}},
        BadReport{"RowHeightOutOfRange", R"({"sheets": [{"cells": [], "rowHeights": {"3": 500}}]})",
                  {"sheets[0].rowHeights.3: 500 is out of range"}},
        BadReport{"PageBreakBeforeFirstRow", R"({"sheets": [{"cells": [], "pageBreaks": [1]}]})",
                  {"sheets[0].pageBreaks[0]: 1 is out of range (2 to 65536)"}},
        BadReport{"UnknownPageSetupField", R"({"sheets": [{"pages": [], "pageSetup": {"margin": 1}}]})",
                  {"sheets[0].pageSetup.margin: unknown key"}},
        BadReport{"LateErrorAfterManyObjects",
                  "{\"sheets\": [{\"pages\": [[" + kText + "}, " + kText + "}, " + kText +
                      R"(, "vAlign": 9}]]}]})",
                  {"sheets[0].pages[0][2].vAlign: 9 is out of range (0 to 3)"}}),
    [](const ::testing::TestParamInfo<BadReport>& info) { return std::string(info.param.name); });

// The report itself is well formed and the fault lies inside the formula's text, so this checks
// that an error found there is still traced back to the key in the JSON.
TEST(CliErrors, FormulaErrorNamesTheCellOfTheFormula) {
  TempDir dir;
  // The delimiter J is needed because the formula ends in a bracket followed by a quote, which
  // would close a plain raw string early.
  WriteFileBytes(dir.File("f.json"),
                 R"J({"sheets": [{"cells": [{"ref": "A1", "value": 1},
                                           {"ref": "A2", "formula": "=NOSUCHFUNCTION(A1)"}]}]})J");
  const ProcessResult r = RunCli({"render", dir.File("f.json"), dir.File("f.xls")});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("f.json:2:"), std::string::npos) << r.output;
  // The index is the cell's place in the list, counted from 0, and not its row: cell A2 is
  // cells[1].
  EXPECT_NE(r.output.find("sheets[0].cells[1].formula: "), std::string::npos) << r.output;
  // The message also has to name the unknown function, since a long formula may call several.
  EXPECT_NE(r.output.find("NOSUCHFUNCTION"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("f.xls")));
}

// Each object has one mistake, a number where the rectangle's array belongs, so the count of
// errors equals the count of objects.
TEST(CliErrors, ShowsTwentyErrorsThenHowManyMore) {
  TempDir dir;
  std::string objects;
  // The 25 objects share one page and become pages[0][0] to pages[0][24].
  for (int i = 0; i < 25; ++i) objects += std::string(i ? ", " : "") + R"({"type": "text", "rect": 1})";
  WriteFileBytes(dir.File("many.json"), OnePage(objects));
  const ProcessResult r = RunCli({"check", dir.File("many.json")});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // Index 19 is the twentieth error and the last one shown.
  EXPECT_NE(r.output.find("sheets[0].pages[0][19].rect: expected"), std::string::npos) << r.output;
  // Index 20 is the first that must stay out of the output.
  EXPECT_EQ(r.output.find("sheets[0].pages[0][20].rect"), std::string::npos) << r.output;
  // 25 errors less the 20 shown leaves 5. The line has the file name but no place, as it stands
  // for several.
  EXPECT_NE(r.output.find("many.json: and 5 more errors\n"), std::string::npos) << r.output;
}

// The table above starts without an output file. Here one exists, and a refused report must
// neither empty nor replace it.
TEST(CliErrors, BadReportLeavesAnExistingOutputUntouched) {
  TempDir dir;
  WriteFileBytes(dir.File("out.xls"), "old contents");
  // The type is a number instead of a name, so the report is valid JSON and is refused for its
  // content.
  WriteFileBytes(dir.File("bad.json"), R"({"sheets": [{"pages": [[{"type": 1}]]}]})");
  EXPECT_EQ(RunCli({"render", dir.File("bad.json"), dir.File("out.xls")}).exitCode, 1);
  // Comparing the whole contents also catches a file that was opened for writing and cut to
  // nothing.
  EXPECT_EQ(ReadFileBytes(dir.File("out.xls")), "old contents");
}

// One call of the command line with the exit code it has to give and a part of its answer.
struct UsageCase {
  const char* name;
  // The arguments after the program's name; an empty list runs the program bare.
  std::vector<std::string> args;
  // 0 for help and version, 2 for a call that is wrong in itself, 1 for a correct call whose
  // report cannot be read.
  int exitCode;
  const char* expected;
};

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// No report is prepared, so the table holds calls that are answered before a workbook could be
// written.
TEST_P(UsageTest, AnswersWithItsExitCode) {
  const UsageCase& c = GetParam();
  const ProcessResult r = RunCli(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  // The output is added to a failure, since an exit code alone would not tell which answer was
  // given.
  EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
}

// render is tried with one argument too few and one too many. The help of each command has to be
// found behind the command's name as well as alone. The last two cases are correct calls, so they
// give 1 and not 2. The folder "/" is used because it exists on every Unix host, and the text for
// the missing file is the system's own wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(
        UsageCase{"NoArguments", {}, 2, "usage: sheetout render"},
        UsageCase{"UnknownCommand", {"draw"}, 2, "unknown command draw"},
        UsageCase{"RenderWithoutOutput", {"render", "a.json"}, 2, "render takes REPORT.json and OUT.xls"},
        UsageCase{"RenderTooMany", {"render", "a", "b", "c"}, 2, "usage:"},
        UsageCase{"UnknownOption", {"render", "--fast", "a.json", "b.xls"}, 2, "unknown option --fast"},
        UsageCase{"FormulaWithoutText", {"formula"}, 2, "formula takes one TEXT"},
        UsageCase{"Help", {"--help"}, 0, "docs/json-report.md"},
        UsageCase{"RenderHelp", {"render", "--help"}, 0, "4 written, but a picture"},
        UsageCase{"FormulaHelp", {"formula", "--help"}, 0, "usage: sheetout formula TEXT"},
        UsageCase{"Version", {"--version"}, 0, "sheetout 0.1.0"},
        UsageCase{"MissingReport", {"render", "/nonexistent/report.json", "out.xls"}, 1,
                  "cannot open /nonexistent/report.json: No such file or directory"},
        UsageCase{"ReportIsAFolder", {"check", "/"}, 1, "is a folder"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Shows that a failed save has an exit code of its own, apart from a refused report, so a script
// can tell a bad report from a bad target.
TEST(CliErrors, UnwritableOutputExitsThreeWithTheLibraryMessage) {
  TempDir dir;
  // The report is valid and its one sheet has no pages, so nothing but the save can fail.
  WriteFileBytes(dir.File("ok.json"), R"({"sheets": [{"name": "A", "pages": []}]})");
  // Neither "missing" nor "dir" exists below the temporary folder, and the program must not create
  // them.
  const ProcessResult r = RunCli({"render", dir.File("ok.json"), dir.File("missing/dir/out.xls")});
  EXPECT_EQ(r.exitCode, 3) << r.output;
  // After the program's name come the same words that XlsGetLastError gives for a missing folder.
  // The line break at the end shows that nothing is added to them.
  EXPECT_NE(r.output.find("sheetout: cannot write " + dir.File("missing/dir/out.xls") +
                          ": folder does not exist\n"),
            std::string::npos) << r.output;
}

// A picture that cannot be loaded does not stop the run: the workbook is written without it, and
// exit code 4 tells this apart from full success and from a failed save.
TEST(CliErrors, FailedPictureIsNamedAndTheFileIsWrittenWithExitFour) {
  TempDir dir;
  // This file exists but holds no picture, while missing.png is never created, so both ways for a
  // picture to fail are covered in one run.
  WriteFileBytes(dir.File("broken.bmp"), "this is not a bitmap");
  WriteFileBytes(dir.File("p.json"), R"({"sheets": [{"name": "P", "pages": [[
      {"type": "text", "rect": [0, 0, 20000, 5000], "text": "kept"},
      {"type": "image", "rect": [0, 10000, 20000, 20000], "path": "broken.bmp"},
      {"type": "image", "rect": [0, 30000, 20000, 40000], "path": "missing.png"}]]}]})");
  // The text comes first in the page, so the two pictures are objects 1 and 2 in the messages.
  const ProcessResult r = RunCli({"render", dir.File("p.json"), dir.File("p.xls")});
  EXPECT_EQ(r.exitCode, 4) << r.output;
  // The path is quoted as the report writes it, without the folder, and the place tells which
  // object to mend.
  EXPECT_NE(r.output.find("sheets[0].pages[0][1]: the picture \"broken.bmp\" could not be loaded"),
            std::string::npos) << r.output;
  // The second failure needs a message of its own; stopping at the first would hide it.
  EXPECT_NE(r.output.find("sheets[0].pages[0][2]: the picture \"missing.png\" could not be loaded"),
            std::string::npos) << r.output;
  // The text object has to survive the failed pictures beside it, so the expected contents name
  // the sheet P and the text "kept".
  WriteFileBytes(dir.File("expected.json"), R"({"sheets": ["P"], "cells": [{"text": "kept"}]})");
  // The written file is handed to a separate script together with the expected contents. The exit
  // code alone would not show that the workbook can be read and still holds its text.
  const ProcessResult oracle = RunOracle("cli_xlrd.py", {dir.File("p.xls"), dir.File("expected.json")});
  EXPECT_EQ(oracle.exitCode, 0) << oracle.output;
}

}  // namespace
}  // namespace sheetout::testing
