// The formatting of a range: font, borders, alignment, fill and number format.
//
// A report uses a handful of distinct formats over many thousands of ranges, so each
// worksheet keeps every distinct style once and its ranges point at them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "model/kpaInternTable.h"

namespace sheetout {

enum TkpaXLSBorderEdge : uint8_t {
  beDiagonalDown = 0, beDiagonalUp = 1, beBottom = 2, beLeft = 3, beRight = 4, beTop = 5
};

struct TkpaXLSBorder {
  uint32_t Color = 0;
  uint8_t LineStyle = 0;  // cell border style 0-13; 0 = no line
  uint8_t Weight = 0;     // kept in the model, not written
  bool operator==(const TkpaXLSBorder&) const = default;
};

struct TkpaXLSBorders {
  std::array<TkpaXLSBorder, 6> Edges{};
  TkpaXLSBorder& Items(TkpaXLSBorderEdge edge) { return Edges[edge]; }
  const TkpaXLSBorder& Items(TkpaXLSBorderEdge edge) const { return Edges[edge]; }
  bool operator==(const TkpaXLSBorders&) const = default;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFontPitch : uint8_t { fpDefault = 0, fpFixed = 1, fpVariable = 2 };

struct TkpaXLSFont {
  static constexpr size_t kMaxNameChars = 31;
  std::string Name = "Arial";
  int32_t Size = 10;  // points
  uint32_t Color = 0;
  uint8_t Charset = 1;
  uint8_t Style = 0;  // TFontStyle bits
  uint8_t Pitch = fpDefault;

  // An empty name leaves the name in place; a longer one is cut to 31 characters.
  void SetName(std::string_view name);
  bool operator==(const TkpaXLSFont&) const = default;
};

struct TkpaXLSStyle {
  TkpaXLSBorders Borders;
  TkpaXLSFont Font;
  uint8_t HorzAlign = 0;
  uint8_t VertAlign = 2;
  uint8_t WrapText = 0;
  uint8_t Rotation = 0;
  uint8_t FillPattern = 0;
  uint32_t FillColor = 0;
  uint32_t FillBackColor = 0;
  std::string NumberFormat;  // empty = General

  bool operator==(const TkpaXLSStyle&) const = default;
};

// A border packed into one word, one to one, and unpacked again: borders compared, keyed
// and hashed a word each.
inline uint64_t PackedBorder(const TkpaXLSBorder& b) {
  return (uint64_t{b.Color} << 16) | (uint64_t{b.LineStyle} << 8) | b.Weight;
}
inline TkpaXLSBorder UnpackedBorder(uint64_t word) {
  return {static_cast<uint32_t>(word >> 16), static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word)};
}
inline size_t HashOf(const TkpaXLSBorder& b) { return static_cast<size_t>(PackedBorder(b)); }
size_t HashOf(const TkpaXLSFont& font);
size_t HashOf(const TkpaXLSStyle& style);

class TkpaXLSWorksheet;

// A style as its worksheet keeps it: Id is its position in the pool. Ranges reach their
// worksheet through their style's entry instead of holding a pointer each.
struct TkpaXLSStyleEntry {
  TkpaXLSStyle Style;
  int32_t Id = 0;
  TkpaXLSWorksheet* Worksheet = nullptr;  // the pool's owner; null for a detached range
};

// The distinct styles of one worksheet. Entries never move and are never removed while the
// pool lives; entry 0 is the default style.
class TkpaXLSStylePool {
 public:
  explicit TkpaXLSStylePool(TkpaXLSWorksheet* owner = nullptr);
  TkpaXLSStylePool(const TkpaXLSStylePool&) = delete;
  TkpaXLSStylePool& operator=(const TkpaXLSStylePool&) = delete;

  const TkpaXLSStyleEntry* Default() const { return default_; }
  // The entry equal to style, added when there is none.
  const TkpaXLSStyleEntry* Intern(const TkpaXLSStyle& style);
  int32_t Count() const { return entries_.Count(); }
  const TkpaXLSStyleEntry& Entry(int32_t id) const { return entries_[id]; }

  // The default style of a range that belongs to no worksheet.
  static const TkpaXLSStyleEntry* Detached();

 private:
  TkpaXLSWorksheet* owner_;
  struct TByStyle {
    using Key = TkpaXLSStyle;
    static const TkpaXLSStyle& KeyOf(const TkpaXLSStyleEntry& e) { return e.Style; }
    static size_t Hash(const TkpaXLSStyle& style) { return HashOf(style); }
  };
  // A deque: the ranges point at their entries.
  TkpaInternTable<TkpaXLSStyleEntry, TByStyle, std::deque<TkpaXLSStyleEntry>> entries_;
  const TkpaXLSStyleEntry* default_;  // entries_[0], which every new range takes
};

}  // namespace sheetout
