// Formula cells written through the model and read back by independent programs:
// LibreOffice computes their values, Apache POI prints their formula texts, xlrd opens it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "exports/main.h"
#include "model/kpaExcel.h"
#include "sheetout.h"
#include "support/process.h"

namespace sheetout {
namespace {

using testing::ProcessResult;
using testing::RunCommand;
using testing::RunOracle;
using testing::ShellQuote;
using testing::TempDir;

// Feeds one table of formulas through the workbook model into an xls file and lets outside
// programs judge the result. The fixture writes the input numbers and then the formula of every
// table row, and saves once per test. The tests hand that file to LibreOffice, POI and xlrd and
// match what comes back by sheet and cell name. The last test works without the table: it drives
// the exported job functions to see how a save fails and recovers when a formula cannot be
// compiled.
struct FormulaCell {
  const char* sheet;
  const char* cell;     // where it is written
  const char* formula;  // our text
  const char* value;    // what LibreOffice computes
  const char* poi;      // how POI prints it
};

// The expected values rest on the numbers of SetUp: Data holds A1=2, B1=3, A2=4, B2=5. So -A1^2 is
// (-2)^2 = 4, as the sign binds before the power, and 2^3^2 is (2^3)^2 = 64. Each row needs a cell
// of its own. Column A of Data and row 1 of Other must stay free of formulas, or the sums over A:A
// and 1:1 would change. Values may hold no comma, since ReadCsv splits there.
const FormulaCell kCells[] = {
    {"Data", "D1", "A1+B1*2", "8", "A1+B1*2"},
    {"Data", "D2", "(A1+B1)*2", "10", "(A1+B1)*2"},
    {"Data", "D3", "-A1^2", "4", "-A1^2"},
    {"Data", "D4", "10-4-3", "3", "10-4-3"},
    {"Data", "D5", "2^3^2", "64", "2^3^2"},
    {"Data", "D6", "\"ab\"&\"cd\"&A1", "abcd2", "\"ab\"&\"cd\"&A1"},
    {"Data", "D7", "IF(A1<B1;\"lt\";\"ge\")", "lt", "IF(A1<B1,\"lt\",\"ge\")"},
    {"Data", "D8", "(A1<>B1)*5", "5", "(A1<>B1)*5"},
    {"Data", "D9", "SUM(A1:B2)", "14", "SUM(A1:B2)"},
    {"Data", "D10", "SUM($A$1:B1;A2)", "9", "SUM($A$1:B1,A2)"},
    {"Data", "D11", "MAX(A1:B2;7)", "7", "MAX(A1:B2,7)"},
    {"Data", "D12", "ROUND(2.5;)", "3", "ROUND(2.5, )"},
    {"Data", "D13", "IF(A1;;1)", "0", "IF(A1, ,1)"},
    {"Data", "D14", "1*-2+50%", "-1.5", "1*-2+50%"},
    {"Data", "D15", "Other!A1*2", "42", "Other!A1*2"},
    {"Data", "D16", "SUM(Other!A1:B1)", "22", "SUM(Other!A1:B1)"},
    {"Data", "D17", "ROUND(1.26;1)", "1.3", "ROUND(1.26,1)"},
    {"Data", "D18", "LEN(\"\xC3\xA4\xC3\xB6\xE2\x82\xAC\")", "3", "LEN(\"\xC3\xA4\xC3\xB6\xE2\x82\xAC\")"},
    // another workbook (not there: the cached 0 stays) and a sheet that does not exist
    {"Data", "D19", "[Other.xls]Data!A1*2", "0", "[Other.xls]Data!A1*2"},
    {"Data", "D20", "Missing!A1", "#REF!", "#REF!A1"},
    {"Other", "A2", "Data!A1+Data!B1", "5", "Data!A1+Data!B1"},
    // quoted sheet names, TRUE and FALSE, exponents, whole columns and rows
    {"Data", "D21", "'Sales \xC3\x9C''24'!A1*2", "14", "'Sales \xC3\x9C''24'!A1*2"},
    {"Data", "D22", "IF(TRUE;1e3;2.5E-3)", "1000", "IF(TRUE,1000,0.0025)"},
    {"Data", "D23", "SUM(A:A)", "6", "SUM(A:A)"},
    {"Data", "D24", "SUM(Other!1:1)", "22", "SUM(Other!$A1:$IV1)"},
    {"Data", "D25", "FALSE", "0", "FALSE"},  // the stored result 0, in a General cell
};

// "D12" -> column 3, row 11.
void CellAddress(const std::string& a, int32_t& col, int32_t& row) {
  // Takes one capital column letter only. "AA1" would pass "A1" to stoi, which throws.
  col = a[0] - 'A';
  row = std::stoi(a.substr(1)) - 1;
}

void SetNumber(TkpaXLSWorksheet* sheet, const std::string& cell, double value) {
  int32_t col, row;
  CellAddress(cell, col, row);
  // The same corner given twice makes a range of a single cell.
  sheet->GetRange(col, row, col, row)->SetValue(platform::TVariant(value));
}

// The cells of a csv file without quoted fields: "A1" -> text.
std::map<std::string, std::string> ReadCsv(const std::string& path) {
  std::map<std::string, std::string> cells;
  std::istringstream in(testing::ReadFileBytes(path));
  std::string line;
  // The row number advances in the loop header, so blank lines still count and later cells keep
  // their addresses.
  for (int row = 1; std::getline(in, line); ++row) {
    std::istringstream fields(line);
    std::string field;
    // An empty field is not stored but still moves the column on: ",,,8" in the first line gives
    // D1 = "8" alone.
    for (char col = 'A'; std::getline(fields, field, ','); ++col)
      if (!field.empty()) cells[std::string(1, col) + std::to_string(row)] = field;
  }
  return cells;
}

class FormulaFile : public ::testing::Test {
 protected:
  void SetUp() override {
    TkpaXLSWorkbook workbook;
    TkpaXLSWorksheet* data = workbook.AddWorksheet();
    data->SetName("Data");
    TkpaXLSWorksheet* other = workbook.AddWorksheet();
    other->SetName("Other");
    workbook.AddWorksheet()->SetName("Sales \xC3\x9C'24");
    SetNumber(workbook.Sheet(2), "A1", 7);
    SetNumber(data, "A1", 2);
    SetNumber(data, "B1", 3);
    SetNumber(data, "A2", 4);
    SetNumber(data, "B2", 5);
    SetNumber(other, "A1", 21);
    SetNumber(other, "B1", 1);
    for (const FormulaCell& c : kCells) {
      int32_t col, row;
      CellAddress(c.cell, col, row);
      TkpaXLSWorksheet* sheet = std::string(c.sheet) == "Data" ? data : other;
      sheet->GetRange(col, row, col, row)->SetFormula(c.formula);
    }
    file_ = dir_.File("formulas.xls");
    ASSERT_NO_THROW(workbook.SaveToFile(file_));
  }

