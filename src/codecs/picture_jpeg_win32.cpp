// JPEG files through the Windows Imaging Component: colour, greyscale and CMYK, baseline
// and progressive.
#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "codecs/wic_decoder_win32.h"

namespace sheetout::platform::pictures {

bool DecodeJpeg(const uint8_t* data, size_t size, Picture& out) {
  if (!InRange(size, 0, 3) || data[0] != 0xFF || data[1] != 0xD8) return false;
  Bitmap bitmap;
  if (!DecodeWithWic(data, size, TWicFormat::kJpeg, bitmap)) return false;
  out = Picture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
