// The independent readers that every written file must satisfy: xlrd, olefile, LibreOffice
// and Apache POI, run as separate programs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/process.h"

namespace sheetout::testing {

// Runs tests/oracles/<script> (Python) on the file and parses the JSON it prints.
nlohmann::json RunJsonOracle(const std::string& script, const std::string& path);

// xlrd with formatting_info: cells, merges, widths, heights and page breaks per sheet.
inline nlohmann::json ReadWithXlrd(const std::string& path) {
  return RunJsonOracle("writer_xlrd.py", path);
}

// Apache POI's HSSFWorkbook through tests/oracles/WriterPoi.java: cells, formulas, merges.
nlohmann::json ReadWithPoi(const std::string& path);

// POI's BiffViewer over every record; its output is searched for exceptions by the caller.
ProcessResult RunBiffViewer(const std::string& path);

// The class path of the Debian POI jars, with the compiled oracles' folder at its end.
std::string PoiClassPath();

// LibreOffice headless: converts the file into outDir. format is "pdf" or "csv" (every
// sheet into its own UTF-8 file NAME-SHEET.csv). Each call has its own profile folder, so
// calls may run side by side.
ProcessResult ConvertWithLibreOffice(const std::string& path, const std::string& outDir,
                                     const std::string& format);

}  // namespace sheetout::testing
