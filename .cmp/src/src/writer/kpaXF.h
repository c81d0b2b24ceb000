// The 20-byte body of a cell XF record, composed from a range's format.
#pragma once

#include <array>
#include <cstdint>

#include "model/kpaStyle.h"

namespace sheetout {

using TkpaXFBody = std::array<uint8_t, 20>;

// The file's fill code (0 to 18) for a range's FillPattern; 0 (no fill) above 19.
uint8_t FillPatternCode(uint8_t fillPattern);
// The border line style as written: values without a defined style (above 13) are no line.
inline uint8_t XFLineStyle(uint8_t lineStyle) { return lineStyle <= 13 ? lineStyle : 0; }

// The colour indexes that one XF refers to; 0 for a border without line.
struct rkpaXFColors {
  int32_t DiagonalDown = 0, DiagonalUp = 0, Left = 0, Right = 0, Top = 0, Bottom = 0;
  int32_t Fill = 0, FillBack = 0;
};

// What a cell XF is made of besides its colours: a style, whether its range is merged (spans
// more than one cell), and the style's font and number-format indexes.
struct rkpaXFSource {
  const TkpaXLSStyle& Style;
  bool Merged;
  int32_t FontIndex;
  int32_t FormatIndex;
};

TkpaXFBody PackXF(const rkpaXFSource& source, const rkpaXFColors& colors);

// BuildXF asks colorIndex (colour value -> colour index) for the colours in the order that
// decides which palette slots new colours get: the diagonals down and up, the left, right,
// top and bottom borders, each only when it has a line, then both fill colours always.
template <class ColorIndexFn>
TkpaXFBody BuildXF(const rkpaXFSource& source, ColorIndexFn&& colorIndex) {
  const TkpaXLSStyle& style = source.Style;
  auto border = [&](TkpaXLSBorderEdge edge) -> int32_t {
    const TkpaXLSBorder& b = style.Borders.Items(edge);
    return XFLineStyle(b.LineStyle) != 0 ? colorIndex(b.Color) : 0;
  };
  rkpaXFColors c;
  c.DiagonalDown = border(beDiagonalDown);
  c.DiagonalUp = border(beDiagonalUp);
  c.Left = border(beLeft);
  c.Right = border(beRight);
  c.Top = border(beTop);
  c.Bottom = border(beBottom);
  c.Fill = colorIndex(style.FillColor);
  c.FillBack = colorIndex(style.FillBackColor);
  return PackXF(source, c);
}

}  // namespace sheetout
