#include "formula/kpaExcelFormula.h"

#include <stdexcept>

// Placeholder until the compiler lands.
namespace sheetout {
TkpaExcelFormulaCompiler::TkpaExcelFormulaCompiler() = default;
TkpaExcelFormulaCompiler::~TkpaExcelFormulaCompiler() = default;
std::vector<uint8_t> TkpaExcelFormulaCompiler::Compile(std::string_view text) {
  throw std::runtime_error("Invalid formula [" + std::string(text) + "]");
}
void TkpaExcelFormulaCompiler::Clear() {}
}  // namespace sheetout
