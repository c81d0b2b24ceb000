// The decimal separator of the user's locale, which formula numbers are read with.
#pragma once

namespace sheetout::platform {

// The one-byte ASCII separator of the locale as the process sees it now; '.' when the
// locale's separator is longer or not ASCII (only a one-byte separator can join the number
// characters of a formula).
char LocaleDecimalSeparator();

}  // namespace sheetout::platform
