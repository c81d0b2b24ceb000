// Translating the records of a Windows metafile into enhanced-metafile records, so that a
// WMF picture draws the same through the one metafile writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/emf_writer.h"

namespace sheetout::platform {

// The window and viewport of the mapping, as the translation tracks them.
struct WmfMapping {
  int32_t windowOrg[2] = {0, 0};
  int32_t windowExt[2] = {1, 1};
  int32_t viewportOrg[2] = {0, 0};
  int32_t viewportExt[2] = {1, 1};
};

// What the translated records tell about the picture's geometry.
struct WmfFacts {
  int32_t mapMode = 0;  // the first mapping mode the file sets, 0 if none
  bool hasWindow = false;  // the file sets window origin and extent
  int32_t windowOrg[2] = {0, 0};  // the first ones set
  int32_t windowExt[2] = {0, 0};
  bool hasPoints = false;
  int32_t pointBounds[4] = {0, 0, 0, 0};  // logical coordinates of everything drawn
};

// Translates the records from `offset` up to META_EOF into emf,
// starting from the mapping `initial`; objectCount is the header's object table size.
// Records that draw nothing translatable are skipped. False for damaged records or a
// missing META_EOF.
bool TranslateWmfRecords(const uint8_t* data, size_t size, size_t offset, uint32_t objectCount,
                         const WmfMapping& initial, EmfBuilder& emf, WmfFacts& facts);

}  // namespace sheetout::platform
