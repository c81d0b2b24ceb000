// `sheetout formula TEXT`: the token bytes of one formula, in hex.
#pragma once

#include <string>
#include <string_view>

namespace sheetout::cli {

// "=1-1" → "1e 01 00 1e 01 00 04" (a leading "=" is optional); throws std::runtime_error with the compiler's message.
std::string FormulaHex(std::string_view formula);

}  // namespace sheetout::cli
