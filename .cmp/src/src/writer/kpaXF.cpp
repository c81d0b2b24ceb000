#include "writer/kpaXF.h"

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

void Put16(TkpaXFBody& body, size_t offset, uint32_t v) {
  biff::Store16(body.data() + offset, static_cast<uint16_t>(v));
}
void Put32(TkpaXFBody& body, size_t offset, uint32_t v) {
  biff::Store32(body.data() + offset, v);
}

}  // namespace

uint8_t FillPatternCode(uint8_t fillPattern) {
  return fillPattern < 20 ? kFillPatternCodes[fillPattern] : 0;
}

// XF (0x00E0) body of a cell XF:
//   0 u16  font index               2 u16  format index
//   4 u16  0x0001: cell XF, locked, parent style XF 0
//   6 u8   bits 0-2 horizontal alignment, bit 3 wrap, bits 4-6 vertical alignment
//   7 u8   rotation
//   8 u16  0x7C00 (format, font, alignment, borders, fill set here) | 0x0020 merged cells
//  10 u16  line styles: bits 0-3 left, 4-7 right, 8-11 top, 12-15 bottom
//  12 u16  bits 0-6 left colour, 7-13 right colour, bit 14 diagonal down, bit 15 diagonal up
//  14 u32  bits 0-6 top colour, 7-13 bottom colour, 14-20 diagonal colour,
//          21-24 diagonal line style, 26-31 fill code
//  18 u16  bits 0-6 fill colour, 7-13 fill background colour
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

  TkpaXFBody body{};
  Put16(body, 0, static_cast<uint32_t>(source.FontIndex));
  Put16(body, 2, static_cast<uint32_t>(source.FormatIndex));
  Put16(body, 4, 0x0001);
  body[6] = static_cast<uint8_t>(HorzAlignBits(style.HorzAlign) | (style.WrapText ? 0x08 : 0) |
                                 (VertAlignBits(style.VertAlign) << 4));
  body[7] = static_cast<uint8_t>(RotationByte(style.Rotation));
  Put16(body, 8, 0x7C00 | (source.Merged ? 0x0020 : 0));
  Put16(body, 10, line(beLeft) | (line(beRight) << 4) | (line(beTop) << 8) |
                      (line(beBottom) << 12));
  Put16(body, 12, Color7(colors.Left) | (Color7(colors.Right) << 7) | (down ? 0x4000u : 0) |
                      (up ? 0x8000u : 0));
  Put32(body, 14, Color7(colors.Top) | (Color7(colors.Bottom) << 7) | (diagonalColor << 14) |
                      (diagonalStyle << 21) |
                      (static_cast<uint32_t>(FillPatternCode(style.FillPattern)) << 26));
  Put16(body, 18, Color7(colors.Fill) | (Color7(colors.FillBack) << 7));
  return body;
}

}  // namespace sheetout
