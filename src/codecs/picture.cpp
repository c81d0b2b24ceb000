/*
 * Each factory fills just one of the two shared pointers, and the accessors return null for the
 * other.
 */
#include "codecs/picture.h"

#include <algorithm>

namespace sheetout::platform {

TPicture TPicture::FromBitmap(TBitmap bitmap) {
  TPicture p;
  // The signs are tested first because a negative size would wrap when cast. The product is
  // 64-bit: in 32 bits, 65536 x 65536 would wrap to 0 and match an empty pixel vector.
  if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
      bitmap.Pixels.size() != static_cast<uint64_t>(bitmap.Width) * static_cast<uint64_t>(bitmap.Height))
    return p;
  // Overwrites the caller's flag, and must come before the bitmap becomes const below.
  bitmap.HasAlpha = std::any_of(bitmap.Pixels.begin(), bitmap.Pixels.end(),
                                [](uint32_t px) { return (px >> 24) != 0xFF; });
  p.kind_ = Kind::Bitmap;
  p.width_ = bitmap.Width;
  p.height_ = bitmap.Height;
  p.bitmap_ = std::make_shared<const TBitmap>(std::move(bitmap));
  return p;
}

// Checks neither bytes nor size; DecodeEmf validates both before calling.
TPicture TPicture::FromMetafile(std::vector<uint8_t> emf, int32_t widthPx, int32_t heightPx) {
  TPicture p;
  p.kind_ = Kind::Metafile;
  p.width_ = widthPx;
  p.height_ = heightPx;
  p.metafile_ = std::make_shared<const std::vector<uint8_t>>(std::move(emf));
  return p;
}

// The pointer is borrowed: it stays valid only while some copy of the picture holds the data.
const TBitmap* TPicture::AsBitmap() const { return bitmap_.get(); }
const std::vector<uint8_t>* TPicture::AsMetafile() const { return metafile_.get(); }

}  // namespace sheetout::platform
