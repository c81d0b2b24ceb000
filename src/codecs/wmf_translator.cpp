#include "codecs/wmf_translator.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform {
namespace {

using pictures::InRange;
using pictures::Le16;
using pictures::Le32;
using pictures::LeI16;

// WMF record functions.
enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_REALIZEPALETTE = 0x0035,
  META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107, META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_OFFSETCLIPRGN = 0x0220,
  META_SELECTPALETTE = 0x0234, META_CREATEPALETTE = 0x00F7, META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325, META_SCALEWINDOWEXT = 0x0410, META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D,
  META_CREATEREGION = 0x06FF, META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830,
  META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41,
  META_STRETCHDIB = 0x0F43,
};

// Stock objects of the enhanced metafile.
constexpr uint32_t kWhiteBrush = 0x80000000, kNullPen = 0x80000008, kBlackPen = 0x80000007;
constexpr uint32_t kPatCopy = 0x00F00021, kBlackness = 0x00000042, kWhiteness = 0x00FF0062;

// Windows-1252 characters 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

char16_t FromCp1252(uint8_t c) {
  return c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}

// The parameters of one record: 16-bit words after the size and function fields.
struct TWmfParams {
  const uint8_t* p;
  size_t words;
  bool Has(size_t n) const { return n <= words; }
  int16_t S(size_t i) const { return LeI16(p + 2 * i); }
  uint16_t U(size_t i) const { return Le16(p + 2 * i); }
  uint32_t U32(size_t i) const { return Le32(p + 2 * i); }
  const uint8_t* Bytes(size_t i) const { return p + 2 * i; }
};

class TWmfTranslator {
 public:
  TWmfTranslator(uint32_t objectCount, const WmfMapping& initial, EmfBuilder& emf, WmfFacts& facts)
      : slots_(objectCount), map_(initial), emf_(emf), facts_(facts),
        tempHandle_(objectCount + 1) {}

  // False only for a record whose parameters are too short for its function.
  bool Translate(uint16_t function, const TWmfParams& a, size_t recordWords);

 private:
  enum class TKind { Free, Pen, Brush, Font, Other };
  struct TSlot {
    TKind kind = TKind::Free;
    bool emitted = false;
  };
  struct TDcState {
    WmfMapping map;
    uint32_t pen, brush;
  };

  std::optional<bool> State(uint16_t function, const TWmfParams& a);
  std::optional<bool> Mapping(uint16_t function, const TWmfParams& a);
  std::optional<bool> Clipping(uint16_t function, const TWmfParams& a);
  std::optional<bool> Objects(uint16_t function, const TWmfParams& a);
  std::optional<bool> Drawing(uint16_t function, const TWmfParams& a, size_t recordWords);
  void Point(int32_t x, int32_t y);
  void Emit(uint32_t type, const EmfRecord& r) { emf_.Add(type, r); }
  void EmitU32(uint32_t type, uint32_t v);
  void EmitPair(uint32_t type, int32_t x, int32_t y);
  void EmitBox(uint32_t type, int16_t l, int16_t t, int16_t r, int16_t b);
  int32_t NewSlot(TKind kind, bool emitted);
  void SelectStock(uint32_t handle);
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop);
  void PutPointBounds(EmfRecord& r, const TWmfParams& a, size_t first, size_t n);
  bool Poly(uint32_t type, const TWmfParams& a);
  bool PolyPolygon(const TWmfParams& a);
  bool Text(int16_t x, int16_t y, const uint8_t* text, size_t count, uint16_t options,
            const int16_t* rect, const TWmfParams* dx, size_t dxIndex);
  bool Blit(uint16_t function, const TWmfParams& a, size_t recordWords);
  void PatternBrush(const TWmfParams* dib);

  std::vector<TSlot> slots_;
  size_t used_ = 0;         // slots below this have been taken at least once
  std::set<size_t> freed_;  // slots below used_ that are free again
  WmfMapping map_;
  std::vector<TDcState> saved_;
  uint32_t pen_ = kBlackPen, brush_ = kWhiteBrush;
  bool sawWindowOrg_ = false;
  EmfBuilder& emf_;
  WmfFacts& facts_;
  const uint32_t tempHandle_;
};

