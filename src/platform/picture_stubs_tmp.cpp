/*
 * Refuses every WMF file by returning false, leaving the picture untouched.
 */
#include "platform/picture_decoders.h"
namespace sheetout::platform::pictures {
bool DecodeWmf(const uint8_t*, size_t, Picture&) { return false; }
}
