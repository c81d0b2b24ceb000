// Number recognition for the texts of cell-mode worksheets.
#pragma once

#include <cstddef>
#include <string_view>

namespace sheetout {

// True when the text reads as a plain decimal number: leading blanks (code 32), an optional
// sign, then digits, an optional "." with digits and an optional exponent, nothing after;
// neither digit run is required ("." and "e7" are 0). value is the nearest double; a value
// outside the range of a double is not a number.
bool ParsePlainNumber(std::string_view text, double& value);

// The most significant digits a double keeps.
constexpr size_t kMaxNumberDigits = 15;

// True when a plain number text would not survive as a number cell: two or more digits
// before the decimal point starting with 0 (a postcode, a phone number), or more than 15
// significant digits (an account number).
bool IsDigitCode(std::string_view plain);

// True when the text is a number written with the worksheet's separators, which match only
// when they are one character long. A text starting with a capital "E" is never a number;
// every group separator is followed by exactly three digits and then another separator or
// the end; a digit code (IsDigitCode) stays a text. value is 0 when the result is false.
bool TextToNumber(std::string_view text, std::string_view decimalSeparator,
                  std::string_view thousandSeparator, double& value);

}  // namespace sheetout
