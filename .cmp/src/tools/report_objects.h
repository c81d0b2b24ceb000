// Turning the small JSON values of a report (a page object, a cell, a sheet setting) into
// what the library takes, checking every key, type and range on the way.
#pragma once

#include <string>
#include <string_view>

#include "model/kpaPageSetup.h"
#include "report_model.h"

namespace sheetout::cli {

// One element of a page list: {"type": "text" | "line" | "rect" | "image", ...}.
PageObject ParsePageObject(const Json& value, const std::string& path);

// One element of a sheet's "cells" list.
CellItem ParseCell(const Json& value, const std::string& path);

// A cell reference "A1" or "B2:D3" (either corner first), columns A to IV, rows 1 to 65536.
struct CellRef {
  int32_t left, top, right, bottom;
};
CellRef ParseCellRef(const Json& value, const std::string& path);

// A key of a sheet object other than "pages" and "cells" (those are streamed).
bool IsSheetSettingKey(std::string_view key);
void SetSheetKey(SheetHeader& header, std::string_view key, const Json& value,
                 const std::string& path);
// Called at the end of a sheet object: checks that the keys fit the sheet's form.
void FinishSheetHeader(SheetHeader& header);

// Sets the page-setup fields that the object names (camelCase field names).
void ApplyPageSetup(const Json& value, const std::string& path, TkpaXLSPageSetup& setup);

// The formula text as the compiler takes it: one leading "=" removed.
std::string_view FormulaBody(std::string_view formula);

}  // namespace sheetout::cli
