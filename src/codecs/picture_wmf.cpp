// Windows metafiles, placeable or plain, translated record by record into an enhanced
// metafile of the picture's pixel size.
#include <algorithm>
#include <cstdlib>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "platform/screen.h"
#include "codecs/wmf_translator.h"

namespace sheetout::platform::pictures {
namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int32_t MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;

// Logical units per inch of the fixed mapping modes MM_LOMETRIC to MM_TWIPS (y grows up).
int32_t UnitsPerInch(int32_t mapMode) {
  static constexpr int32_t kUnits[] = {254, 2540, 100, 1000, 1440};
  return mapMode >= 2 && mapMode <= 6 ? kUnits[mapMode - 2] : 0;
}

struct Placement {
  int32_t org[2];     // logical point drawn at (0, 0)
  int32_t ext[2];     // logical size of the picture
  int32_t unitsPerInch;
};

// A plain metafile carries no size: it is taken from the window it sets (in twips, as
// written by most programs), or from the extent of what it draws in the units of its
// mapping mode (pixels for MM_TEXT).
bool PlacePlain(const WmfFacts& f, Placement& p) {
  if ((f.mapMode == MM_ISOTROPIC || f.mapMode == MM_ANISOTROPIC) && f.hasWindow) {
    p = {{f.windowOrg[0], f.windowOrg[1]}, {f.windowExt[0], f.windowExt[1]}, 1440};
    return true;
  }
  if (f.hasWindow && f.mapMode <= MM_TEXT) {
    p = {{f.windowOrg[0], f.windowOrg[1]}, {f.windowExt[0], f.windowExt[1]}, 96};
    return true;
  }
  if (!f.hasPoints) return false;
  const int32_t* b = f.pointBounds;
  const int32_t upi = UnitsPerInch(f.mapMode);
  if (upi != 0) {  // y grows upwards: the top is the largest y
    p = {{b[0], b[3]}, {b[2] - b[0], b[3] - b[1]}, upi};
  } else {
    p = {{b[0], b[1]}, {b[2] - b[0], b[3] - b[1]}, 96};
  }
  return true;
}

}  // namespace

// Placeable header (22 bytes): key, handle, bounding box left, top, right, bottom, logical
// units per inch, reserved, checksum. META_HEADER (18 bytes): type (1 memory, 2 disk),
// header size 9 (words), version, file size (words), object count, largest record, 0.
bool DecodeWmf(const uint8_t* data, size_t size, TPicture& out) {
  size_t pos = 0;
  bool placeable = false;
  Placement place{};
  if (InRange(size, 0, 22) && Le32(data) == kPlaceableKey) {
    placeable = true;
    const int32_t l = LeI16(data + 6), t = LeI16(data + 8), r = LeI16(data + 10), b = LeI16(data + 12);
    place = {{l, t}, {r - l, b - t}, Le16(data + 14)};
    pos = 22;
  }
  if (!InRange(size, pos, 18)) return false;
  const uint16_t type = Le16(data + pos), headerWords = Le16(data + pos + 2);
  if ((type != 1 && type != 2) || headerWords != 9) return false;
  const uint32_t objects = Le16(data + pos + 10);
  const size_t records = pos + 18;

  WmfFacts facts;
  if (!placeable) {
    EmfBuilder scratch;
    if (!TranslateWmfRecords(data, size, records, objects, WmfMapping(), scratch, facts) ||
        !PlacePlain(facts, place))
      return false;
  }
  if (place.unitsPerInch <= 0 || place.ext[0] == 0 || place.ext[1] == 0) return false;
  const int32_t ppi = ScreenPixelsPerInch();
  const int32_t w = std::max(1, MulDiv(std::abs(place.ext[0]), ppi, place.unitsPerInch));
  const int32_t h = std::max(1, MulDiv(std::abs(place.ext[1]), ppi, place.unitsPerInch));
  if (!PixelSizeAllowed(w, h)) return false;

  // The logical picture area mapped onto (0, 0, w, h); the file's own window records then
  // refine the window, as when a program plays a metafile into a rectangle.
  WmfMapping mapping;
  for (int i = 0; i < 2; ++i) {
    mapping.windowOrg[i] = place.org[i];
    mapping.windowExt[i] = place.ext[i];
    mapping.viewportExt[i] = i == 0 ? w : h;
  }
  const bool yUp = !placeable && UnitsPerInch(facts.mapMode) != 0;
  if (yUp) mapping.windowExt[1] = -mapping.windowExt[1];
  EmfBuilder emf;
  auto pair = [&](uint32_t recordType, int32_t x, int32_t y) {
    EmfRecord r;
    r.putI32(x), r.putI32(y);
    emf.Add(recordType, r);
  };
  EmfRecord mode;
  mode.put32(MM_ANISOTROPIC);
  emf.Add(EMR_SETMAPMODE, mode);
  pair(EMR_SETWINDOWORGEX, mapping.windowOrg[0], mapping.windowOrg[1]);
  pair(EMR_SETWINDOWEXTEX, mapping.windowExt[0], mapping.windowExt[1]);
  pair(EMR_SETVIEWPORTORGEX, 0, 0);
  pair(EMR_SETVIEWPORTEXTEX, w, h);

  EmfBuilder body;
  WmfFacts unused;
  if (!TranslateWmfRecords(data, size, records, objects, mapping, body, unused)) return false;
  emf.Append(body);
  out = TPicture::FromMetafile(emf.Finish(ScreenGeometry(w, h)), w, h);
  return true;
}

}  // namespace sheetout::platform::pictures
