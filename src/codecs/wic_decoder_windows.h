// JPEG and PNG decoding on Windows, by the Windows Imaging Component.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/picture.h"

namespace sheetout::platform::pictures {

enum class TWicFormat { kJpeg, kPng };

// Decodes the first frame of a file of that format into straight-alpha 0xAARRGGBB pixels;
// false for a file of another format, damaged data or a size beyond kMaxPixels.
bool DecodeWithWic(const uint8_t* data, size_t size, TWicFormat format, TBitmap& out);

}  // namespace sheetout::platform::pictures
