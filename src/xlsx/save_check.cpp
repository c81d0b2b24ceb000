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
    worksheet.ForEachRange(
        [&](const TkpaXLSRange& range) { xlsx::CheckRangeLimits(worksheet, range); });
    xlsx::CheckRecordLimits(worksheet);
  });
}

}  // namespace sheetout
