#include "xlsx/save_check.h"

#include "writer/kpaSaveCheck.h"
#include "xlsx/xlsx_worksheet.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/zip_writer.h"

namespace sheetout {
namespace {

class TDiscardSink final : public xlsx::TZipSink {
 public:
  void Write(const void*, size_t) override {}
};

}  // namespace

std::string CheckSaveAs(TkpaXLSWorkbook& workbook, const std::string& fileName) {
  if (!IsXlsxFileName(fileName)) return CheckWorkbookSave(workbook);
  return SaveFailureOf([&] {
    TDiscardSink sink;
    xlsx::TZipWriter zip(sink);
    TkpaXlsxWriter().WritePackage(workbook, zip);
  });
}

std::string CheckWorksheetSaveAs(const TkpaXLSWorksheet& worksheet, const std::string& fileName) {
  if (!IsXlsxFileName(fileName)) return CheckWorksheetSave(worksheet);
  return SaveFailureOf([&] {
    xlsx::CheckUsedAreaLimits(worksheet);
    for (int32_t i = 0, n = worksheet.RangeCount(); i < n; ++i)
      xlsx::CheckRangeLimits(worksheet, *worksheet.Range(i));
    xlsx::CheckRecordLimits(worksheet);
  });
}

}  // namespace sheetout
