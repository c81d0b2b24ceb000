// `sheetout formula TEXT`: the token bytes of one formula, in hex.
#pragma once

#include <string>
#include <string_view>

namespace sheetout::cli {

// "SUM(A1;A2)" → "1E 00 00 ..."; throws std::runtime_error with the compiler's message.
std::string FormulaHex(std::string_view formula);

}  // namespace sheetout::cli
