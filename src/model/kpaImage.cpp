/*
 * Sets up an anchored picture so that picture_ is never null: without a caller's picture it points
 * at the default-constructed own_, whatever ownsPicture says.
 */
#include "model/kpaImage.h"

namespace sheetout {

TkpaImage::TkpaImage(int32_t leftCol, int32_t topRow, int32_t rightCol, int32_t bottomRow,
                     const platform::TPicture* picture, bool ownsPicture)
    : LeftCol(leftCol), TopRow(topRow), RightCol(rightCol), BottomRow(bottomRow),
      OwnsPicture(ownsPicture) {
  if (ownsPicture || picture == nullptr) {
    if (picture) own_ = *picture;
    picture_ = &own_;
  } else {
    picture_ = picture;
  }
}

}  // namespace sheetout
