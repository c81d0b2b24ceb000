// Pictures anchored over the cells of a worksheet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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

  // The picture as an image file of its own, for writers that embed image files (the
  // drawing records of a worksheet, an .xlsx package):
  //   Kind::Jpeg, Kind::Png  SourceBytes() is the host's file, byte for byte;
  //   Kind::Metafile         SourceBytes() is an enhanced metafile (an EMF file, or a WMF
  //                          file translated into one);
  //   Kind::Bitmap           SourceBytes() is empty: Picture().AsBitmap() holds the pixels
  //                          of a BMP or ICO file, which platform::EncodePng turns into PNG;
  //   Kind::Empty            the file failed to load: writers leave the picture out.
  platform::TPicture::Kind SourceKind() const { return picture_->GetKind(); }
  const std::vector<uint8_t>& SourceBytes() const;

 private:
  platform::TPicture own_;
  const platform::TPicture* picture_;
};

// The picture files a job has loaded, by path: a file placed many times is read once and
// its placements share one picture. A file that failed to load is kept as an empty picture.
class TkpaPictureFiles {
 public:
  const platform::TPicture* Find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
  }
  const platform::TPicture& Store(const std::string& path, platform::TPicture picture) {
    return files_.insert_or_assign(path, std::move(picture)).first->second;
  }

 private:
  std::unordered_map<std::string, platform::TPicture> files_;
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
