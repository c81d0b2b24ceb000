// Enhanced metafiles: the file itself, checked record by record; its pixel size from its
// frame at the screen's resolution.
#include "codecs/emf_writer.h"
#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "platform/screen.h"

namespace sheetout::platform::pictures {

// Header: type 1, size, bounds (8), frame (24), signature (40), version, total bytes (48),
// record count (52), handle count (56), ..., reference device pixels (72) and mm (80).
bool DecodeEmf(const uint8_t* data, size_t size, TPicture& out) {
  constexpr uint32_t kMinHeader = 88;
  if (!InRange(size, 0, kMinHeader) || Le32(data) != EMR_HEADER || Le32(data + 40) != 0x464D4520)
    return false;
  const uint32_t headerSize = Le32(data + 4);
  const uint32_t total = Le32(data + 48);
  if (headerSize < kMinHeader || headerSize % 4 != 0 || total > size || headerSize > total)
    return false;
  // The reference device in pixels and millimetres; the header we write carries the
  // millimetres also as micrometres, which must fit its signed 32-bit fields.
  for (int i = 0; i < 4; ++i)
    if (LeI32(data + 72 + 4 * i) <= 0) return false;
  for (int i = 0; i < 2; ++i)
    if (LeI32(data + 80 + 4 * i) > kMaxReferenceMm) return false;

  // Every record lies inside the file, and the last is EMR_EOF.
  size_t pos = headerSize;
  bool sawEof = false;
  while (pos < total && !sawEof) {
    if (!InRange(total, pos, 8)) return false;
    const uint32_t type = Le32(data + pos), recordSize = Le32(data + pos + 4);
    if (recordSize < 8 || recordSize % 4 != 0 || !InRange(total, pos, recordSize) ||
        type == EMR_HEADER)
      return false;
    sawEof = type == EMR_EOF;
    pos += recordSize;
  }
  if (!sawEof) return false;

  const int64_t frameW = static_cast<int64_t>(LeI32(data + 32)) - LeI32(data + 24);
  const int64_t frameH = static_cast<int64_t>(LeI32(data + 36)) - LeI32(data + 28);
  if (frameW <= 0 || frameH <= 0 || frameW > INT32_MAX || frameH > INT32_MAX) return false;
  const int32_t w = MulDiv(static_cast<int32_t>(frameW), ScreenPixelsPerInch(), 2540);
  const int32_t h = MulDiv(static_cast<int32_t>(frameH), ScreenPixelsPerInch(), 2540);
  if (!PixelSizeAllowed(w, h)) return false;
  out = TPicture::FromMetafile(std::vector<uint8_t>(data, data + pos), w, h);
  return true;
}

}  // namespace sheetout::platform::pictures
