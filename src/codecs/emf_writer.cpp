#include "codecs/emf_writer.h"

#include <cstring>
#include <stdexcept>

#include "codecs/picture_bytes.h"
#include "platform/screen.h"

namespace sheetout::platform {
namespace {

using bytes::TLe16;
using bytes::TLe32;
using bytes::TLeI32;

// The reference screen: 1920 x 1440 pixels on 508 x 381 mm, exactly 96 ppi both ways.
constexpr int32_t kScreenPx[2] = {1920, 1440};
constexpr int32_t kScreenMm[2] = {508, 381};

constexpr uint32_t kHeaderSize = 108;  // with the pixel format and micrometre fields
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Bytes of the bits of a bitmap, rows padded to 32 bits.
uint32_t BitsSize(const TBitmap& b, uint32_t bpp) {
  return (static_cast<uint32_t>(b.Width) * bpp + 31) / 32 * 4 * static_cast<uint32_t>(b.Height);
}

// BITMAPINFOHEADER of a bottom-up BI_RGB bitmap.
void PutInfoHeader(EmfRecord& r, const TBitmap& b, uint16_t bpp) {
  r.put32(40);
  r.putI32(b.Width);
  r.putI32(b.Height);
  r.put16(1);
  r.put16(bpp);
  r.put32(0);  // BI_RGB
  r.put32(BitsSize(b, bpp));
  r.putI32(3780);  // 96 ppi in pixels per metre
  r.putI32(3780);
  r.put32(0);
  r.put32(0);
}

// Bits of the bitmap bottom-up: 24-bit BGR, or 32-bit premultiplied BGRA.
void PutBits(EmfRecord& r, const TBitmap& b, bool alpha) {
  const size_t w = static_cast<size_t>(b.Width);
  std::vector<uint8_t> row;
  for (int32_t y = b.Height - 1; y >= 0; --y) {
    row.clear();
    const uint32_t* src = b.Pixels.data() + static_cast<size_t>(y) * w;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t p = src[x];
      uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
      if (alpha) {
        const uint32_t a = p >> 24;
        red = (red * a + 127) / 255, green = (green * a + 127) / 255, blue = (blue * a + 127) / 255;
      }
      row.push_back(static_cast<uint8_t>(blue));
      row.push_back(static_cast<uint8_t>(green));
      row.push_back(static_cast<uint8_t>(red));
      if (alpha) row.push_back(static_cast<uint8_t>(p >> 24));
    }
    while (row.size() % 4) row.push_back(0);
    r.putBytes(row.data(), row.size());
  }
}

// EMR_ALPHABLEND: bounds, destination x/y/cx/cy, blend function (source-over, constant
// alpha 255, per-pixel alpha), source x/y, source transform, background colour, colour
// usage, offset and size of the bitmap header and bits, source cx/cy; 108 bytes, then the
// bitmap header and the premultiplied 32-bit bits.
EmfRecord AlphaBlend(const TBitmap& b) {
  EmfRecord r;
  r.putRect(0, 0, b.Width - 1, b.Height - 1);
  r.putI32(0), r.putI32(0), r.putI32(b.Width), r.putI32(b.Height);
  r.put32(0x01FF0000);  // AC_SRC_OVER, 0, 255, AC_SRC_ALPHA
  r.putI32(0), r.putI32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) r.putFloat(f);
  r.put32(0);  // background colour
  r.put32(0);  // DIB_RGB_COLORS
  r.put32(108), r.put32(40), r.put32(148), r.put32(BitsSize(b, 32));
  r.putI32(b.Width), r.putI32(b.Height);
  PutInfoHeader(r, b, 32);
  PutBits(r, b, true);
  return r;
}

// A decoded metafile under a fresh header: its own geometry and records, our EOF.
std::vector<uint8_t> Rewrap(const std::vector<uint8_t>& emf) {
  using pictures::LeI32;
  using pictures::Le32;
  using pictures::Le16;
  const uint8_t* d = emf.data();
  EmfGeometry g;
  for (int i = 0; i < 4; ++i) g.bounds[i] = LeI32(d + 8 + 4 * i), g.frame[i] = LeI32(d + 24 + 4 * i);
  for (int i = 0; i < 2; ++i) g.devicePx[i] = LeI32(d + 72 + 4 * i), g.deviceMm[i] = LeI32(d + 80 + 4 * i);
  EmfBuilder builder;
  const uint16_t handles = Le16(d + 56);  // the u16 after it is reserved
  builder.UseHandle(handles == 0 ? 0 : handles - 1u);
  size_t pos = Le32(d + 4);
  const size_t end = emf.size();  // records checked by the decoder, EMR_EOF last
  while (pos < end) {
    const uint32_t type = Le32(d + pos), size = Le32(d + pos + 4);
    if (type == EMR_EOF) break;
    builder.AddRaw(d + pos, size);
    pos += size;
  }
  return builder.Finish(g);
}

}  // namespace

// EMR_STRETCHDIBITS: bounds, destination x/y, source x/y/cx/cy, offset and size of the
// bitmap header and bits (from the record start), colour usage, raster operation,
// destination cx/cy; 80 bytes, then the bitmap header and 24-bit bits.
EmfRecord StretchDiBits(const TBitmap& b, const EmfBlt& blt) {
  EmfRecord r;
  r.putRect(blt.dest[0], blt.dest[1], blt.dest[0] + blt.dest[2] - 1, blt.dest[1] + blt.dest[3] - 1);
  r.putI32(blt.dest[0]), r.putI32(blt.dest[1]);
  for (int32_t v : blt.src) r.putI32(v);
  r.put32(80), r.put32(40), r.put32(120), r.put32(BitsSize(b, 24));
  r.put32(0);  // DIB_RGB_COLORS
  r.put32(blt.rop);
  r.putI32(blt.dest[2]), r.putI32(blt.dest[3]);
  PutInfoHeader(r, b, 24);
  PutBits(r, b, false);
  return r;
}

