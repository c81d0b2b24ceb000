// System colours: the RGB value behind a system colour number.
#pragma once

#include <cstdint>

namespace sheetout::platform {

// Number of system colours (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
constexpr uint32_t kSystemColorCount = 31;

// The standard Windows default value of system colour `index`, as 0x00BBGGRR; 0 (black) for
// a number without a colour, as the system reports it.
uint32_t GetSysColor(uint32_t index);

}  // namespace sheetout::platform
