// Row heights and column widths with their conversions to inches and pixels.
#include <cmath>

#include "model/kpaExcel.h"
#include "platform/screen.h"

namespace sheetout {
namespace {

// Rounds to the nearest integer, halves to even, saturating at the 32-bit bounds.
int32_t RoundHalfEven(long double v) {
  const long double r = std::nearbyint(v);
  if (!(r >= -2147483648.0L)) return INT32_MIN;  // also NaN
  if (r > 2147483647.0L) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace

int32_t DefaultColPixelWidth() { return 9 * platform::DefaultCharWidth(); }

int32_t DefaultRowPixelHeight() {
  return platform::MulDiv(255, platform::ScreenPixelsPerInch(), 1440);
}

int32_t TkpaXLSRow::GetPixelHeight() const {
  return platform::MulDiv(Height, platform::ScreenPixelsPerInch(), 1440);
}

void TkpaXLSRow::SetHeightInches(double inches) { Height = TwipsOfInches(inches); }

int32_t TkpaXLSRow::TwipsOfInches(double inches) {
  return RoundHalfEven(static_cast<long double>(inches) * 72 * 20);
}

int32_t TkpaXLSCol::GetPixelWidth() const {
  return platform::MulDiv(platform::DefaultCharWidth(), Width, 256);
}

void TkpaXLSCol::SetWidthInches(double inches) { SetWidth(UnitsOfInches(inches)); }

int32_t TkpaXLSCol::UnitsOfInches(double inches) {
  return RoundHalfEven(static_cast<long double>(platform::ScreenPixelsPerInch()) * 256 *
                       static_cast<long double>(inches) / platform::DefaultCharWidth());
}

}  // namespace sheetout
