// Formula text in the package's syntax, made from the compiled tokens, so that it says
// exactly what the 97-2003 file's tokens say: "," between arguments, "." as the decimal
// point, references in A1 style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sheetout::xlsx {

// The name of a sheet as a formula writes it before "!": quoted where it must be.
std::string QuotedSheetName(std::string_view name);

// The text of a token stream. sheetPrefixes has per EXTERNSHEET position the text before
// the cell part of a 3-D reference ("Sheet1!", "'My sheet'!", "[1]Data!"); an empty
// prefix stands for a sheet that does not exist, and the reference reads #REF! (which
// spreadsheet programs evaluate to the error the 97-2003 file gives). Throws
// std::runtime_error for tokens that do not form one expression.
std::string FormulaText(const uint8_t* tokens, size_t size,
                        const std::vector<std::string>& sheetPrefixes);

}  // namespace sheetout::xlsx
