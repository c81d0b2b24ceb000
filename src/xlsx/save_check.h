// The checks of a save, for the format that the target's name chooses (see IsXlsxFileName),
// with nothing written: a caller that knows where the workbook goes learns what that save
// would refuse.
#pragma once

#include <string>

#include "model/kpaExcel.h"

namespace sheetout {

// Runs the whole save into a sink that keeps no bytes: "" when the save to fileName would
// succeed as far as the content goes, else the message it would fail with.
std::string CheckSaveAs(TkpaXLSWorkbook& workbook, const std::string& fileName);

// The worksheet's rows, columns, ranges and page breaks against the limits of the format
// that fileName chooses: "" or the message that names the first one outside.
std::string CheckWorksheetSaveAs(const TkpaXLSWorksheet& worksheet, const std::string& fileName);

}  // namespace sheetout
