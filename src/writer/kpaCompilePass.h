// The writer's formula pass and the external-reference records it needs.
#pragma once

#include "formula/kpaExcelFormula.h"
#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaFormulaTokens.h"

namespace sheetout {

// Compiles the formula of one formula range and keeps its tokens in tokens. Throws with the
// compiler's message for a formula that does not compile, and for one without tokens or
// with more than a FORMULA record holds; tokens then stays as it was.
void CompileRangeFormula(const TkpaXLSRange& range, TkpaExcelFormulaCompiler& compiler,
                         TkpaFormulaTokens& tokens);

// SUPBOOK records and EXTERNSHEET when the compiler registered sheets; nothing otherwise.
void WriteExternalReferences(platform::TStream& stream, const TkpaExcelFormulaCompiler& compiler,
                             const TkpaXLSWorkbook& workbook);

}  // namespace sheetout
