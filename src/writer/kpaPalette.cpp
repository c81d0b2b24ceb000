#include "writer/kpaPalette.h"

#include "platform/system_colors.h"
#include "writer/kpaRecord.h"

namespace sheetout {
namespace {

constexpr uint32_t Rgb(uint32_t rrggbb) {
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// The 16 colours whose slots never take another colour, written RRGGBB.
constexpr std::array<uint32_t, 16> kBasicColors = {
    Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0xFF0000), Rgb(0x800000),
    Rgb(0xFFFF00), Rgb(0x808000), Rgb(0x00FF00), Rgb(0x008000), Rgb(0x00FFFF), Rgb(0x008080),
    Rgb(0x0000FF), Rgb(0x000080), Rgb(0xFF00FF), Rgb(0x800080)};

constexpr uint32_t kSystemColorBit = 0x80000000u;

}  // namespace

// Colour indexes 8 to 63, written RRGGBB.
const std::array<uint32_t, TkpaPalette::kSlotCount> TkpaPalette::kDefaultPalette = {
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00),  //  8
    Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF),  // 12
    Rgb(0x800000), Rgb(0x008000), Rgb(0x000080), Rgb(0x808000),  // 16
    Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080),  // 20
    Rgb(0x9999FF), Rgb(0x993366), Rgb(0xFFFFCC), Rgb(0xCCFFFF),  // 24
    Rgb(0x660066), Rgb(0xFF8080), Rgb(0x0066CC), Rgb(0xCCCCFF),  // 28
    Rgb(0x000080), Rgb(0xFF00FF), Rgb(0xFFFF00), Rgb(0x00FFFF),  // 32
    Rgb(0x800080), Rgb(0x800000), Rgb(0x008080), Rgb(0x0000FF),  // 36
    Rgb(0x00CCFF), Rgb(0xCCFFFF), Rgb(0xCCFFCC), Rgb(0xFFFF99),  // 40
    Rgb(0x99CCFF), Rgb(0xFF99CC), Rgb(0xCC99FF), Rgb(0xFFCC99),  // 44
    Rgb(0x3366FF), Rgb(0x33CCCC), Rgb(0x99CC00), Rgb(0xFFCC00),  // 48
    Rgb(0xFF9900), Rgb(0xFF6600), Rgb(0x666699), Rgb(0x969696),  // 52
    Rgb(0x003366), Rgb(0x339966), Rgb(0x003300), Rgb(0x333300),  // 56
    Rgb(0x993300), Rgb(0x993366), Rgb(0x333399), Rgb(0x333333),  // 60
};

void TkpaPalette::Reset() {
  Palette = kDefaultPalette;
  PaletteChanged = false;
  ForgetUsedColors();
}

std::vector<uint32_t> TkpaPalette::UsedColors() const {
  std::vector<uint32_t> colors;
  for (const TUsedColor& c : used_.Entries()) colors.push_back(c.Color);
  return colors;
}

void TkpaPalette::ForgetUsedColors() {
  used_.Clear();
  firstFree_ = 0;
}

int32_t TkpaPalette::BasicColorIndex(uint32_t color) {
  for (size_t i = 0; i < kBasicColors.size(); ++i)
    if (kBasicColors[i] == color) return static_cast<int32_t>(i);
  return -1;
}

int32_t TkpaPalette::ColorIndex(uint32_t color) {
  const uint32_t rgb =
      (color & kSystemColorBit) ? platform::GetSysColor(color & 0x00FFFFFF) : color;
  const int32_t known = used_.Find(rgb);
  if (known >= 0) return used_[known].Index;
  // Marked used before its place is sought: its own slot is then no longer free.
  const int32_t position = used_.Append(TByColor::Hash(rgb), TUsedColor{rgb, -1});
  const int32_t index = Place(rgb);
  used_.At(position).Index = index;
  return index;
}

// The index of a colour that has just been marked used: its first slot, else a free slot
// that it takes over, else 8.
int32_t TkpaPalette::Place(uint32_t rgb) {
  for (size_t s = 0; s < kSlotCount; ++s)
    if (Palette[s] == rgb) return kFirstIndex + static_cast<int32_t>(s);
  // Slots only ever stop being free (used colours are never forgotten during a write), so
  // the search resumes where the last one ended.
  auto isFree = [this](size_t s) {
    return BasicColorIndex(Palette[s]) < 0 && used_.Find(Palette[s]) < 0;
  };
  while (firstFree_ < kSlotCount && !isFree(firstFree_)) ++firstFree_;
  if (firstFree_ == kSlotCount) return NearestIndex(rgb);
  Palette[firstFree_] = rgb;
  PaletteChanged = true;
  return kFirstIndex + static_cast<int32_t>(firstFree_);
}

// With every slot taken, the slot whose colour lies nearest in RGB (the first of equals):
// a light colour must not print as black.
int32_t TkpaPalette::NearestIndex(uint32_t rgb) const {
  auto channel = [](uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); };
  int64_t best = INT64_MAX;
  size_t nearest = 0;
  for (size_t s = 0; s < kSlotCount; ++s) {
    int64_t d = 0;
    for (int shift : {0, 8, 16}) {
      const int64_t delta = channel(Palette[s], shift) - channel(rgb, shift);
      d += delta * delta;
    }
    if (d < best) {
      best = d;
      nearest = s;
    }
  }
  return kFirstIndex + static_cast<int32_t>(nearest);
}

// PALETTE (0x0092): colour count u16 56, then per slot red, green, blue and the colour
// value's top byte.
void TkpaPalette::WritePaletteRecord(platform::TStream& stream) const {
  biff::ByteWriter body;
  body.put16(static_cast<uint16_t>(kSlotCount));
  for (uint32_t c : Palette) body.put32(c);
  WriteRecord(stream, biff::rtPALETTE, body);
}

}  // namespace sheetout
