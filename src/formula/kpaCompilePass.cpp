#include "formula/kpaCompilePass.h"

// Placeholder until the compile pass lands.
namespace sheetout {
void CompileFormulas(TkpaXLSWorkbook&, TkpaExcelFormulaCompiler&) {}
void WriteExternalReferences(platform::TStream&, const TkpaExcelFormulaCompiler&,
                             const TkpaXLSWorkbook&) {}
}  // namespace sheetout
