// Writing enhanced metafiles: a record builder that keeps the header's sizes and counts
// right, and the metafile that draws a picture at (0, 0) in its pixel size.
#pragma once

#include <cstdint>
#include <vector>

#include "bytes/le_buffer.h"
#include "codecs/picture.h"

namespace sheetout::platform {

// EMF record types used here.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYBEZIER = 2, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6, EMR_POLYPOLYLINE = 7, EMR_POLYPOLYGON = 8, EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_EOF = 14,
  EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18, EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20, EMR_SETSTRETCHBLTMODE = 21, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25, EMR_OFFSETCLIPRGN = 26, EMR_MOVETOEX = 27, EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30, EMR_SCALEVIEWPORTEXTEX = 31, EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33, EMR_RESTOREDC = 34, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44, EMR_ARC = 45, EMR_CHORD = 46, EMR_PIE = 47, EMR_SELECTPALETTE = 48,
  EMR_LINETO = 54, EMR_ARCTO = 55, EMR_SETMITERLIMIT = 58, EMR_EXTFLOODFILL = 53,
  EMR_FILLRGN = 71, EMR_FRAMERGN = 72, EMR_INVERTRGN = 73, EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75, EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90, EMR_POLYPOLYGON16 = 91, EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_ALPHABLEND = 114,
};

// The little-endian body of one EMF record (everything after type and size).
class EmfRecord : public bytes::TLeBuffer {
 public:
  void putRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    putI32(l), putI32(t), putI32(r), putI32(b);
  }
};

// Header geometry: bounds in device pixels (inclusive), frame in 0.01 mm, and the
// reference device in pixels and millimetres, at most kMaxReferenceMm (the header carries
// them as micrometres too).
inline constexpr int32_t kMaxReferenceMm = INT32_MAX / 1000;
struct EmfGeometry {
  int32_t bounds[4] = {0, 0, -1, -1};
  int32_t frame[4] = {0, 0, 0, 0};
  int32_t devicePx[2] = {0, 0};
  int32_t deviceMm[2] = {0, 0};
};

// The screen reference device (96 ppi) and the geometry of a picture of this pixel size
// drawn at (0, 0) on it.
EmfGeometry ScreenGeometry(int32_t widthPx, int32_t heightPx);

// Collects records and closes them into a complete metafile: EMR_HEADER, the records,
// EMR_EOF, with byte size, record count and handle count filled in.
class EmfBuilder {
 public:
  void Add(uint32_t type, const EmfRecord& body);
  // A complete record (type, size, body) as it stands; its size must be a multiple of 4.
  void AddRaw(const uint8_t* record, size_t size);
  // Handle table size: the highest object index used plus 1 (index 0 is reserved).
  void UseHandle(uint32_t index) { if (index + 1 > handles_) handles_ = index + 1; }
  // Appends the records of another builder after these.
  void Append(const EmfBuilder& other);
  uint32_t RecordCount() const { return count_; }
  std::vector<uint8_t> Finish(const EmfGeometry& geometry) const;

 private:
  std::vector<uint8_t> records_;
  uint32_t count_ = 0;
  uint32_t handles_ = 1;
};

// A bitmap transfer: destination x, y, cx, cy (logical units), source x, y, cx, cy (pixels
// of the bitmap, y from its bottom row), raster operation.
struct EmfBlt {
  int32_t dest[4] = {0, 0, 0, 0};
  int32_t src[4] = {0, 0, 0, 0};
  uint32_t rop = 0x00CC0020;  // SRCCOPY
  static EmfBlt Whole(int32_t w, int32_t h) { return {{0, 0, w, h}, {0, 0, w, h}}; }
};

// EMR_STRETCHDIBITS of the bitmap as 24-bit bits (alpha is not kept).
EmfRecord StretchDiBits(const TBitmap& bitmap, const EmfBlt& blt);
// EMR_CREATEDIBPATTERNBRUSHPT of the bitmap as 24-bit bits, for object handle.
EmfRecord DibPatternBrush(uint32_t handle, const TBitmap& bitmap);

// The metafile that draws the picture at (0, 0) in its pixel size: a bitmap as
// EMR_STRETCHDIBITS, or EMR_ALPHABLEND when it has transparent pixels; a metafile with its
// own records under a fresh header. Empty for an empty picture.
std::vector<uint8_t> DrawAsMetafile(const TPicture& picture);

}  // namespace sheetout::platform
