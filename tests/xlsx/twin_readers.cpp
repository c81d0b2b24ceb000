/*
 * Runs outside programs over a workbook saved as .xls and as .xlsx and compares what they read.
 * The POI and LibreOffice readers throw when their program fails, which cuts the comparison short,
 * while a mismatch is an EXPECT failure that lets the later readers run. Paths pass through
 * ShellQuote wherever a command line is built here.
 */
#include "xlsx/twin_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/readers.h"

namespace sheetout::testing {

using nlohmann::json;

json ReadTwinCells(const std::string& path) { return RunJsonOracle("twin_cells.py", path); }

namespace {

// TwinPoi, compiled with the tests (tests/CMakeLists.txt), and the jars it needs.
std::string OoxmlClassPath() { return SHEETOUT_POI_OOXML_CLASSPATH; }

// The .xls caches no formula result: its formula cells read as numbers where the .xlsx
// says formula.
void MarkFormulaCells(json& xls, const json& xlsx) {
  // Stops at the shorter sheet list, so a difference in the number of sheets stays in the JSON and
  // fails the later comparison.
  for (size_t s = 0; s < xls["sheets"].size() && s < xlsx["sheets"].size(); ++s) {
    json& cells = xls["sheets"][s]["cells"];
    // Only cells present on both sides are changed: a formula cell absent from the .xls must still
    // show up as a difference.
    for (const auto& [key, cell] : xlsx["sheets"][s]["cells"].items())
      if (cell["kind"] == "formula" && cells.contains(key)) {
        cells[key]["kind"] = "formula";
        cells[key]["value"] = nullptr;
      }
  }
}

}  // namespace

json ReadTwinWithPoi(const std::string& path) {
  const ProcessResult r =
      RunCommand("java -cp " + ShellQuote(OoxmlClassPath()) + " TwinPoi " + ShellQuote(path));
  if (r.exitCode != 0) throw std::runtime_error("POI failed: " + r.output.substr(0, 4000));
  return json::parse(r.output);
}

std::vector<std::string> ReadWithLibreOffice(const std::string& path) {
  TempDir dir;
  const ProcessResult r = ConvertWithLibreOffice(path, dir.path(), "csv");
  if (r.exitCode != 0) throw std::runtime_error("LibreOffice failed: " + r.output);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    files.push_back(entry.path().string());
  // directory_iterator gives no fixed order. Sorting by path puts the sheets of both twins in a
  // repeatable order, so the vectors can be compared index by index.
  std::sort(files.begin(), files.end());
  std::vector<std::string> sheets;
  for (const std::string& f : files) sheets.push_back(ReadFileBytes(f));
  return sheets;
}

void ExpectSoundZip(const std::string& path) {
  const ProcessResult unzip = RunCommand("unzip -tq " + ShellQuote(path) + " 2>&1");
  EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
  // testzip() returns the name of the first bad entry, or None. The script also requires
  // [Content_Types].xml to be the first entry.
  const ProcessResult py = RunCommand(
      "/usr/bin/python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "for i in z.infolist(): assert len(z.read(i)) == i.file_size, i.filename\n"
      "assert z.namelist()[0] == \"[Content_Types].xml\"' " + ShellQuote(path) + " 2>&1");
  EXPECT_EQ(py.exitCode, 0) << py.output;
}

void ExpectSameWorkbook(const std::string& xls, const std::string& xlsx) {
  ExpectSoundZip(xlsx);
  json cellsXls = ReadTwinCells(xls);
  const json cellsXlsx = ReadTwinCells(xlsx);
  // Must run before the comparison, and needs the .xlsx cells as its guide to which .xls cells
  // hold formulas.
  MarkFormulaCells(cellsXls, cellsXlsx);
  EXPECT_EQ(cellsXls, cellsXlsx) << "xlrd and openpyxl differ";
  EXPECT_EQ(ReadTwinWithPoi(xls), ReadTwinWithPoi(xlsx)) << "POI differs";
  EXPECT_EQ(ReadWithLibreOffice(xls), ReadWithLibreOffice(xlsx)) << "LibreOffice differs";
  TempDir dir;
  const ProcessResult gnumeric = RunCommand("ssconvert " + ShellQuote(xlsx) + " " +
                                            ShellQuote(dir.File("g.csv")) + " 2>&1");
  EXPECT_EQ(gnumeric.exitCode, 0) << gnumeric.output;
  // The exit code alone does not settle it: messages count too, and "rror" matches both "Error"
  // and "error".
  EXPECT_EQ(gnumeric.output.find("rror"), std::string::npos) << gnumeric.output;
}

}  // namespace sheetout::testing