void TWmfTranslator::Point(int32_t x, int32_t y) {
  int32_t* b = facts_.pointBounds;
  if (!facts_.hasPoints) {
    b[0] = b[2] = x, b[1] = b[3] = y;
    facts_.hasPoints = true;
    return;
  }
  b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
  b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
}

void TWmfTranslator::EmitU32(uint32_t type, uint32_t v) {
  EmfRecord r;
  r.put32(v);
  Emit(type, r);
}

void TWmfTranslator::EmitPair(uint32_t type, int32_t x, int32_t y) {
  EmfRecord r;
  r.putI32(x), r.putI32(y);
  Emit(type, r);
}

void TWmfTranslator::EmitBox(uint32_t type, int16_t l, int16_t t, int16_t r, int16_t b) {
  EmfRecord rec;
  rec.putRect(l, t, r, b);
  Emit(type, rec);
  Point(l, t), Point(r, b);
}

// Objects take the lowest free slot of the table; slot i is EMF handle i + 1.
int32_t TWmfTranslator::NewSlot(TKind kind, bool emitted) {
  size_t i;
  if (!freed_.empty()) {
    i = *freed_.begin();
    freed_.erase(freed_.begin());
  } else if (used_ < slots_.size()) {
    i = used_++;
  } else {
    return -1;  // table full: the object is not created, as on playback
  }
  slots_[i] = {kind, emitted};
  if (emitted) emf_.UseHandle(static_cast<uint32_t>(i + 1));
  return static_cast<int32_t>(i);
}

void TWmfTranslator::SelectStock(uint32_t handle) { EmitU32(EMR_SELECTOBJECT, handle); }

// A rectangle filled by a raster operation without source (PatBlt and bitmap-less blits):
// the current brush, black or white, drawn without outline.
void TWmfTranslator::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop) {
  if (rop != kPatCopy && rop != kBlackness && rop != kWhiteness) return;
  const bool temp = rop != kPatCopy;
  if (temp) {
    EmfRecord brush;
    brush.put32(tempHandle_);
    brush.put32(0);  // BS_SOLID
    brush.put32(rop == kBlackness ? 0x000000 : 0xFFFFFF);
    brush.put32(0);
    Emit(EMR_CREATEBRUSHINDIRECT, brush);
    emf_.UseHandle(tempHandle_);
    SelectStock(tempHandle_);
  }
  SelectStock(kNullPen);
  EmfRecord r;
  r.putRect(x, y, x + w, y + h);
  Emit(EMR_RECTANGLE, r);
  Point(x, y), Point(x + w, y + h);
  SelectStock(pen_);
  if (temp) {
    SelectStock(brush_);
    EmitU32(EMR_DELETEOBJECT, tempHandle_);
  }
}

// The bounds of n 16-bit x/y pairs, written as the RECTL that opens a polygon record; the
// points count towards the drawing's extent.
void TWmfTranslator::PutPointBounds(EmfRecord& r, const TWmfParams& a, size_t first, size_t n) {
  int32_t b[4] = {0, 0, -1, -1};
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = a.S(first + 2 * i), y = a.S(first + 2 * i + 1);
    if (i == 0) b[0] = b[2] = x, b[1] = b[3] = y;
    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
    b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
    Point(x, y);
  }
  r.putRect(b[0], b[1], b[2], b[3]);
}

// POLYGON and POLYLINE: count, then x/y pairs. EMR_POLYGON16 and EMR_POLYLINE16: bounds,
// count, 16-bit points.
bool TWmfTranslator::Poly(uint32_t type, const TWmfParams& a) {
  if (!a.Has(1)) return false;
  const size_t n = a.U(0);
  if (!a.Has(1 + 2 * n)) return false;
  EmfRecord r;
  PutPointBounds(r, a, 1, n);
  r.put32(static_cast<uint32_t>(n));
  r.putBytes(a.Bytes(1), 4 * n);
  Emit(type, r);
  return true;
}

