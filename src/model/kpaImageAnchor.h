// Where a picture's right and bottom edges lie: given by its anchor, or, when the picture
// is scaled to a percentage of its own size, found by walking the columns and rows.
#pragma once

#include <cstdint>

#include "model/kpaExcel.h"

namespace sheetout {

// A cell and an offset into it, in 1/1024 of a column's width or 1/256 of a row's height.
struct TkpaImageEdge {
  int32_t Cell;
  int32_t Offset;
};

// The right edge (in columns) and the bottom edge (in rows) of the picture; a walk stops
// at lastCol or lastRow, the last cell the file format addresses.
TkpaImageEdge ImageRightEdge(const TkpaXLSWorksheet& worksheet, const TkpaImage& image, int32_t lastCol);
TkpaImageEdge ImageBottomEdge(const TkpaXLSWorksheet& worksheet, const TkpaImage& image, int32_t lastRow);

}  // namespace sheetout
