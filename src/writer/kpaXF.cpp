#include "writer/kpaXF.h"

#include <bit>

#include "writer/BIFF8_Types.h"

namespace sheetout {
namespace {

// File fill codes by the host's pattern number 0 to 19. The host numbers 1, 4, 7, 8, 9, 11,
// 18 and 19 stand for the spreadsheet program's named patterns automatic, down, grey 25 %,
// grey 50 %, grey 75 %, horizontal, up and vertical; they get the matching file codes.
constexpr uint8_t kFillPatternCodes[20] = {
    0,   // 0 no fill
    1,   // 1 automatic: solid
    9,   // 2
    16,  // 3
    7,   // 4 down: thick diagonal down stripes
    18,  // 5
    17,  // 6
    4,   // 7 grey 25 %
    2,   // 8 grey 50 %
    3,   // 9 grey 75 %
    15,  // 10
    5,   // 11 horizontal stripes
    13,  // 12
    11,  // 13
    14,  // 14
    12,  // 15
    10,  // 16
    1,   // 17 solid
    8,   // 18 up: thick diagonal up stripes
    6,   // 19 vertical stripes
};

uint32_t HorzAlignBits(uint8_t v) { return v <= 6 ? v : 0; }      // else general
uint32_t VertAlignBits(uint8_t v) { return v <= 3 ? v : 2; }      // else bottom
uint32_t RotationByte(uint8_t v) { return v <= 180 || v == 255 ? v : 0; }
uint32_t Color7(int32_t index) { return static_cast<uint32_t>(index) & 0x7F; }

}  // namespace

uint8_t FillPatternCode(uint8_t fillPattern) {
  return fillPattern < 20 ? kFillPatternCodes[fillPattern] : 0;
}

// The XF body of a cell XF (its fields in BIFF8_Types.h).
TkpaXFBody PackXF(const rkpaXFSource& source, const rkpaXFColors& colors) {
  const TkpaXLSStyle& style = source.Style;
  const TkpaXLSBorders& borders = style.Borders;
  auto line = [&](TkpaXLSBorderEdge edge) -> uint32_t {
    return XFLineStyle(borders.Items(edge).LineStyle);
  };
  const bool down = line(beDiagonalDown) != 0;
  const bool up = line(beDiagonalUp) != 0;
  // One style and colour for both diagonals: the up diagonal's when it is drawn.
  const uint32_t diagonalStyle = up ? line(beDiagonalUp) : down ? line(beDiagonalDown) : 0;
  const uint32_t diagonalColor = up ? Color7(colors.DiagonalUp)
                                 : down ? Color7(colors.DiagonalDown) : 0;

  const biff::TXFBody body{
      .font = static_cast<uint16_t>(source.FontIndex),
      .format = static_cast<uint16_t>(source.FormatIndex),
      .typeProtection = 0x0001,
      .align = static_cast<uint8_t>(HorzAlignBits(style.HorzAlign) | (style.WrapText ? 0x08 : 0) |
                                    (VertAlignBits(style.VertAlign) << 4)),
      .rotation = static_cast<uint8_t>(RotationByte(style.Rotation)),
      .usedAttributes = static_cast<uint16_t>(0x7C00 | (source.Merged ? 0x0020 : 0)),
      .lineStyles = static_cast<uint16_t>(line(beLeft) | (line(beRight) << 4) |
                                          (line(beTop) << 8) | (line(beBottom) << 12)),
      .sideColors = static_cast<uint16_t>(Color7(colors.Left) | (Color7(colors.Right) << 7) |
                                          (down ? 0x4000u : 0) | (up ? 0x8000u : 0)),
      .edgeColorsFill = Color7(colors.Top) | (Color7(colors.Bottom) << 7) |
                        (diagonalColor << 14) | (diagonalStyle << 21) |
                        (static_cast<uint32_t>(FillPatternCode(style.FillPattern)) << 26),
      .fillColors = static_cast<uint16_t>(Color7(colors.Fill) | (Color7(colors.FillBack) << 7)),
  };
  return std::bit_cast<TkpaXFBody>(body);
}

}  // namespace sheetout
