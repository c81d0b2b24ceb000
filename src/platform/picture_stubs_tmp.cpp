#include "platform/picture_decoders.h"
namespace sheetout::platform::pictures {
bool DecodeIco(const uint8_t*, size_t, Picture&) { return false; }
bool DecodeJpeg(const uint8_t*, size_t, Picture&) { return false; }
bool DecodePng(const uint8_t*, size_t, Picture&) { return false; }
bool DecodeWmf(const uint8_t*, size_t, Picture&) { return false; }
}
