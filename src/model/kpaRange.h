// Cell ranges: a rectangle of cells with one value and one format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/kpaCompactString.h"
#include "platform/variant.h"

namespace sheetout {

class TkpaXLSWorksheet;
struct rkpaRangeInfo;  // the writer's per-range entry

enum TkpaXLSBorderEdge : uint8_t {
  beDiagonalDown = 0, beDiagonalUp = 1, beBottom = 2, beLeft = 3, beRight = 4, beTop = 5
};
enum TkpaXLSCellKind : uint8_t { ckNumber = 0, ckText = 1, ckFormula = 2 };

struct TkpaXLSBorder {
  uint32_t Color = 0;
  uint8_t LineStyle = 0;  // cell border style 0-13; 0 = no line
  uint8_t Weight = 0;     // kept in the model, not written
  bool operator==(const TkpaXLSBorder&) const = default;
};

struct TkpaXLSBorders {
  std::array<TkpaXLSBorder, 6> Edges{};
  TkpaXLSBorder& Items(TkpaXLSBorderEdge edge) { return Edges[edge]; }
  const TkpaXLSBorder& Items(TkpaXLSBorderEdge edge) const { return Edges[edge]; }
  bool operator==(const TkpaXLSBorders&) const = default;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFontPitch : uint8_t { fpDefault = 0, fpFixed = 1, fpVariable = 2 };

struct TkpaXLSFont {
  static constexpr size_t kMaxNameChars = 31;
  std::string Name = "Arial";
  int32_t Size = 10;  // points
  uint32_t Color = 0;
  uint8_t Charset = 1;
  uint8_t Style = 0;  // TFontStyle bits
  uint8_t Pitch = fpDefault;

  // An empty name leaves the name in place; a longer one is cut to 31 characters.
  void SetName(std::string_view name);
  bool operator==(const TkpaXLSFont&) const = default;
};

class TkpaXLSRange {
 public:
  explicit TkpaXLSRange(TkpaXLSWorksheet* worksheet) : Worksheet(worksheet) {}

  TkpaXLSWorksheet* Worksheet;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
  TkpaXLSBorders Borders;
  TkpaXLSFont Font;
  uint8_t HorzAlign = 0;
  uint8_t VertAlign = 2;
  uint8_t WrapText = 0;
  uint8_t Rotation = 0;
  uint8_t FillPattern = 0;
  uint32_t FillColor = 0;
  uint32_t FillBackColor = 0;
  TCompactString NumberFormat;  // empty = General
  platform::TVariant Value;
  TCompactString Formula;
  rkpaRangeInfo* WriterEntry = nullptr;
  size_t ListSlot = 0;  // the worksheet's bookkeeping: position in its range list

  // Texts have every CR LF pair replaced by LF; other values are stored unchanged.
  void SetValue(const platform::TVariant& value);
  TkpaXLSCellKind GetCellKind() const;
};

struct TCellRect {
  int32_t Left, Top, Right, Bottom;
};
bool CellInRect(int32_t col, int32_t row, const TCellRect& r);
bool RectsOverlap(const TCellRect& a, const TCellRect& b);

}  // namespace sheetout
