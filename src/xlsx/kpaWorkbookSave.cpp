// The model declares SaveToFile; its body lives here, above the model and both writers, so
// that the model needs no writer header. The file name chooses the writer.
#include <memory>
#include <string>

#include "model/kpaExcel.h"
#include "writer/kpaWriters.h"
#include "xlsx/xlsx_writer.h"

namespace sheetout {

void TkpaXLSWorkbook::SaveToFile(const std::string& fileName) {
  if (IsXlsxFileName(fileName)) {
    TkpaXlsxWriter().Save(*this, fileName);
    return;
  }
  auto writer = std::make_unique<TkpaExcelWriter>();
  writer->Save(*this, fileName);
}

}  // namespace sheetout
