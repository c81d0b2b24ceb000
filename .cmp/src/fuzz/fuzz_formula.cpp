// Fuzzes the formula compiler: any text either compiles to one complete expression or is
// refused with a message; nothing else may happen.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "formula/kpaExcelFormula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    sheetout::TkpaExcelFormulaCompiler compiler;
    compiler.DecimalSeparator = separator;
    try {
      const std::vector<uint8_t> tokens = compiler.Compile(text);
      if (!tokens.empty() && !sheetout::IsSingleExpression(tokens.data(), tokens.size())) std::abort();
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
