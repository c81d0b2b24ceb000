// The decoders behind the picture loader, one per file format. Each takes the whole file
// in memory, checks it completely as it reads, and returns false for damaged data (out
// is then untouched).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/picture.h"

namespace sheetout::platform::pictures {

// A packed device-independent bitmap: info header, colour table, pixel bits. bitsOffset is
// where the bits begin, counted from data, or 0 when they follow the colour table.
// An icon image holds twice its height (the colour bits, then the 1-bit AND mask).
struct DibOptions {
  uint64_t bitsOffset = 0;
  bool icon = false;
};
bool DecodeDib(const uint8_t* data, size_t size, const DibOptions& options, Bitmap& out);

bool DecodeBmp(const uint8_t* data, size_t size, Picture& out);
bool DecodeIco(const uint8_t* data, size_t size, Picture& out);
// JPEG and PNG files kept as they are: checked and measured, not decoded.
bool ReadJpegFile(const uint8_t* data, size_t size, Picture& out);
bool ReadPngFile(const uint8_t* data, size_t size, Picture& out);
bool DecodeEmf(const uint8_t* data, size_t size, Picture& out);
bool DecodeWmf(const uint8_t* data, size_t size, Picture& out);

// PNG decoding into a bitmap, shared by the PNG and icon decoders.
bool DecodePngBitmap(const uint8_t* data, size_t size, Bitmap& out);

}  // namespace sheetout::platform::pictures