// EMR_CREATEDIBPATTERNBRUSHPT: object handle, colour usage, offset and size of the bitmap
// header and bits (from the record start); 32 bytes, then the bitmap header and 24-bit bits.
EmfRecord DibPatternBrush(uint32_t handle, const TBitmap& b) {
  EmfRecord r;
  r.put32(handle);
  r.put32(0);  // DIB_RGB_COLORS
  r.put32(32), r.put32(40), r.put32(72), r.put32(BitsSize(b, 24));
  PutInfoHeader(r, b, 24);
  PutBits(r, b, false);
  return r;
}

EmfGeometry ScreenGeometry(int32_t widthPx, int32_t heightPx) {
  EmfGeometry g;
  const int32_t ppi = ScreenPixelsPerInch();
  g.bounds[2] = widthPx - 1;
  g.bounds[3] = heightPx - 1;
  g.frame[2] = MulDiv(widthPx, 2540, ppi);
  g.frame[3] = MulDiv(heightPx, 2540, ppi);
  for (int i = 0; i < 2; ++i) g.devicePx[i] = kScreenPx[i], g.deviceMm[i] = kScreenMm[i];
  return g;
}

void EmfBuilder::Add(uint32_t type, const EmfRecord& body) {
  const size_t padded = (body.size() + 3) & ~size_t{3};
  EmfRecord head;
  head.put32(type);
  head.put32(static_cast<uint32_t>(8 + padded));
  records_.insert(records_.end(), head.bytes().begin(), head.bytes().end());
  records_.insert(records_.end(), body.bytes().begin(), body.bytes().end());
  records_.insert(records_.end(), padded - body.size(), 0);
  ++count_;
}

void EmfBuilder::Append(const EmfBuilder& other) {
  records_.insert(records_.end(), other.records_.begin(), other.records_.end());
  count_ += other.count_;
  if (other.handles_ > handles_) handles_ = other.handles_;
}

void EmfBuilder::AddRaw(const uint8_t* record, size_t size) {
  records_.insert(records_.end(), record, record + size);
  ++count_;
}

// EMR_HEADER with the pixel format and micrometre fields; no description, no palette, no
// pixel format, no OpenGL.
struct TEmfHeader {
  TLe32 type{EMR_HEADER}, size{kHeaderSize};
  TLeI32 bounds[4]{}, frame[4]{};
  TLe32 signature{kEmfSignature}, version{0x10000};
  TLe32 bytes{}, records{};
  TLe16 handles{}, reserved{};
  TLe32 descriptionLength{}, descriptionOffset{}, paletteEntries{};
  TLeI32 devicePx[2]{}, deviceMm[2]{};
  TLe32 pixelFormatSize{}, pixelFormatOffset{}, openGL{};
  TLeI32 deviceUm[2]{};
};
static_assert(sizeof(TEmfHeader) == kHeaderSize && bytes::Layout<TEmfHeader>);

// EMR_EOF: no palette entries; the size of the record again at its end.
struct TEmfEof {
  TLe32 type{EMR_EOF}, size{sizeof(TEmfEof)};
  TLe32 paletteEntries{}, paletteOffset{16}, sizeLast{sizeof(TEmfEof)};
};
static_assert(sizeof(TEmfEof) == 20 && bytes::Layout<TEmfEof>);

std::vector<uint8_t> EmfBuilder::Finish(const EmfGeometry& g) const {
  const uint64_t total = kHeaderSize + records_.size() + sizeof(TEmfEof);
  TEmfHeader h{.bytes = static_cast<uint32_t>(total),
               .records = count_ + 2,
               .handles = static_cast<uint16_t>(handles_ > 0xFFFF ? 0xFFFF : handles_)};
  for (int i = 0; i < 4; ++i) h.bounds[i] = g.bounds[i], h.frame[i] = g.frame[i];
  for (int i = 0; i < 2; ++i) {
    h.devicePx[i] = g.devicePx[i];
    h.deviceMm[i] = g.deviceMm[i];
    const int64_t um = int64_t{g.deviceMm[i]} * 1000;
    if (um < INT32_MIN || um > INT32_MAX) throw std::range_error("EMF reference device too large");
    h.deviceUm[i] = static_cast<int32_t>(um);
  }

  const TEmfEof eof;
  const auto* head = reinterpret_cast<const uint8_t*>(&h);
  const auto* tail = reinterpret_cast<const uint8_t*>(&eof);
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  out.insert(out.end(), head, head + sizeof h);
  out.insert(out.end(), records_.begin(), records_.end());
  out.insert(out.end(), tail, tail + sizeof eof);
  return out;
}

std::vector<uint8_t> DrawAsMetafile(const TPicture& picture) {
  if (const std::vector<uint8_t>* emf = picture.AsMetafile()) return Rewrap(*emf);
  const TBitmap* b = picture.AsBitmap();
  if (b == nullptr) return {};
  EmfBuilder builder;
  if (b->HasAlpha) builder.Add(EMR_ALPHABLEND, AlphaBlend(*b));
  else builder.Add(EMR_STRETCHDIBITS, StretchDiBits(*b, EmfBlt::Whole(b->Width, b->Height)));
  return builder.Finish(ScreenGeometry(b->Width, b->Height));
}

}  // namespace sheetout::platform
