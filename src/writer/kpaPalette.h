// The workbook palette: colour values mapped onto colour indexes 8 to 63.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/stream.h"

namespace sheetout {

class TkpaPalette {
 public:
  TkpaPalette() { Reset(); }
  // The default palette, nothing changed, no colour used.
  void Reset();
  // The colour index (8..63) for a colour value (RGB, or a system colour with bit 31 set).
  int32_t ColorIndex(uint32_t color);
  // Position 0..15 of the colour in the basic colours, or -1.
  static int32_t BasicColorIndex(uint32_t color);
  // PALETTE, only meaningful when PaletteChanged.
  void WritePaletteRecord(platform::TStream& stream) const;

  std::array<uint32_t, 56> Palette{};
  bool PaletteChanged = false;
  std::vector<uint32_t> UsedColors;
};

}  // namespace sheetout
