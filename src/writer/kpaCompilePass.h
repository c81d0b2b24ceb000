// The writer's formula pass and the external-reference records it needs.
#pragma once

#include "formula/kpaExcelFormula.h"
#include "model/kpaExcel.h"
#include "platform/stream.h"

namespace sheetout {

// Compiles the formula of one formula range into its entry's Tokens and TokensSize, which
// must be empty. Throws with the compiler's message for a formula that does not compile, and
// for one without tokens or with more than a FORMULA record holds.
void CompileRangeFormula(const TkpaXLSRange& range, rkpaRangeInfo& entry,
                         TkpaExcelFormulaCompiler& compiler);

// SUPBOOK records and EXTERNSHEET when the compiler registered sheets; nothing otherwise.
void WriteExternalReferences(platform::TStream& stream, const TkpaExcelFormulaCompiler& compiler,
                             const TkpaXLSWorkbook& workbook);

}  // namespace sheetout
