#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "formats_reference.h"
#include "platform/system_colors.h"
#include "support/process.h"
#include "writer/kpaPalette.h"

using namespace sheetout;
using reference::Rgb;

namespace {

// The 32 slots that can take new colours: indexes 24 to 31 and 40 to 63.
std::vector<int32_t> ReplaceableIndexes() {
  std::vector<int32_t> out;
  for (int32_t i = 24; i <= 31; ++i) out.push_back(i);
  for (int32_t i = 40; i <= 63; ++i) out.push_back(i);
  return out;
}

// Colours that stand nowhere in the default palette.
uint32_t NewColor(int n) { return Rgb(0x010203 + static_cast<uint32_t>(n) * 0x000101); }

}  // namespace

TEST(Palette, DefaultPaletteIsTheOneReadersAssume) {
  // xlrd's built-in BIFF8 default palette, an independent statement of the same table.
  const auto result = sheetout::testing::RunOracle("formats_default_palette.py", {});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::istringstream in(result.output);
  for (size_t s = 0; s < TkpaPalette::kSlotCount; ++s) {
    unsigned r, g, b;
    ASSERT_TRUE(in >> r >> g >> b);
    EXPECT_EQ(TkpaPalette::kDefaultPalette[s], r | (g << 8) | (b << 16)) << "index " << s + 8;
  }
}

TEST(Palette, ColoursOfTheDefaultPaletteKeepItUnchanged) {
  TkpaPalette p;
  struct Case { uint32_t rrggbb; int32_t index; };
  const Case cases[] = {
      {0x000000, 8}, {0xFFFFFF, 9}, {0xFF0000, 10}, {0x333333, 63},
      {0x000080, 18},  // also in slot 32: the first slot wins
      {0x993366, 25},  // also in slot 61
      {0x9999FF, 24},
  };
  for (const Case& c : cases) EXPECT_EQ(p.ColorIndex(Rgb(c.rrggbb)), c.index) << std::hex << c.rrggbb;
  EXPECT_FALSE(p.PaletteChanged);
  EXPECT_EQ(p.Palette, TkpaPalette::kDefaultPalette);
  EXPECT_EQ(p.UsedColors().size(), std::size(cases));
}

TEST(Palette, NewColoursTakeTheFirstSlotNeitherBasicNorUsed) {
  TkpaPalette p;
  EXPECT_EQ(p.ColorIndex(NewColor(0)), 24);  // replaces 9999FF
  EXPECT_TRUE(p.PaletteChanged);
  EXPECT_EQ(p.Palette[16], NewColor(0));
  EXPECT_EQ(p.ColorIndex(NewColor(0)), 24);  // stays where it went

  TkpaPalette q;
  EXPECT_EQ(q.ColorIndex(Rgb(0x9999FF)), 24);
  EXPECT_EQ(q.ColorIndex(Rgb(0xFFFFCC)), 26);
  EXPECT_EQ(q.ColorIndex(NewColor(0)), 25);  // 24 and 26 are in use
  EXPECT_EQ(q.ColorIndex(NewColor(1)), 27);
  EXPECT_EQ(q.UsedColors(), (std::vector<uint32_t>{Rgb(0x9999FF), Rgb(0xFFFFCC), NewColor(0), NewColor(1)}));
}

TEST(Palette, WhenEveryReplaceableSlotIsUsedNewColoursGetTheNearest) {
  TkpaPalette p;
  const std::vector<int32_t> slots = ReplaceableIndexes();
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(p.ColorIndex(NewColor(int(i))), slots[i]);
  const auto full = p.Palette;
  // NewColor(100) is 016667: of the colours left in the palette teal 008080 (index 21) is
  // the nearest.
  EXPECT_EQ(p.ColorIndex(NewColor(100)), 21);
  EXPECT_EQ(p.ColorIndex(NewColor(100)), 21);
  EXPECT_EQ(p.Palette, full);
  // Every index handed out stays valid.
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(p.ColorIndex(NewColor(int(i))), slots[i]);

  // Default colours requested first keep their slots; a full palette still finds them, and a
  // light orange becomes the palette's light orange FFCC99 (index 47), not black.
  TkpaPalette q;
  for (int32_t i : slots) q.ColorIndex(TkpaPalette::kDefaultPalette[size_t(i - 8)]);
  EXPECT_EQ(q.ColorIndex(Rgb(0xFFC89A)), 47);
  EXPECT_EQ(q.ColorIndex(Rgb(0x010101)), 8);  // near black
  EXPECT_EQ(q.ColorIndex(Rgb(0xFEFEFE)), 9);  // near white
  EXPECT_FALSE(q.PaletteChanged);
  EXPECT_EQ(q.ColorIndex(Rgb(0x800080)), 20);
}

