// The two-cell anchor of a picture, as both writers take it from the model: the stored
// corners, or the edges a scaled picture reaches; never past the last cell.
#include <gtest/gtest.h>

#include "model/kpaImageAnchor.h"

namespace sheetout {
namespace {

platform::TPicture Solid(int32_t width, int32_t height) {
  platform::TBitmap b;
  b.Width = width;
  b.Height = height;
  b.Pixels.assign(static_cast<size_t>(width) * height, 0xFF336699);
  return platform::TPicture::FromBitmap(std::move(b));
}

TEST(ImageAnchor, EdgesOnTheFarBorderOfTheLastCellEndInsideIt) {
  constexpr int32_t kLastCol = 9, kLastRow = 19;
  struct Case {
    const char* what;
    int32_t left, top, right, bottom;  // stored corners
    int32_t widthPercent, heightPercent;
    TkpaImageEdge expectRight, expectBottom;
  };
  // The picture is as large as the last cell (12 characters by 15 points: even pixel sizes).
  const Case cases[] = {
      {"stored, inside", 2, 3, 4, 5, 0, 0, {4, 0}, {5, 0}},
      {"stored, at the cell after the last", 9, 19, 10, 20, 0, 0, {9, 1023}, {19, 255}},
      {"stored, far beyond", 9, 19, 500, 9000, 0, 0, {9, 1023}, {19, 255}},
      {"scaled, ends on the far border", 9, 19, 9, 19, 100, 100, {9, 1023}, {19, 255}},
      {"scaled, ends inside", 9, 19, 9, 19, 50, 50, {9, 512}, {19, 128}},
      {"scaled, would pass the last cell", 9, 19, 9, 19, 300, 300, {9, 1023}, {19, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TkpaXLSWorkbook book;
    TkpaXLSWorksheet& ws = *book.AddWorksheet();
    ws.GetCol(kLastCol)->SetWidth(256 * 12);
    ws.GetRow(kLastRow)->Height = 300;
    const platform::TPicture picture =
        Solid(ws.GetCol(kLastCol)->GetPixelWidth(), ws.GetRow(kLastRow)->GetPixelHeight());
    TkpaImage* image = ws.AddPicture(c.left, c.top, c.right, c.bottom, &picture, false);
    image->WidthPercent = c.widthPercent;
    image->HeightPercent = c.heightPercent;
    const TkpaImageAnchor a = ImageAnchor(ws, *image, kLastCol, kLastRow);
    EXPECT_EQ(a.Left.Cell, c.left);
    EXPECT_EQ(a.Top.Cell, c.top);
    EXPECT_EQ(std::make_pair(a.Right.Cell, a.Right.Offset),
              std::make_pair(c.expectRight.Cell, c.expectRight.Offset));
    EXPECT_EQ(std::make_pair(a.Bottom.Cell, a.Bottom.Offset),
              std::make_pair(c.expectBottom.Cell, c.expectBottom.Offset));
  }
}

}  // namespace
}  // namespace sheetout
