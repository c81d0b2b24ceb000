// The built-in function table: function names to their BIFF8 built-in function numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sheetout {

struct rkpaExcelFunctionInfo {
  std::string_view Name;  // letters and digits; dotted names are written without dots
  uint16_t Number;        // the number a PtgFuncVar token carries
};

constexpr int kExcelFunctionCount = 340;

// In ascending Number order; names are unique also when case is ignored.
extern const std::array<rkpaExcelFunctionInfo, kExcelFunctionCount> ExcelFunctions;

// The number of the first entry whose name equals name, ignoring case. Throws
// std::runtime_error "Unknown function [name]" when there is none.
uint16_t LookupFunction(std::string_view name);

// The table's spelling of a function number, or an empty view.
std::string_view FunctionName(uint16_t number);

}  // namespace sheetout
