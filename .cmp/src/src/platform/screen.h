// Screen metrics that the size conversions of the model and the picture anchors use.
// There is no screen device here: these are the values spreadsheet programs assume for
// Arial 10 pt on a 96 ppi screen, defined in this one place.
#pragma once

#include <cstdint>

namespace sheetout::platform {

// Horizontal pixels per inch of the screen.
constexpr int32_t ScreenPixelsPerInch() { return 96; }

// Width in pixels of "x" in Arial 10 pt on the screen.
constexpr int32_t DefaultCharWidth() { return 7; }

// a * b / c with a 64-bit intermediate, rounded to nearest, halves away from zero;
// -1 when c is 0 (as the platform's MulDiv).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace sheetout::platform
