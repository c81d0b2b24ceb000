/*
 * Compiles one formula and joins its token bytes as two-digit uppercase hex, with a space before
 * each byte but the first.
 */
#include "formula_command.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "formula/kpaExcelFormula.h"
#include "report_objects.h"

namespace sheetout::cli {

std::string FormulaHex(std::string_view formula) {
  TkpaExcelFormulaCompiler compiler;
  const std::vector<uint8_t> tokens = compiler.Compile(FormulaBody(formula));
  std::string hex;
  // Two digits and the terminating null.
  char byte[4];
  for (uint8_t b : tokens) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    if (!hex.empty()) hex += ' ';
    hex += byte;
  }
  return hex;
}

}  // namespace sheetout::cli
