// The formula compiler: formula text to BIFF8 formula tokens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sheetout {

class TkpaExcelFormulaCompiler {
 public:
  TkpaExcelFormulaCompiler();
  ~TkpaExcelFormulaCompiler();
  // Compiles one formula text; throws std::runtime_error with the message on failure.
  std::vector<uint8_t> Compile(std::string_view text);
  // Empties the external-reference lists and the operator stack.
  void Clear();
};

}  // namespace sheetout
