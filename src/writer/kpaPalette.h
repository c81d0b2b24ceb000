// The workbook palette: colour values mapped onto colour indexes 8 to 63.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/kpaInternTable.h"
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

  // The resolved colours in order of first request.
  std::vector<uint32_t> UsedColors() const;
  // Forgets which colours were used (the writer does so after a save), keeping the palette:
  // their slots may take new colours again.
  void ForgetUsedColors();

  // Read these; only Reset and ColorIndex change them.
  std::array<uint32_t, kSlotCount> Palette{};
  bool PaletteChanged = false;

 private:
  int32_t Place(uint32_t rgb);
  int32_t NearestIndex(uint32_t rgb) const;

  // A used colour and the index it was given. A used colour keeps its index: its slot is
  // never given away, and a colour mapped to a near one for want of a slot never finds one
  // later.
  struct TUsedColor {
    uint32_t Color;
    int32_t Index;
  };
  struct TByColor {
    using Key = uint32_t;
    static uint32_t KeyOf(const TUsedColor& c) { return c.Color; }
    static size_t Hash(uint32_t color) { return color; }
  };
  TkpaInternTable<TUsedColor, TByColor> used_;
  size_t firstFree_ = 0;  // no slot below this one can take a new colour
};

}  // namespace sheetout
