// Number recognition on arbitrary texts and separators.
//
// Input: one byte with the decimal separator's length (low 2 bits) and the thousand
// separator's length (next 2 bits), the two separators, then the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "layout/xltools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t decLen = data[0] & 3, thouLen = (data[0] >> 2) & 3;
  if (size < 1 + decLen + thouLen) return 0;
  const char* p = reinterpret_cast<const char*>(data) + 1;
  const std::string_view dec(p, decLen), thou(p + decLen, thouLen);
  const std::string_view text(p + decLen + thouLen, size - 1 - decLen - thouLen);

  double value = -1;
  const bool isNumber = sheetout::TextToNumber(text, dec, thou, value);
  if (!isNumber && value != 0) std::abort();        // a refused text leaves 0
  if (isNumber && !std::isfinite(value)) std::abort();  // never infinity or NaN
  double plain = 0;
  // A plain number is a number whatever the separators, unless it starts with "E" or is a
  // digit code.
  if (sheetout::ParsePlainNumber(text, plain) && text[0] != 'E' &&
      !sheetout::IsDigitCode(text) &&
      (!isNumber || std::memcmp(&plain, &value, sizeof plain) != 0))
    std::abort();
  return 0;
}
