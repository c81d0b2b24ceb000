// The indexed format tables and palette against the plain linear reference, on random
// workbooks whose formats collide often: equal and near-equal fonts, format codes that
// differ only in case, repeated XFs, more new colours than the palette has slots.
#include <gtest/gtest.h>

#include <random>

#include "formats_reference.h"

using namespace sheetout;

namespace {

void WriteFormattingIndexed(TkpaXLSWorkbook& wb, std::vector<int32_t>& xfIndexes,
                            std::vector<rkpaPictureColors>& pictureColors,
                            platform::TStream& out) {
  TkpaPalette palette;
  TkpaStyleUses uses;
  CollectStyleUses(wb, uses);
  TkpaFormatTables(palette, uses).Write(out, wb, pictureColors);
  xfIndexes.clear();
  for (int32_t s = 0; s < wb.SheetCount(); ++s)
    for (int32_t r = 0; r < wb.Sheet(s)->RangeCount(); ++r)
      xfIndexes.push_back(uses.XFIndexOf(s, *wb.Sheet(s)->Range(r)));
}

// The seed alone decides the workbook, since std::mt19937 gives the same sequence everywhere. A
// failing seed can be run again by itself.
class RandomBook {
 public:
  // rng_ is declared before colorPool_ and so is seeded before Pick draws from it here. The pool
  // holds 8 to 77 colours: small pools repeat colours often, large ones run the palette out of
  // slots.
  explicit RandomBook(uint32_t seed) : rng_(seed), colorPool_(8 + Pick(70)) {
    const int sheets = 1 + Pick(3);
    for (int s = 0; s < sheets; ++s) {
      TkpaXLSWorksheet* ws = wb.AddWorksheet();
      const int ranges = Pick(300);
      for (int r = 0; r < ranges; ++r) {
        // Each range has its own row, and about a quarter span two columns. Merging changes the
        // XF, so equal styles on one and on two cells must stay apart.
        TkpaXLSRange* range = ws->AddRange(0, r, Pick(4) == 0 ? 1 : 0, r);
        Fill(*range->Restyle());
      }
      const int pictures = Pick(4);
      for (int i = 0; i < pictures; ++i)
        ws->AddPicture(3, i, 4, i + 1, &picture_, true)->BorderColor = Color();
    }
  }

  TkpaXLSWorkbook wb;

  // The info arrays are sized before the tables are filled, and CollectFonts throws when their
  // size differs from the number of ranges.
  size_t RangeCount() const {
    size_t n = 0;
    for (int32_t s = 0; s < wb.SheetCount(); ++s) n += size_t(wb.Sheet(s)->RangeCount());
    return n;
  }
  size_t PictureCount() const {
    size_t n = 0;
    for (int32_t s = 0; s < wb.SheetCount(); ++s) n += size_t(wb.Sheet(s)->Images.Count());
    return n;
  }

 private:
  // Gives 0 to n - 1, so n must be positive.
  int Pick(int n) { return int(rng_() % uint32_t(n)); }
  bool Rare() { return Pick(8) == 0; }

  uint32_t Color() {
    switch (Pick(5)) {
      case 0: return TkpaPalette::kDefaultPalette[size_t(Pick(56))];
      case 1: return 0x80000000u | uint32_t(Pick(34));  // system colours, some unknown
      case 2: return 0;
      // Two draws in five land here. The multiples never repeat within the pool and stay below the
      // system-colour bit; a draw of 2 gives 0x00102030 + 0x0002060A = 0x0012263A.
      default: return 0x00102030u + uint32_t(Pick(colorPool_)) * 0x00010305u;
    }
  }

  // Each font field changes only once in eight times, so many ranges share the default font or
  // differ from it in a single field.
  void Fill(TkpaXLSStyle& r) {
    static const char* names[] = {"Arial", "arial", "Times New Roman", "\xC3\x84rial", "Courier"};
    // The empty code stands twice to be drawn twice as often. The last two literals are split
    // before the "0" because a hex escape would otherwise take that digit in.
    static const std::string codes[] = {
        "", "", "0.00", "0.00E+00", "0.00e+00", "\xC3\x84#0", "\xC3\xA4#0", "General", "0%",
        BuiltInFormats()[3].Code, "#,##0\"\xD0\xA0.\";\\-#,##0\"\xD0\xA0.\"",
        "\xD0\x90\xD0\x91" "0", "\xD0\xB0\xD0\xB1" "0"};
    if (Rare()) r.Font.Name = names[Pick(5)];
    if (Rare()) r.Font.Size = 8 + 2 * Pick(3);
    if (Rare()) r.Font.Color = Color();
    if (Rare()) r.Font.Charset = uint8_t(Pick(2) ? 204 : 0);
    if (Rare()) r.Font.Style = uint8_t(Pick(16));
    if (Rare()) r.Font.Pitch = uint8_t(Pick(3));
    r.NumberFormat = codes[Pick(int(std::size(codes)))];
    // The limits here and below go past the largest defined values (6, 3, line style 13, fill
    // pattern 19), so that values without defined bits reach the tables too.
    if (Rare()) r.HorzAlign = uint8_t(Pick(9));
    if (Rare()) r.VertAlign = uint8_t(Pick(6));
    if (Rare()) r.WrapText = uint8_t(Pick(2));
    if (Rare()) r.Rotation = uint8_t(Pick(256));
    for (TkpaXLSBorder& b : r.Borders.Edges) {
      if (Pick(3) == 0) {
        b.LineStyle = uint8_t(Pick(16));
        b.Color = Color();
      } else if (Rare()) {
        b.Color = Color();  // a colour without line is never asked for
      }
    }
    if (Pick(3) == 0) {
      r.FillPattern = uint8_t(Pick(23));
      r.FillColor = Color();
      r.FillBackColor = Pick(2) ? Color() : 0x00FFFFFF;
    }
  }

  std::mt19937 rng_;
  int colorPool_;
  platform::TPicture picture_;
};

}  // namespace

TEST(FormatTablesDifferential, IndexedTablesWriteWhatTheLinearSearchWrites) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    RandomBook book(seed);
    std::vector<int32_t> fast, slow;  // per range its XF index
    std::vector<rkpaPictureColors> fastPics(book.PictureCount()), slowPics(book.PictureCount());
    platform::TMemoryStream fastOut, slowOut;
    WriteFormattingIndexed(book.wb, fast, fastPics, fastOut);
    reference::WriteFormattingLinear(book.wb, slow, slowPics, slowOut);

    ASSERT_EQ(fastOut.Bytes(), slowOut.Bytes()) << "seed " << seed;
    // The XF carries the range's font and number format.
    ASSERT_EQ(fast, slow) << "seed " << seed;
    for (size_t k = 0; k < fastPics.size(); ++k) {
      ASSERT_EQ(fastPics[k].FrameColorIndex, slowPics[k].FrameColorIndex) << "seed " << seed;
      ASSERT_EQ(fastPics[k].ForeColorIndex, slowPics[k].ForeColorIndex);
      ASSERT_EQ(fastPics[k].BackColorIndex, slowPics[k].BackColorIndex);
    }
  }
}
