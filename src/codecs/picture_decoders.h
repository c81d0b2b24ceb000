// The decoders behind the picture loader, one per file format. Each takes the whole file
// in memory, checks it completely as it reads, and returns false for damaged data (out
// is then untouched).
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/picture.h"

namespace sheetout::platform::pictures {

// A packed device-independent bitmap: info header, colour table, pixel bits. bitsOffset is
// where the bits begin, counted from data, or 0 when they follow the colour table.
// An icon image holds twice its height (the colour bits, then the 1-bit AND mask).
struct DibOptions {
  uint64_t bitsOffset = 0;
  bool icon = false;
};
bool DecodeDib(const uint8_t* data, size_t size, const DibOptions& options, TBitmap& out);

bool DecodeBmp(const uint8_t* data, size_t size, TPicture& out);
bool DecodeIco(const uint8_t* data, size_t size, TPicture& out);
bool DecodeJpeg(const uint8_t* data, size_t size, TPicture& out);
bool DecodePng(const uint8_t* data, size_t size, TPicture& out);
bool DecodeEmf(const uint8_t* data, size_t size, TPicture& out);
bool DecodeWmf(const uint8_t* data, size_t size, TPicture& out);

// PNG decoding into a bitmap, shared by the PNG and icon decoders.
bool DecodePngBitmap(const uint8_t* data, size_t size, TBitmap& out);

}  // namespace sheetout::platform::pictures
