#include "writer/kpaWriters.h"

#include <stdexcept>

namespace sheetout {

TkpaExcelWriter::TkpaExcelWriter() = default;
TkpaExcelWriter::~TkpaExcelWriter() = default;

// Placeholder until the record writer lands.
void TkpaExcelWriter::Save(TkpaXLSWorkbook&, const std::string&) {
  throw std::runtime_error("workbook writer not available");
}

}  // namespace sheetout
