// The model declares SaveToFile; its body lives here, above the model, so that the model
// needs no writer header.
#include <memory>
#include <string>

#include "model/kpaExcel.h"
#include "writer/kpaWriters.h"

namespace sheetout {

void TkpaXLSWorkbook::SaveToFile(const std::string& fileName) {
  auto writer = std::make_unique<TkpaExcelWriter>();
  writer->Save(*this, fileName);
}

}  // namespace sheetout
