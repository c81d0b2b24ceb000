// Simple case mapping of Unicode code points, the same on every system: the runs below are
// the one-to-one lower- and upper-case mappings of Unicode 14 (as glibc 2.36's C.UTF-8
// locale has them), so names and format codes compare alike wherever the library runs.
#pragma once

namespace sheetout::platform {

// The simple lower-case mapping of c; c itself where it has none.
char32_t LowerCase(char32_t c);
// The simple upper-case mapping of c; c itself where it has none.
char32_t UpperCase(char32_t c);

}  // namespace sheetout::platform
