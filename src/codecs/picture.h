// The picture container: an empty picture, a device-independent bitmap or an enhanced
// metafile, with its size in pixels. Copies share the immutable picture data.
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
  enum class Kind { Empty, Bitmap, Metafile };

  TPicture() = default;
  // HasAlpha is set from the pixels; a bitmap whose pixel count does not match its size
  // gives an empty picture.
  static TPicture FromBitmap(TBitmap bitmap);
  // emf: a complete enhanced metafile; its pixel size as the picture should be shown.
  static TPicture FromMetafile(std::vector<uint8_t> emf, int32_t widthPx, int32_t heightPx);

  Kind GetKind() const { return kind_; }
  bool Empty() const { return kind_ == Kind::Empty; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const TBitmap* AsBitmap() const;                 // null unless Kind::Bitmap
  const std::vector<uint8_t>* AsMetafile() const;  // null unless Kind::Metafile

 private:
  Kind kind_ = Kind::Empty;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<const TBitmap> bitmap_;
  std::shared_ptr<const std::vector<uint8_t>> metafile_;
};

// The names before the T prefix, for code written against them; to be removed once every
// branch uses the new ones.
using Picture = TPicture;
using Bitmap = TBitmap;

}  // namespace sheetout::platform
