/*
 * Drops one leading "=" and returns the compiled tokens as hex.
 */
#include "formula_command.h"

#include "formula/kpaExcelFormula.h"
#include "report_objects.h"

namespace sheetout::cli {

std::string FormulaHex(std::string_view formula) { return FormulaTokensHex(FormulaBody(formula)); }

}  // namespace sheetout::cli
