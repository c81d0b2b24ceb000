#include "model/kpaImageAnchor.h"

#include "platform/screen.h"

namespace sheetout {
namespace {

int32_t ColPixelWidth(const TkpaXLSWorksheet& ws, int32_t col) {
  const TkpaXLSCol* c = ws.FindCol(col);
  return c ? c->GetPixelWidth() : DefaultColPixelWidth();
}

int32_t RowPixelHeight(const TkpaXLSWorksheet& ws, int32_t row) {
  const TkpaXLSRow* r = ws.FindRow(row);
  return r ? r->GetPixelHeight() : DefaultRowPixelHeight();
}

// The cell and offset (in 1/unit of the cell) where an edge lies `length` pixels after
// the start of the picture, which begins at `offset` inside `first`. The walk stops at the
// last cell the file format can address.
template <typename CellSize>
TkpaImageEdge FindEdge(int32_t first, int32_t offset, int32_t length, int32_t unit, int32_t last,
                       CellSize cellSize) {
  int32_t c = first;
  int64_t rest = static_cast<int64_t>(length) + platform::MulDiv(cellSize(first), offset, unit);
  int32_t w = 0;
  do {
    if (c > last) return {last, unit - 1};
    w = cellSize(c);
    rest -= w;
    ++c;
  } while (rest > 0);
  if (rest < 0) {
    --c;
    return {c, platform::MulDiv(static_cast<int32_t>(w + rest), unit, w)};
  }
  return {c, 0};
}

// Column offsets count in 1/1024 of the width, row offsets in 1/256 of the height.
constexpr int32_t kColUnit = 1024, kRowUnit = 256;

TkpaImageEdge InsideLastCell(TkpaImageEdge e, int32_t last, int32_t unit) {
  return e.Cell > last ? TkpaImageEdge{last, unit - 1} : e;
}

}  // namespace

TkpaImageEdge ImageRightEdge(const TkpaXLSWorksheet& ws, const TkpaImage& image, int32_t lastCol) {
  if (image.WidthPercent <= 0) return {image.RightCol, image.RightOffset};
  const int32_t width = platform::MulDiv(image.Picture().Width(), image.WidthPercent, 100);
  return FindEdge(image.LeftCol, image.LeftOffset, width, kColUnit, lastCol,
                  [&](int32_t c) { return ColPixelWidth(ws, c); });
}

TkpaImageEdge ImageBottomEdge(const TkpaXLSWorksheet& ws, const TkpaImage& image, int32_t lastRow) {
  if (image.HeightPercent <= 0) return {image.BottomRow, image.BottomOffset};
  const int32_t height = platform::MulDiv(image.Picture().Height(), image.HeightPercent, 100);
  return FindEdge(image.TopRow, image.TopOffset, height, kRowUnit, lastRow,
                  [&](int32_t r) { return RowPixelHeight(ws, r); });
}

TkpaImageAnchor ImageAnchor(const TkpaXLSWorksheet& ws, const TkpaImage& image, int32_t lastCol,
                            int32_t lastRow) {
  return {{image.LeftCol, image.LeftOffset}, {image.TopRow, image.TopOffset},
          InsideLastCell(ImageRightEdge(ws, image, lastCol), lastCol, kColUnit),
          InsideLastCell(ImageBottomEdge(ws, image, lastRow), lastRow, kRowUnit)};
}

}  // namespace sheetout
