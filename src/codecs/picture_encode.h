// Pictures encoded as image files of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/picture.h"

namespace sheetout::platform {

// The bitmap as a PNG file: 8-bit RGB, or RGBA when it has transparent pixels; lossless.
// Empty for a bitmap without pixels.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap);

}  // namespace sheetout::platform
