// Reading a workbook written both ways: the .xls and the .xlsx of one job must show every
// independent reader the same workbook.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sheetout::testing {

// tests/oracles/twin_cells.py: xlrd for .xls, openpyxl for .xlsx, in one JSON form.
nlohmann::json ReadTwinCells(const std::string& path);
// tests/oracles/TwinPoi.java: POI's HSSF for .xls, its XSSF reader for .xlsx.
nlohmann::json ReadTwinWithPoi(const std::string& path);
// LibreOffice's CSV of every sheet (formulas recalculated), sheet by sheet.
std::vector<std::string> ReadWithLibreOffice(const std::string& path);

// The package's zip checks: unzip -t and Python's zipfile (CRCs, sizes, the entries).
void ExpectSoundZip(const std::string& path);

// Every reader above finds the same workbook in both files, and gnumeric opens the .xlsx.
void ExpectSameWorkbook(const std::string& xls, const std::string& xlsx);

}  // namespace sheetout::testing
