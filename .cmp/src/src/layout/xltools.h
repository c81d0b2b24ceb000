// Number recognition for the texts of cell-mode worksheets.
#pragma once

#include <string_view>

namespace sheetout {

// True when the text reads as a plain decimal number: leading blanks (code 32), an optional
// sign, then digits, an optional "." with digits and an optional exponent, nothing after;
// neither digit run is required ("." and "e7" are 0). value is the nearest double; a value
// outside the range of a double is not a number.
bool ParsePlainNumber(std::string_view text, double& value);

// True when the text is a number written with the worksheet's separators, which match only
// when they are one character long. A text starting with a capital "E" is never a number;
// neighbouring group separators must be exactly three characters apart. value is 0 when
// the result is false.
bool TextToNumber(std::string_view text, std::string_view decimalSeparator,
                  std::string_view thousandSeparator, double& value);

}  // namespace sheetout
