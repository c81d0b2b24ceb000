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

// The corners of the picture's two-cell anchor, as both file formats write it: the stored
// left and top, the right and bottom edges above. An edge on the far border of the last
// cell (a picture over the last column or row ends at the cell after it) lies inside that
// cell, at its end, as anchors can say.
struct TkpaImageAnchor {
  TkpaImageEdge Left, Top, Right, Bottom;
};
TkpaImageAnchor ImageAnchor(const TkpaXLSWorksheet& worksheet, const TkpaImage& image, int32_t lastCol,
                            int32_t lastRow);

}  // namespace sheetout
