// The numbering of the shared strings, the same for both file formats: one entry per text
// range whose text is not empty, through the worksheets in workbook order and each
// worksheet's ranges in list order, no sharing (equal texts get an entry each).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/kpaExcel.h"

namespace sheetout {

// Gives every text range its SSTIndex (-1 for an empty text) and hands each entry to
// add(sheet, range, text) in order; the text is the range's stored text where it has one,
// and is valid during the call. An exception of add ends the walk.
template <class Add>
void NumberSharedStrings(const TkpaXLSWorkbook& workbook, Add&& add) {
  int32_t count = 0;
  std::string converted;  // the text of a value that is not a string
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    const TkpaXLSWorksheet& sheet = *workbook.Sheet(s);
    sheet.ForEachRange([&](TkpaXLSRange& range) {
      if (range.GetCellKind() != ckText) return;
      range.SetSSTIndex(-1);
      const std::string_view text =
          range.HasText() ? range.Text() : std::string_view(converted = range.Value().AsText());
      if (text.empty()) return;
      add(sheet, range, text);
      range.SetSSTIndex(count++);
    });
  }
}

}  // namespace sheetout
