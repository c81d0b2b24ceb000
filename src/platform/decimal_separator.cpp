#include "platform/decimal_separator.h"

#include <clocale>

namespace sheetout::platform {

// The C library's locale of the process (LC_NUMERIC), as the host set it.
char LocaleDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  const char* point = lc ? lc->decimal_point : nullptr;
  if (point && point[0] != '\0' && point[1] == '\0' && static_cast<unsigned char>(point[0]) < 0x80)
    return point[0];
  return '.';
}

}  // namespace sheetout::platform
