// Helpers of the picture tests: building small picture files byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/picture_loader.h"
#include "writer/BIFF8_Types.h"

namespace sheetout::testing {

inline std::vector<uint8_t> Bytes(const biff::ByteWriter& w) { return w.bytes(); }

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline bool LoadBytes(const std::vector<uint8_t>& data, const std::string& ext,
                      platform::Picture& out) {
  return platform::LoadPictureFromMemory(data.data(), data.size(), ext, out);
}

// Pixel (x, y) of a bitmap picture as 0xAARRGGBB, or 0xDEADBEEF when there is none.
inline uint32_t PixelAt(const platform::Picture& p, int x, int y) {
  const platform::Bitmap* b = p.AsBitmap();
  if (!b || x < 0 || y < 0 || x >= b->Width || y >= b->Height) return 0xDEADBEEF;
  return b->Pixels[static_cast<size_t>(y) * b->Width + x];
}

inline std::string FixturePath(const std::string& name) {
  return std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/" + name;
}

}  // namespace sheetout::testing
