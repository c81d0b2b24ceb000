// The sheet names as the file carries them.
#pragma once

#include <string>
#include <vector>

#include "model/kpaExcel.h"

namespace sheetout {

// One name per worksheet, in workbook order. Spreadsheet programs refuse a workbook whose
// sheet names are empty, longer than 31 UTF-16 units, repeat (ignoring case) or hold
// : \ / ? * [ ] or a quote at either end, so such names are written as the nearest acceptable
// one: cut before the character that would pass 31 units (never inside a surrogate pair),
// "SheetN" for an empty name, "_" for a forbidden character, " (2)", " (3)", ... for a repeat.
// The model keeps its names.
std::vector<std::string> FileSheetNames(const TkpaXLSWorkbook& workbook);

}  // namespace sheetout
