#include "platform/decimal_separator.h"

#include <windows.h>

namespace sheetout::platform {

// The user's locale as set in the system's regional settings.
char LocaleDecimalSeparator() {
  wchar_t separator[8] = {};
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  if (n == 2 && separator[0] != L'\0' && separator[0] < 0x80) return static_cast<char>(separator[0]);
  return '.';
}

}  // namespace sheetout::platform
