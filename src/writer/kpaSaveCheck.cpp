#include "writer/kpaSaveCheck.h"

#include "platform/stream.h"
#include "writer/kpaWorksheetWriter.h"
#include "writer/kpaWriters.h"

namespace sheetout {

std::string CheckWorkbookSave(TkpaXLSWorkbook& workbook) {
  return SaveFailureOf([&] {
    platform::TDiscardStream stream;
    TkpaExcelWriter().WriteWorkbook(workbook, stream);
  });
}

std::string CheckWorksheetSave(const TkpaXLSWorksheet& worksheet) {
  return SaveFailureOf([&] { CheckWorksheetLimits(worksheet, [](const TkpaXLSRange&) {}); });
}

}  // namespace sheetout
