// A save that writes nothing: every check of a real save, with the bytes discarded, so that a
// caller can tell content the file format cannot hold from a write that fails.
#pragma once

#include <cstddef>
#include <exception>
#include <new>
#include <string>

#include "model/kpaExcel.h"
#include "writer/BIFF8_Types.h"

namespace sheetout {

// What a save refuses, for callers that check their input before they hand it over: the
// UTF-16 units of a cell text and of a number format (one FORMAT record).
constexpr size_t kMaxCellTextUnits = biff::kMaxLongStringUnits;
constexpr size_t kMaxNumberFormatUnits = (biff::kMaxRecordData - 5) / 2;

// Runs f, one of the checks below: "" when it returns, else the message it throws with.
// Running out of memory is no property of the content and goes on up.
template <typename F>
std::string SaveFailureOf(F&& f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Runs the whole workbook write into a stream that keeps no bytes. Returns "" when a save
// would succeed as far as the content goes, else the message the save would fail with.
std::string CheckWorkbookSave(TkpaXLSWorkbook& workbook);

// The worksheet's rows, columns, ranges and page breaks against the file format's limits:
// "" or the message that names the first one outside.
std::string CheckWorksheetSave(const TkpaXLSWorksheet& worksheet);

}  // namespace sheetout
