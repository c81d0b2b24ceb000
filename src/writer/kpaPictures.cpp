#include "writer/kpaPictures.h"

#include <stdexcept>
#include <vector>

#include "codecs/emf_writer.h"
#include "platform/screen.h"
#include "writer/kpaRecord.h"

namespace sheetout {
namespace {

constexpr int32_t kLastCol = 255;
constexpr int32_t kLastRow = 65535;

int32_t ColPixelWidth(const TkpaXLSWorksheet& ws, int32_t col) {
  const TkpaXLSCol* c = ws.FindCol(col);
  return c ? c->GetPixelWidth() : DefaultColPixelWidth();
}

int32_t RowPixelHeight(const TkpaXLSWorksheet& ws, int32_t row) {
  const TkpaXLSRow* r = ws.FindRow(row);
  return r ? r->GetPixelHeight() : DefaultRowPixelHeight();
}

struct TPictureEdge {
  int32_t cell;
  int32_t offset;
};

// The cell and offset (in 1/unit of the cell) where an edge lies `length` pixels after
// the start of the picture, which begins at `offset` inside `first`. The walk stops at the
// last cell the file format can address.
template <typename CellSize>
TPictureEdge FindEdge(int32_t first, int32_t offset, int32_t length, int32_t unit, int32_t last,
              CellSize cellSize) {
  int32_t c = first;
  int64_t rest = static_cast<int64_t>(length) + platform::MulDiv(cellSize(first), offset, unit);
  int32_t w = 0;
  do {
    if (c > last) return {last, unit - 1};
    w = cellSize(c);
    rest -= w;
    ++c;
  } while (rest > 0);
  if (rest < 0) {
    --c;
    return {c, platform::MulDiv(static_cast<int32_t>(w + rest), unit, w)};
  }
  return {c, 0};
}

// OBJ, the 60-byte picture object: count of pictures (u32), object type 8, object number,
// flags 0x0614, anchor left column/offset, top row/offset, right column/offset, bottom
// row/offset (u16 each), macro formula length 0, 6 reserved bytes, fill background and
// foreground colour, fill pattern 1, no automatic fill, frame colour, style, weight, no
// automatic frame, frame style 0 (u16), picture format 2 (u16), 0 (u32), picture formula
// length 0, 0, flags 0 (u16 each), 0 (u32).
void WriteObj(platform::TStream& stream, const TkpaXLSWorksheet& ws, const TkpaImage& image,
              uint32_t count, uint16_t number, const rkpaPictureColors& colors) {
  TPictureEdge right{image.RightCol, image.RightOffset};
  if (image.WidthPercent > 0) {
    const int32_t width = platform::MulDiv(image.Picture().Width(), image.WidthPercent, 100);
    right = FindEdge(image.LeftCol, image.LeftOffset, width, 1024, kLastCol,
                     [&](int32_t c) { return ColPixelWidth(ws, c); });
  }
  TPictureEdge bottom{image.BottomRow, image.BottomOffset};
  if (image.HeightPercent > 0) {
    const int32_t height = platform::MulDiv(image.Picture().Height(), image.HeightPercent, 100);
    bottom = FindEdge(image.TopRow, image.TopOffset, height, 256, kLastRow,
                      [&](int32_t r) { return RowPixelHeight(ws, r); });
  }
  // Codes outside the drawing object's tables become solid and hairline.
  const uint8_t style = image.BorderStyle <= 8 ? image.BorderStyle : 0;
  const uint8_t weight = image.BorderWeight <= 3 ? image.BorderWeight : 0;

  biff::ByteWriter b;
  b.put32(count);
  b.put16(8);
  b.put16(number);
  b.put16(0x0614);
  b.put16(static_cast<uint16_t>(image.LeftCol));
  b.put16(static_cast<uint16_t>(image.LeftOffset));
  b.put16(static_cast<uint16_t>(image.TopRow));
  b.put16(static_cast<uint16_t>(image.TopOffset));
  b.put16(static_cast<uint16_t>(right.cell));
  b.put16(static_cast<uint16_t>(right.offset));
  b.put16(static_cast<uint16_t>(bottom.cell));
  b.put16(static_cast<uint16_t>(bottom.offset));
  b.put16(0);
  b.putZeros(6);
  b.put8(static_cast<uint8_t>(colors.BackColorIndex));
  b.put8(static_cast<uint8_t>(colors.ForeColorIndex));
  b.put8(1);
  b.put8(0);
  b.put8(static_cast<uint8_t>(colors.FrameColorIndex));
  b.put8(style);
  b.put8(weight);
  b.put8(0);
  b.put16(0);
  b.put16(2);
  b.put32(0);
  b.put16(0);
  b.put16(0);
  b.put16(0);
  b.put32(0);
  WriteRecord(stream, biff::rtOBJ, b);
}

// IMDATA: format 2 (metafile), environment 1 (Windows), length L of the data (u32), then
// the data: the 8-byte metafile header that readers skip (mapping mode 8, width and height
// in 0.01 mm up to 32767, 0) and the enhanced metafile of the picture.
void WriteImData(platform::TStream& stream, const platform::TPicture& picture) {
  const std::vector<uint8_t> emf = platform::DrawAsMetafile(picture);
  constexpr size_t kMaxData = 0x7FFFFFFF - 16;
  if (emf.size() > kMaxData) throw std::runtime_error("Picture too large");
  auto hundredthsMm = [](int32_t px) {
    const int32_t v = platform::MulDiv(px, 2540, platform::ScreenPixelsPerInch());
    return static_cast<uint16_t>(v < 0 ? 0 : v > 32767 ? 32767 : v);
  };
  biff::ByteWriter b;
  b.put16(2);
  b.put16(1);
  b.put32(static_cast<uint32_t>(8 + emf.size()));
  b.put16(8);  // MM_ANISOTROPIC
  b.put16(hundredthsMm(picture.Width()));
  b.put16(hundredthsMm(picture.Height()));
  b.put16(0);
  b.putBytes(emf.data(), emf.size());
  WriteRecord(stream, biff::rtIMDATA, b);
}

}  // namespace

// Pictures whose file failed to load are left out; the count and object numbers cover
// only those written, while the colour entries stay numbered over all pictures.
void WritePictures(platform::TStream& stream, const TkpaXLSWorksheet& worksheet,
                   const rkpaPictureColors* colors) {
  std::vector<int32_t> drawn;
  for (int32_t k = 0; k < worksheet.Images.Count(); ++k)
    if (!worksheet.Images.Items(k)->Picture().Empty()) drawn.push_back(k);
  const uint32_t count = static_cast<uint32_t>(drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    const TkpaImage& image = *worksheet.Images.Items(drawn[i]);
    WriteObj(stream, worksheet, image, count, static_cast<uint16_t>(i + 1), colors[drawn[i]]);
    WriteImData(stream, image.Picture());
  }
}

}  // namespace sheetout