// POLYPOLYGON: polygon count, point count of each, then all points. EMR_POLYPOLYGON16:
// bounds, polygon count, total points, the counts (32-bit), 16-bit points.
bool TWmfTranslator::PolyPolygon(const TWmfParams& a) {
  if (!a.Has(1)) return false;
  const size_t polys = a.U(0);
  if (!a.Has(1 + polys)) return false;
  size_t total = 0;
  for (size_t i = 0; i < polys; ++i) total += a.U(1 + i);
  if (!a.Has(1 + polys + 2 * total)) return false;
  EmfRecord r;
  PutPointBounds(r, a, 1 + polys, total);
  r.put32(static_cast<uint32_t>(polys));
  r.put32(static_cast<uint32_t>(total));
  for (size_t i = 0; i < polys; ++i) r.put32(a.U(1 + i));
  r.putBytes(a.Bytes(1 + polys), 4 * total);
  Emit(EMR_POLYPOLYGON16, r);
  return true;
}

// EMR_EXTTEXTOUTW: bounds, graphics mode, x and y scale, then the text: reference point,
// character count, offset of the string, options, clipping rectangle, offset of the
// character spacing (0 when the file gives none); then the UTF-16 string and the spacing.
bool TWmfTranslator::Text(int16_t x, int16_t y, const uint8_t* text, size_t count, uint16_t options,
                      const int16_t* rect, const TWmfParams* dx, size_t dxIndex) {
  constexpr uint32_t kFixed = 76;
  const uint32_t stringBytes = static_cast<uint32_t>((count * 2 + 3) & ~size_t{3});
  const bool hasDx = dx != nullptr && dx->Has(dxIndex + count);
  EmfRecord r;
  r.putRect(x, y, x, y);
  r.put32(1);  // GM_COMPATIBLE
  r.putFloat(0), r.putFloat(0);
  r.putI32(x), r.putI32(y);
  r.put32(static_cast<uint32_t>(count));
  r.put32(kFixed);
  r.put32(options);
  if (rect) r.putRect(rect[0], rect[1], rect[2], rect[3]);
  else r.putRect(0, 0, -1, -1);
  r.put32(hasDx ? kFixed + stringBytes : 0);
  for (size_t i = 0; i < count; ++i) r.put16(FromCp1252(text[i]));
  r.putZeros(stringBytes - count * 2);
  if (hasDx)
    for (size_t i = 0; i < count; ++i) r.putI32(dx->S(dxIndex + i));
  Emit(EMR_EXTTEXTOUTW, r);
  Point(x, y);
  return true;
}

// DIBBITBLT, DIBSTRETCHBLT and STRETCHDIB, with their bitmap decoded and written again as a
// 24-bit bitmap; the bitmap-less forms of the first two fill their destination.
bool TWmfTranslator::Blit(uint16_t function, const TWmfParams& a, size_t recordWords) {
  const bool withBitmap = recordWords != static_cast<size_t>(function >> 8) + 3u;
  EmfBlt blt;
  size_t dibWord = 0;
  if (!a.Has(2)) return false;
  blt.rop = a.U32(0);
  if (function == META_DIBBITBLT) {
    // rop, ySrc, xSrc, [reserved], height, width, yDest, xDest
    const size_t o = withBitmap ? 0 : 1;
    if (!a.Has(8 + o)) return false;
    blt.src[1] = a.S(2), blt.src[0] = a.S(3);
    blt.dest[3] = blt.src[3] = a.S(4 + o), blt.dest[2] = blt.src[2] = a.S(5 + o);
    blt.dest[1] = a.S(6 + o), blt.dest[0] = a.S(7 + o);
    dibWord = 8;
  } else if (function == META_DIBSTRETCHBLT) {
    // rop, srcHeight, srcWidth, ySrc, xSrc, [reserved], destHeight, destWidth, yDest, xDest
    const size_t o = withBitmap ? 0 : 1;
    if (!a.Has(10 + o)) return false;
    blt.src[3] = a.S(2), blt.src[2] = a.S(3), blt.src[1] = a.S(4), blt.src[0] = a.S(5);
    blt.dest[3] = a.S(6 + o), blt.dest[2] = a.S(7 + o), blt.dest[1] = a.S(8 + o),
    blt.dest[0] = a.S(9 + o);
    dibWord = 10;
  } else {  // META_STRETCHDIB: rop, colour usage, then as DIBSTRETCHBLT
    if (!a.Has(11)) return false;
    blt.src[3] = a.S(3), blt.src[2] = a.S(4), blt.src[1] = a.S(5), blt.src[0] = a.S(6);
    blt.dest[3] = a.S(7), blt.dest[2] = a.S(8), blt.dest[1] = a.S(9), blt.dest[0] = a.S(10);
    dibWord = 11;
  }
  Point(blt.dest[0], blt.dest[1]);
  Point(blt.dest[0] + blt.dest[2], blt.dest[1] + blt.dest[3]);
  if (!withBitmap && function != META_STRETCHDIB) {
    FillRect(blt.dest[0], blt.dest[1], blt.dest[2], blt.dest[3], blt.rop);
    return true;
  }
  platform::TBitmap bitmap;
  if (!a.Has(dibWord) ||
      !pictures::DecodeDib(a.Bytes(dibWord), 2 * (a.words - dibWord), {}, bitmap))
    return false;
  Emit(EMR_STRETCHDIBITS, StretchDiBits(bitmap, blt));
  return true;
}