  TempDir dir_;
  // Set by SetUp just before the save and read by each test of the fixture.
  std::string file_;
};

TEST_F(FormulaFile, LibreOfficeComputesTheValues) {
  const std::string out = dir_.File("csv");
  // The profile folder inside the test's own directory keeps the run apart from the user's
  // LibreOffice settings and from an instance already open.
  const ProcessResult r = RunCommand(
      "soffice --headless -env:UserInstallation=file://" + dir_.File("lo-profile") +
      " --convert-to " +
      ShellQuote("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1") +
      " --outdir " + ShellQuote(out) + " " + ShellQuote(file_));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::map<std::string, std::map<std::string, std::string>> sheets;
  // Expects one csv per sheet, named after the workbook and the sheet, such as formulas-Data.csv.
  for (const char* name : {"Data", "Other"})
    sheets[name] = ReadCsv(out + "/formulas-" + name + ".csv");
  // Stops here with the converter's output when nothing was read, instead of failing once for
  // every table row.
  ASSERT_FALSE(sheets["Data"].empty()) << r.output;
  // Plain numbers come first: if these are wrong, the fault lies in the file or the conversion and
  // not in a formula.
  EXPECT_EQ(sheets["Data"]["A1"], "2");
  EXPECT_EQ(sheets["Other"]["A1"], "21");
  for (const FormulaCell& c : kCells)
    EXPECT_EQ(sheets[c.sheet][c.cell], c.value) << c.sheet << "!" << c.cell << " = " << c.formula;
}

TEST_F(FormulaFile, PoiReadsEveryFormulaText) {
  const std::string classes = dir_.File("classes");
  const std::string cp = "/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:"
                         "/usr/share/java/commons-math3.jar:/usr/share/java/commons-codec.jar";
  const ProcessResult build =
      RunCommand("javac -d " + ShellQuote(classes) + " -cp " + cp + " " +
                 ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/formula_poi_texts.java"));
  ASSERT_EQ(build.exitCode, 0) << build.output;
  // The freshly compiled class directory joins the jars on the class path, so the build above must
  // have succeeded first.
  const ProcessResult r = RunCommand("java -cp " + ShellQuote(classes) + ":" + cp +
                                     " FormulaPoiTexts " + ShellQuote(file_));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::map<std::string, std::string> texts;
  std::istringstream in(r.output);
  std::string line;
  // A line counts when it holds a tab: "Data!D1", tab, "A1+B1*2". The split is at the first tab,
  // and other output such as warnings is passed over.
  while (std::getline(in, line))
    if (auto tab = line.find('\t'); tab != std::string::npos)
      texts[line.substr(0, tab)] = line.substr(tab + 1);
  // A cell that was not printed reads as an empty text through operator[] and so fails the
  // comparison.
  for (const FormulaCell& c : kCells)
    EXPECT_EQ(texts[std::string(c.sheet) + "!" + c.cell], c.poi) << c.formula << "\n" << r.output;
}

TEST_F(FormulaFile, XlrdOpensIt) {
  const ProcessResult r = RunOracle("formula_xlrd.py", {file_});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Data!A1 2 2.0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Other!B1 2 1.0"), std::string::npos) << r.output;
  // The blank after the cell name matters: without it "Data!D1" would also be found in "Data!D10".
  for (const FormulaCell& c : kCells)
    EXPECT_NE(r.output.find(std::string(c.sheet) + "!" + c.cell + " "), std::string::npos)
        << c.cell << "\n" << r.output;
}

// The writer propagates the compiler's error: the export call reports -3, keeps the message
// for C++ callers and leaves an existing file as it was.
TEST(FormulaSave, AFormulaThatDoesNotCompileFailsTheSave) {
  TempDir dir;
  const std::string file = dir.File("kept.xls");
  testing::WriteFileBytes(file, "old content");
  const int32_t job = XlsJobOpen();
  ASSERT_GE(job, 0);
  ASSERT_EQ(XlsInitWorksheet(job, "Data", 9, 100, 0, 100, XLS_MODE_CELL), 0);
  ASSERT_EQ(XlsFinalizeWorksheet(job), 0);
  TkpaXLSWorksheet* sheet = JobWorkbook(job)->Sheet(0);
  sheet->GetRange(0, 0, 0, 0)->SetFormula("1+2");
  sheet->GetRange(0, 1, 0, 1)->SetFormula("SUM(1;2");
  EXPECT_EQ(XlsFinalizeWorkbook(job, file.c_str()), XLS_WRITE_FAILED);
  EXPECT_EQ(JobLastError(job), file + " not written: Invalid brackets");
  EXPECT_EQ(JobLastErrorKind(job), TJobErrorKind::kContent);
  EXPECT_EQ(testing::ReadFileBytes(file), "old content");

  // The next save of the same job starts from clean tables.
  sheet->GetRange(0, 1, 0, 1)->SetFormula("SUM(1;2)");
  EXPECT_EQ(XlsFinalizeWorkbook(job, file.c_str()), XLS_OK) << JobLastError(job);
  EXPECT_EQ(JobLastError(job), "");
  const ProcessResult r = RunOracle("formula_xlrd.py", {file});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(XlsJobClose(job), 0);
}

}  // namespace
}  // namespace sheetout
