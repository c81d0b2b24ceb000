// PNG files through the Windows Imaging Component, with their transparency.
#include <cstring>

#include "platform/picture_bytes.h"
#include "platform/picture_decoders.h"
#include "platform/wic_decoder_win32.h"

namespace sheetout::platform::pictures {

bool DecodePngBitmap(const uint8_t* data, size_t size, Bitmap& out) {
  // Data without the eight-byte PNG signature is refused before the imaging component sees it.
  if (!InRange(size, 0, 8) || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  return DecodeWithWic(data, size, TWicFormat::kPng, out);
}

// Decodes into a local bitmap first, so a failed decode leaves out as it was.
bool DecodePng(const uint8_t* data, size_t size, Picture& out) {
  Bitmap bitmap;
  if (!DecodePngBitmap(data, size, bitmap)) return false;
  out = Picture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
