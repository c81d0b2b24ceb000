// The workbook palette: colour values mapped onto colour indexes 8 to 63.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/stream.h"

namespace sheetout {

class TkpaPalette {
 public:
  static constexpr size_t kSlotCount = 56;
  static constexpr int32_t kFirstIndex = 8;  // colour index of slot 0
  // The format's default palette for colour indexes 8 to 63, as 0x00BBGGRR.
  static const std::array<uint32_t, kSlotCount> kDefaultPalette;

  TkpaPalette() { Reset(); }
  // The default palette, nothing changed, no colour used.
  void Reset();
  // The colour index (8..63) for a colour value (RGB, or a system colour with bit 31 set).
  // A colour missing from the palette takes the first slot that holds neither a basic colour
  // nor a colour requested before; with no such slot left it gets the index of the nearest
  // palette colour.
  int32_t ColorIndex(uint32_t color);
  // Position 0..15 of the colour in the basic colours, or -1.
  static int32_t BasicColorIndex(uint32_t color);
  // PALETTE, only meaningful when PaletteChanged.
  void WritePaletteRecord(platform::TStream& stream) const;

  // Read these; only Reset and ColorIndex change them (clearing UsedColors is also fine).
  std::array<uint32_t, kSlotCount> Palette{};
  bool PaletteChanged = false;
  std::vector<uint32_t> UsedColors;  // resolved colours in order of first request

 private:
  void Resync();
  int32_t Place(uint32_t rgb);
  int32_t NearestIndex(uint32_t rgb) const;

  // For every colour of UsedColors the index it was given (-1: not asked yet since a
  // resync). A used colour keeps its index: its slot is never given away, and a colour
  // mapped to a near one for want of a slot never finds one later.
  std::unordered_map<uint32_t, int32_t> known_;
  size_t firstFree_ = 0;  // no slot below this one can take a new colour
};

}  // namespace sheetout