// DIBCREATEPATTERNBRUSH: style, colour usage, packed bitmap (dib), or CREATEPATTERNBRUSH
// with an old device bitmap (null). A brush whose bitmap is not a packed bitmap that
// decodes becomes a grey solid brush, close to an average pattern.
void TWmfTranslator::PatternBrush(const TWmfParams* dib) {
  const int32_t slot = NewSlot(TKind::Brush, true);
  if (slot < 0) return;
  const uint32_t handle = static_cast<uint32_t>(slot + 1);
  platform::TBitmap bitmap;
  if (dib && dib->Has(2) && dib->U(0) != 3 /* BS_PATTERN: a device bitmap */ &&
      pictures::DecodeDib(dib->Bytes(2), 2 * (dib->words - 2), {}, bitmap)) {
    Emit(EMR_CREATEDIBPATTERNBRUSHPT, DibPatternBrush(handle, bitmap));
    return;
  }
  EmfRecord r;
  r.put32(handle);
  r.put32(0);
  r.put32(0x808080);
  r.put32(0);
  Emit(EMR_CREATEBRUSHINDIRECT, r);
}

// Each group answers for the functions it translates and returns nothing for the others.
bool TWmfTranslator::Translate(uint16_t function, const TWmfParams& a, size_t recordWords) {
  if (const auto done = State(function, a)) return *done;
  if (const auto done = Mapping(function, a)) return *done;
  if (const auto done = Clipping(function, a)) return *done;
  if (const auto done = Objects(function, a)) return *done;
  if (const auto done = Drawing(function, a, recordWords)) return *done;
  return true;  // palettes, escapes, regions and the rest draw nothing we translate
}

