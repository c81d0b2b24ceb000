// Pictures anchored over the cells of a worksheet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/picture.h"

namespace sheetout {

class TkpaImage {
 public:
  // With ownsPicture the image keeps its own copy; otherwise it refers to the caller's
  // picture, which must outlive it.
  TkpaImage(int32_t leftCol, int32_t topRow, int32_t rightCol, int32_t bottomRow,
            const platform::TPicture* picture, bool ownsPicture);
  TkpaImage(const TkpaImage&) = delete;
  TkpaImage& operator=(const TkpaImage&) = delete;

  int32_t LeftCol, LeftOffset = 0;    // offset in 1/1024 of the column width
  int32_t TopRow, TopOffset = 0;      // offset in 1/256 of the row height
  int32_t RightCol, RightOffset = 0;
  int32_t BottomRow, BottomOffset = 0;
  bool OwnsPicture;
  uint32_t BorderColor = 0xFFFFFF;
  uint8_t BorderStyle = 0;   // object line style 0-8
  uint8_t BorderWeight = 0;  // object line weight 0-3
  int32_t WidthPercent = 0;  // > 0: right edge from the picture's width at this scale
  int32_t HeightPercent = 0;

  const platform::TPicture& Picture() const { return *picture_; }

 private:
  platform::TPicture own_;
  const platform::TPicture* picture_;
};

class TkpaImages {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TkpaImage* Items(int32_t i) const { return items_[static_cast<size_t>(i)].get(); }
  void Clear() { items_.clear(); }
  TkpaImage* Add(std::unique_ptr<TkpaImage> image) {
    items_.push_back(std::move(image));
    return items_.back().get();
  }

 private:
  std::vector<std::unique_ptr<TkpaImage>> items_;
};

}  // namespace sheetout
