// The picture container: an empty picture, a device-independent bitmap, an enhanced
// metafile, or a JPEG or PNG file kept as it is (read only as far as its size), with its
// size in pixels. Copies share the immutable picture data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sheetout::platform {

// 32-bit pixels, top row first, each 0xAARRGGBB with straight (not premultiplied) alpha.
struct TBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  bool HasAlpha = false;  // false: every alpha byte is 0xFF
  std::vector<uint32_t> Pixels;
};

class TPicture {
 public:
  enum class Kind { Empty, Bitmap, Metafile, Jpeg, Png };

  TPicture() = default;
  // HasAlpha is set from the pixels; a bitmap whose pixel count does not match its size
  // gives an empty picture.
  static TPicture FromBitmap(TBitmap bitmap);
  // emf: a complete enhanced metafile; its pixel size as the picture should be shown.
  static TPicture FromMetafile(std::vector<uint8_t> emf, int32_t widthPx, int32_t heightPx);
  // file: a whole JPEG (kind Jpeg) or PNG (kind Png) file, checked by the loader.
  static TPicture FromFile(Kind kind, std::vector<uint8_t> file, int32_t widthPx, int32_t heightPx);

  Kind GetKind() const { return kind_; }
  bool Empty() const { return kind_ == Kind::Empty; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const TBitmap* AsBitmap() const;                 // null unless Kind::Bitmap
  const std::vector<uint8_t>* AsMetafile() const;  // null unless Kind::Metafile
  const std::vector<uint8_t>* AsFile() const;      // null unless Kind::Jpeg or Kind::Png
  // The same for every copy of one loaded picture (null when empty): equal ids, equal data.
  const void* DataId() const {
    return bitmap_ ? static_cast<const void*>(bitmap_.get()) : static_cast<const void*>(bytes_.get());
  }

 private:
  Kind kind_ = Kind::Empty;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<const TBitmap> bitmap_;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;  // the metafile or the file
};

}  // namespace sheetout::platform
