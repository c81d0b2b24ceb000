// Helpers of the picture tests: building small picture files byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/picture.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_loader.h"
#include "writer/BIFF8_Types.h"

namespace sheetout::testing {

inline std::vector<uint8_t> Bytes(const biff::ByteWriter& w) { return w.bytes(); }

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline bool LoadBytes(const std::vector<uint8_t>& data, const std::string& ext,
                      platform::TPicture& out) {
  return platform::LoadPictureFromMemory(data.data(), data.size(), ext, out);
}

// Pixel (x, y) of a bitmap picture as 0xAARRGGBB, or 0xDEADBEEF when there is none.
inline uint32_t PixelAt(const platform::TPicture& p, int x, int y) {
  const platform::TBitmap* b = p.AsBitmap();
  if (!b || x < 0 || y < 0 || x >= b->Width || y >= b->Height) return 0xDEADBEEF;
  return b->Pixels[static_cast<size_t>(y) * b->Width + x];
}

// Builds a metafile record by record: parameters are 16-bit words in file order.
class WmfBuilder {
 public:
  WmfBuilder& Rec(uint16_t function, std::vector<int32_t> words) {
    biff::ByteWriter r;
    r.put32(static_cast<uint32_t>(3 + words.size()));
    r.put16(function);
    for (int32_t w : words) r.put16(static_cast<uint16_t>(w));
    records_.putBytes(r.data(), r.size());
    maxRecord_ = std::max<uint32_t>(maxRecord_, static_cast<uint32_t>(3 + words.size()));
    return *this;
  }
  WmfBuilder& RecBytes(uint16_t function, const std::vector<int32_t>& words, const std::vector<uint8_t>& tail) {
    std::vector<int32_t> all = words;
    for (size_t i = 0; i < tail.size(); i += 2)
      all.push_back(tail[i] | (i + 1 < tail.size() ? tail[i + 1] << 8 : 0));
    return Rec(function, all);
  }
  std::vector<uint8_t> Build(bool placeable, int16_t right = 2000, int16_t bottom = 1000,
                             uint16_t inch = 1000, uint16_t objects = 4) const {
    biff::ByteWriter w;
    if (placeable) {
      w.put32(0x9AC6CDD7);
      w.put16(0);
      w.put16(0), w.put16(0), w.put16(static_cast<uint16_t>(right)), w.put16(static_cast<uint16_t>(bottom));
      w.put16(inch);
      w.put32(0);
      w.put16(0);  // checksum, not checked by readers we know
    }
    w.put16(1);
    w.put16(9);
    w.put16(0x0300);
    w.put32(static_cast<uint32_t>((18 + records_.size() + 6) / 2));
    w.put16(objects);
    w.put32(maxRecord_);
    w.put16(0);
    w.putBytes(records_.data(), records_.size());
    w.put32(3);
    w.put16(0);  // META_EOF
    return w.bytes();
  }

 private:
  biff::ByteWriter records_;
  uint32_t maxRecord_ = 3;
};

inline std::string FixturePath(const std::string& name) {
  return std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/" + name;
}

}  // namespace sheetout::testing

namespace sheetout::testing {

// The quadrant picture (red, green / blue, white; 16 x 16 pixels) as vector metafiles:
// four rectangles filled by solid brushes without outline.
inline std::vector<uint8_t> QuadWmf() {
  WmfBuilder b;
  b.Rec(0x020B, {0, 0}).Rec(0x020C, {1600, 1600});
  b.Rec(0x02FA, {5, 0, 0, 0, 0}).Rec(0x012D, {0});  // null pen in slot 0
  const uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};  // 0x00BBGGRR
  for (int i = 0; i < 4; ++i) {
    const int l = (i % 2) * 800, t = (i / 2) * 800;
    b.Rec(0x02FC, {0, static_cast<int32_t>(colours[i] & 0xFFFF), static_cast<int32_t>(colours[i] >> 16), 0})
        .Rec(0x012D, {1})
        .Rec(0x041B, {t + 800, l + 800, t, l})
        .Rec(0x01F0, {1});
  }
  return b.Build(true, 1600, 1600, 1600, 2);
}

inline std::vector<uint8_t> QuadEmf() {
  using namespace platform;
  EmfBuilder b;
  auto u32 = [&](uint32_t type, std::initializer_list<uint32_t> values) {
    EmfRecord r;
    for (uint32_t v : values) r.put32(v);
    b.Add(type, r);
  };
  u32(EMR_SELECTOBJECT, {0x80000008});  // NULL_PEN
  const uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t l = (i % 2) * 8, t = (i / 2) * 8;
    u32(EMR_CREATEBRUSHINDIRECT, {1, 0, colours[i], 0});
    u32(EMR_SELECTOBJECT, {1});
    u32(EMR_RECTANGLE, {l, t, l + 9, t + 9});  // without outline the fill ends before r, b
    u32(EMR_SELECTOBJECT, {0x80000000});
    u32(EMR_DELETEOBJECT, {1});
  }
  b.UseHandle(1);
  return b.Finish(ScreenGeometry(16, 16));
}

}  // namespace sheetout::testing