TEST(Palette, SystemColoursAreResolvedBeforeTheSearch) {
  TkpaPalette p;
  EXPECT_EQ(p.ColorIndex(0x80000008), 8);   // window text: black
  EXPECT_EQ(p.ColorIndex(0x80000005), 9);   // window background: white
  EXPECT_EQ(p.ColorIndex(0x80000063), 8);   // no such system colour: black
  EXPECT_FALSE(p.PaletteChanged);
  EXPECT_EQ(p.UsedColors(), (std::vector<uint32_t>{Rgb(0x000000), Rgb(0xFFFFFF)}));
  EXPECT_EQ(p.ColorIndex(0x8000000D), 24);  // highlight 0078D7 is no default colour
  EXPECT_EQ(p.Palette[16], Rgb(0x0078D7));
  EXPECT_EQ(platform::GetSysColor(8), 0u);
  EXPECT_EQ(platform::GetSysColor(24), Rgb(0xFFFFE1));
}

TEST(Palette, BasicColorIndexNumbersTheSixteenBasicColours) {
  EXPECT_EQ(TkpaPalette::BasicColorIndex(Rgb(0xFFFFFF)), 0);
  EXPECT_EQ(TkpaPalette::BasicColorIndex(Rgb(0x000000)), 1);
  EXPECT_EQ(TkpaPalette::BasicColorIndex(Rgb(0xFF0000)), 4);
  EXPECT_EQ(TkpaPalette::BasicColorIndex(Rgb(0x800080)), 15);
  EXPECT_EQ(TkpaPalette::BasicColorIndex(Rgb(0x9999FF)), -1);
  EXPECT_EQ(TkpaPalette::BasicColorIndex(0x80000008), -1);  // a system colour as it stands
  int basicSlots = 0;
  for (uint32_t c : TkpaPalette::kDefaultPalette) basicSlots += TkpaPalette::BasicColorIndex(c) >= 0;
  EXPECT_EQ(basicSlots, 24);  // indexes 8 to 23 and 32 to 39
}

TEST(Palette, PaletteRecordHoldsTheSlotsAsRedGreenBlue) {
  TkpaPalette p;
  p.ColorIndex(Rgb(0x123456));
  platform::TMemoryStream s;
  p.WritePaletteRecord(s);
  const auto& b = s.Bytes();
  ASSERT_EQ(b.size(), 4u + 226u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 6),
            (std::vector<uint8_t>{0x92, 0x00, 0xE2, 0x00, 56, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 6, b.begin() + 10), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 6 + 16 * 4, b.begin() + 6 + 17 * 4),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0}));  // index 24
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), (std::vector<uint8_t>{0x33, 0x33, 0x33, 0}));
}

TEST(Palette, ResetAndForgettingTheUsedColoursStartOver) {
  TkpaPalette p;
  p.ColorIndex(NewColor(0));
  p.Reset();
  EXPECT_FALSE(p.PaletteChanged);
  EXPECT_TRUE(p.UsedColors().empty());
  EXPECT_EQ(p.Palette, TkpaPalette::kDefaultPalette);
  EXPECT_EQ(p.ColorIndex(NewColor(1)), 24);

  // The writer forgets the used colours after a save; the slot of NewColor(1) is free again.
  p.ForgetUsedColors();
  EXPECT_EQ(p.ColorIndex(NewColor(2)), 24);
  EXPECT_EQ(p.UsedColors(), std::vector<uint32_t>{NewColor(2)});
}

// The indexed palette against the linear one, on random requests that mix default,
// basic, system and new colours and run well past a full palette.
TEST(Palette, AgreesWithTheLinearPaletteOnRandomRequests) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    TkpaPalette fast;
    reference::LinearPalette slow;
    const int pool = 10 + int(rng() % 80);
    for (int i = 0; i < 400; ++i) {
      uint32_t c;
      switch (rng() % 4) {
        case 0: c = TkpaPalette::kDefaultPalette[rng() % 56]; break;
        case 1: c = 0x80000000u | (rng() % 34); break;
        default: c = NewColor(int(rng() % uint32_t(pool))); break;
      }
      ASSERT_EQ(fast.ColorIndex(c), slow.ColorIndex(c)) << "seed " << seed << " request " << i;
    }
    ASSERT_EQ(fast.Palette, slow.Palette) << "seed " << seed;
    ASSERT_EQ(fast.UsedColors(), slow.Used);
    ASSERT_EQ(fast.PaletteChanged, slow.Changed);
  }
}
