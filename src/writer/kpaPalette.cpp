#include "writer/kpaPalette.h"

// Placeholder until the palette lands.
namespace sheetout {
void TkpaPalette::Reset() { PaletteChanged = false; UsedColors.clear(); }
int32_t TkpaPalette::ColorIndex(uint32_t) { return 8; }
int32_t TkpaPalette::BasicColorIndex(uint32_t) { return -1; }
void TkpaPalette::WritePaletteRecord(platform::TStream&) const {}
}  // namespace sheetout