// Modes, colours and the saved states of the device context.
std::optional<bool> TWmfTranslator::State(uint16_t function, const TWmfParams& a) {
  switch (function) {
    case META_SETBKMODE: return a.Has(1) && (EmitU32(EMR_SETBKMODE, a.U(0)), true);
    case META_SETROP2: return a.Has(1) && (EmitU32(EMR_SETROP2, a.U(0)), true);
    case META_SETPOLYFILLMODE: return a.Has(1) && (EmitU32(EMR_SETPOLYFILLMODE, a.U(0)), true);
    case META_SETSTRETCHBLTMODE:
      return a.Has(1) && (EmitU32(EMR_SETSTRETCHBLTMODE, a.U(0)), true);
    case META_SETTEXTALIGN: return a.Has(1) && (EmitU32(EMR_SETTEXTALIGN, a.U(0)), true);
    case META_SETBKCOLOR: return a.Has(2) && (EmitU32(EMR_SETBKCOLOR, a.U32(0)), true);
    case META_SETTEXTCOLOR: return a.Has(2) && (EmitU32(EMR_SETTEXTCOLOR, a.U32(0)), true);
    case META_SAVEDC:
      saved_.push_back({map_, pen_, brush_});
      Emit(EMR_SAVEDC, EmfRecord());
      return true;
    case META_RESTOREDC: {
      if (!a.Has(1)) return false;
      const int32_t n = a.S(0);
      const int64_t target = n > 0 ? n - 1 : static_cast<int64_t>(saved_.size()) + n;
      if (n == 0 || target < 0 || target >= static_cast<int64_t>(saved_.size())) return true;
      map_ = saved_[static_cast<size_t>(target)].map;
      pen_ = saved_[static_cast<size_t>(target)].pen;
      brush_ = saved_[static_cast<size_t>(target)].brush;
      saved_.resize(static_cast<size_t>(target));
      EmfRecord r;
      r.putI32(n);
      Emit(EMR_RESTOREDC, r);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// The mapping mode, window and viewport.
std::optional<bool> TWmfTranslator::Mapping(uint16_t function, const TWmfParams& a) {
  switch (function) {
    case META_SETMAPMODE:
      if (!a.Has(1)) return false;
      if (facts_.mapMode == 0) facts_.mapMode = a.U(0);
      EmitU32(EMR_SETMAPMODE, a.U(0));
      return true;
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETWINDOWORG:
    case META_OFFSETVIEWPORTORG: {
      if (!a.Has(2)) return false;
      const int32_t x = a.S(1), y = a.S(0);
      int32_t* target = function == META_SETWINDOWORG || function == META_OFFSETWINDOWORG
                            ? map_.windowOrg
                        : function == META_SETWINDOWEXT ? map_.windowExt
                        : function == META_SETVIEWPORTEXT ? map_.viewportExt
                                                          : map_.viewportOrg;
      const bool offset = function == META_OFFSETWINDOWORG || function == META_OFFSETVIEWPORTORG;
      target[0] = offset ? Clamp32(int64_t{target[0]} + x) : x;
      target[1] = offset ? Clamp32(int64_t{target[1]} + y) : y;
      if (function == META_SETWINDOWORG && !sawWindowOrg_) {
        facts_.windowOrg[0] = x, facts_.windowOrg[1] = y;
        sawWindowOrg_ = true;
      }
      if (function == META_SETWINDOWEXT && !facts_.hasWindow) {
        facts_.windowExt[0] = x, facts_.windowExt[1] = y;
        facts_.hasWindow = true;
      }
      const uint32_t type = function == META_SETWINDOWEXT     ? EMR_SETWINDOWEXTEX
                            : function == META_SETVIEWPORTEXT ? EMR_SETVIEWPORTEXTEX
                            : target == map_.windowOrg        ? EMR_SETWINDOWORGEX
                                                              : EMR_SETVIEWPORTORGEX;
      EmitPair(type, target[0], target[1]);
      return true;
    }
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      // yDenom, yNum, xDenom, xNum
      if (!a.Has(4)) return false;
      const int32_t xNum = a.S(3), xDen = a.S(2), yNum = a.S(1), yDen = a.S(0);
      if (xDen == 0 || yDen == 0) return true;  // fails on playback too
      int32_t* ext = function == META_SCALEWINDOWEXT ? map_.windowExt : map_.viewportExt;
      ext[0] = Clamp32(int64_t{ext[0]} * xNum / xDen);
      ext[1] = Clamp32(int64_t{ext[1]} * yNum / yDen);
      EmfRecord r;
      r.putI32(xNum), r.putI32(xDen), r.putI32(yNum), r.putI32(yDen);
      Emit(function == META_SCALEWINDOWEXT ? EMR_SCALEWINDOWEXTEX : EMR_SCALEVIEWPORTEXTEX, r);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Clip rectangles and regions.
std::optional<bool> TWmfTranslator::Clipping(uint16_t function, const TWmfParams& a) {
  switch (function) {
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT: {
      if (!a.Has(4)) return false;
      EmfRecord r;
      r.putRect(a.S(3), a.S(2), a.S(1), a.S(0));
      Emit(function == META_EXCLUDECLIPRECT ? EMR_EXCLUDECLIPRECT : EMR_INTERSECTCLIPRECT, r);
      return true;
    }
    case META_OFFSETCLIPRGN:
      return a.Has(2) && (EmitPair(EMR_OFFSETCLIPRGN, a.S(1), a.S(0)), true);
    case META_SELECTCLIPREGION: {
      // Regions are not translated: selecting one resets the clipping instead of keeping a
      // stale one.
      EmfRecord r;
      r.put32(0);
      r.put32(5);  // RGN_COPY
      Emit(EMR_EXTSELECTCLIPRGN, r);
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Pens, brushes, fonts and the object table.
std::optional<bool> TWmfTranslator::Objects(uint16_t function, const TWmfParams& a) {
  switch (function) {
    case META_CREATEPENINDIRECT: {
      // style, width (x, y), colour
      if (!a.Has(5)) return false;
      const int32_t slot = NewSlot(TKind::Pen, true);
      if (slot < 0) return true;
      EmfRecord r;
      r.put32(static_cast<uint32_t>(slot + 1));
      r.put32(a.U(0));
      r.putI32(a.S(1)), r.putI32(a.S(2));
      r.put32(a.U32(3));
      Emit(EMR_CREATEPEN, r);
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      // style, colour, hatch
      if (!a.Has(4)) return false;
      const int32_t slot = NewSlot(TKind::Brush, true);
      if (slot < 0) return true;
      EmfRecord r;
      r.put32(static_cast<uint32_t>(slot + 1));
      r.put32(a.U(0) == 3 || a.U(0) == 5 ? 0 : a.U(0));  // pattern styles need a bitmap
      r.put32(a.U32(1));
      r.put32(a.U(3));
      Emit(EMR_CREATEBRUSHINDIRECT, r);
      return true;
    }
    case META_CREATEFONTINDIRECT: {
      // height, width, escapement, orientation, weight, italic, underline, strike-out,
      // charset, out precision, clip precision, quality, pitch and family, face name.
      // EMR_EXTCREATEFONTINDIRECTW: handle, then LOGFONTW with 32-bit numbers and a
      // 32-character UTF-16 face name.
      if (!a.Has(9)) return false;
      const int32_t slot = NewSlot(TKind::Font, true);
      if (slot < 0) return true;
      EmfRecord r;
      r.put32(static_cast<uint32_t>(slot + 1));
      for (size_t i = 0; i < 5; ++i) r.putI32(a.S(i));
      r.putBytes(a.Bytes(5), 8);
      const uint8_t* face = a.Bytes(9);
      const size_t faceBytes = std::min<size_t>(32, 2 * (a.words - 9));
      size_t n = 0;
      for (; n < faceBytes && n < 31 && face[n] != 0; ++n) r.put16(FromCp1252(face[n]));
      r.putZeros(2 * (32 - n));
      Emit(EMR_EXTCREATEFONTINDIRECTW, r);
      return true;
    }
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPATTERNBRUSH:
      PatternBrush(function == META_DIBCREATEPATTERNBRUSH ? &a : nullptr);
      return true;
    case META_CREATEPALETTE:
    case META_CREATEREGION:
      NewSlot(TKind::Other, false);  // takes a slot; not translated
      return true;
    case META_SELECTOBJECT:
    case META_DELETEOBJECT: {
      if (!a.Has(1)) return false;
      const size_t i = a.U(0);
      if (i >= slots_.size() || slots_[i].kind == TKind::Free) return true;
      const uint32_t handle = static_cast<uint32_t>(i + 1);
      if (function == META_SELECTOBJECT) {
        if (slots_[i].kind == TKind::Pen) pen_ = handle;
        if (slots_[i].kind == TKind::Brush) brush_ = handle;
        if (slots_[i].emitted) EmitU32(EMR_SELECTOBJECT, handle);
      } else {
        // A deleted pen or brush that is still selected leaves the stock one in place.
        if (pen_ == handle) pen_ = kBlackPen;
        if (brush_ == handle) brush_ = kWhiteBrush;
        if (slots_[i].emitted) EmitU32(EMR_DELETEOBJECT, handle);
        slots_[i] = TSlot();
        freed_.insert(i);
      }
      return true;
    }
    default:
      return std::nullopt;
  }
}

// Lines, shapes, texts and bitmaps.
std::optional<bool> TWmfTranslator::Drawing(uint16_t function, const TWmfParams& a, size_t recordWords) {
  switch (function) {
    case META_MOVETO:
    case META_LINETO:
      if (!a.Has(2)) return false;
      EmitPair(function == META_MOVETO ? EMR_MOVETOEX : EMR_LINETO, a.S(1), a.S(0));
      Point(a.S(1), a.S(0));
      return true;
    case META_RECTANGLE:
    case META_ELLIPSE:
      if (!a.Has(4)) return false;
      EmitBox(function == META_RECTANGLE ? EMR_RECTANGLE : EMR_ELLIPSE, a.S(3), a.S(2), a.S(1), a.S(0));
      return true;
    case META_ROUNDRECT: {
      // corner height, corner width, bottom, right, top, left
      if (!a.Has(6)) return false;
      EmfRecord r;
      r.putRect(a.S(5), a.S(4), a.S(3), a.S(2));
      r.putI32(a.S(1)), r.putI32(a.S(0));
      Emit(EMR_ROUNDRECT, r);
      Point(a.S(5), a.S(4)), Point(a.S(3), a.S(2));
      return true;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
      // yEnd, xEnd, yStart, xStart, bottom, right, top, left
      if (!a.Has(8)) return false;
      EmfRecord r;
      r.putRect(a.S(7), a.S(6), a.S(5), a.S(4));
      r.putI32(a.S(3)), r.putI32(a.S(2)), r.putI32(a.S(1)), r.putI32(a.S(0));
      Emit(function == META_ARC ? EMR_ARC : function == META_PIE ? EMR_PIE : EMR_CHORD, r);
      Point(a.S(7), a.S(6)), Point(a.S(5), a.S(4));
      return true;
    }
    case META_SETPIXEL: {
      // colour, y, x
      if (!a.Has(4)) return false;
      EmfRecord r;
      r.putI32(a.S(3)), r.putI32(a.S(2));
      r.put32(a.U32(0));
      Emit(EMR_SETPIXELV, r);
      Point(a.S(3), a.S(2));
      return true;
    }
    case META_POLYGON: return Poly(EMR_POLYGON16, a);
    case META_POLYLINE: return Poly(EMR_POLYLINE16, a);
    case META_POLYPOLYGON: return PolyPolygon(a);
    case META_PATBLT:
      // rop, height, width, y, x
      if (!a.Has(6)) return false;
      FillRect(a.S(5), a.S(4), a.S(3), a.S(2), a.U32(0));
      return true;

    // Text.
    case META_TEXTOUT: {
      // count, string (padded to a word), y, x
      if (!a.Has(1)) return false;
      const size_t count = a.U(0), words = (count + 1) / 2;
      if (!a.Has(3 + words)) return false;
      return Text(a.S(2 + words), a.S(1 + words), a.Bytes(1), count, 0, nullptr, nullptr, 0);
    }
    case META_EXTTEXTOUT: {
      // y, x, count, options, [rectangle l, t, r, b], string (padded), [spacing]
      if (!a.Has(4)) return false;
      const size_t count = a.U(2);
      const uint16_t options = a.U(3);
      size_t next = 4;
      int16_t rect[4];
      const bool hasRect = (options & 0x0006) != 0;  // ETO_OPAQUE, ETO_CLIPPED
      if (hasRect) {
        if (!a.Has(8)) return false;
        for (int i = 0; i < 4; ++i) rect[i] = a.S(4 + i);
        next = 8;
      }
      const size_t words = (count + 1) / 2;
      if (!a.Has(next + words)) return false;
      return Text(a.S(1), a.S(0), a.Bytes(next), count, options, hasRect ? rect : nullptr, &a,
                  next + words);
    }

    // Bitmaps.
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
      return Blit(function, a, recordWords);
    default:
      return std::nullopt;
  }
}

}  // namespace

bool TranslateWmfRecords(const uint8_t* data, size_t size, size_t offset, uint32_t objectCount,
                         const WmfMapping& initial, EmfBuilder& emf, WmfFacts& facts) {
  TWmfTranslator t(objectCount, initial, emf, facts);
  size_t pos = offset;
  while (InRange(size, pos, 6)) {
    const uint64_t words = Le32(data + pos);
    const uint16_t function = Le16(data + pos + 4);
    if (words < 3 || !InRange(size, pos, words * 2)) return false;
    if (function == META_EOF) return true;
    const TWmfParams params{data + pos + 6, static_cast<size_t>(words - 3)};
    if (!t.Translate(function, params, static_cast<size_t>(words))) return false;
    pos += static_cast<size_t>(words) * 2;
  }
  return false;  // no META_EOF: truncated
}

}  // namespace sheetout::platform
