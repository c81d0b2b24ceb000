// Cell ranges: a rectangle of cells with one value and one format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/kpaStoredText.h"
#include "model/kpaStyle.h"
#include "platform/variant.h"

namespace sheetout {

class TkpaXLSWorksheet;

enum TkpaXLSCellKind : uint8_t { ckNumber = 0, ckText = 1, ckFormula = 2 };

// The formula texts of one worksheet's ranges. Reports hold few formulas, so a range keeps a
// number into this list (0 for none) rather than a text of its own; the numbers of formulas
// let go of are handed out again.
class TkpaXLSFormulaTexts {
 public:
  static constexpr uint32_t kMaxNumber = (1u << 24) - 1;  // as many as a range can hold
  // A new number for text; std::length_error when kMaxNumber are in use.
  uint32_t Add(std::string_view text);
  const std::string& Text(uint32_t number) const { return texts_[number - 1]; }
  void Assign(uint32_t number, std::string_view text) { texts_[number - 1].assign(text); }
  void Release(uint32_t number);
  size_t InUse() const { return texts_.size() - free_.size(); }

 private:
  std::vector<std::string> texts_;
  std::vector<uint32_t> free_;  // numbers let go of
};

// A report holds one range per text and per bordered or filled cell: a range is kept small.
class TkpaXLSRange {
 public:
  explicit TkpaXLSRange(TkpaXLSWorksheet* worksheet);
  TkpaXLSRange(const TkpaXLSRange&) = delete;  // see operator= below
  // What only the worksheet holds: a new range of its store starts from an entry the
  // worksheet already knows, without going back to the sheet for it.
  class TOfWorksheet {
    friend class TkpaXLSWorksheet;
    TOfWorksheet() = default;
  };
  TkpaXLSRange(TOfWorksheet, const TkpaXLSStyleEntry* style) : style_(style) {}

  // The sheet that holds the range (null for a range of no worksheet), known from its style.
  TkpaXLSWorksheet* Worksheet() const { return style_->Worksheet; }
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive

  // The formula, without its "=": a range with one is a formula cell whatever its value.
  // Kept in the worksheet's formula texts; a range of no worksheet has none (std::logic_error
  // for setting one). Setting an empty text lets go of the formula.
  const std::string& Formula() const;
  void SetFormula(std::string_view formula);

  // The formatting, kept once per distinct style in the worksheet's style pool.
  const TkpaXLSStyle& Style() const { return style_->Style; }
  const TkpaXLSStyleEntry* StyleEntry() const { return style_; }
  // Takes the pool's entry equal to style (std::logic_error for a range of no worksheet).
  void SetStyle(const TkpaXLSStyle& style);
  // An entry of this range's worksheet's pool (std::logic_error for another pool's: the
  // entry also tells the range its worksheet).
  void SetStyle(const TkpaXLSStyleEntry* entry);

  // A copy of the formatting to change, which goes back into the pool when the editor
  // ends: range->Restyle()->Font.Size = 12;
  class TStyleEditor {
   public:
    explicit TStyleEditor(TkpaXLSRange& range) : range_(range), style_(range.Style()) {}
    ~TStyleEditor() noexcept(false) { range_.SetStyle(style_); }
    TStyleEditor(const TStyleEditor&) = delete;
    TStyleEditor& operator=(const TStyleEditor&) = delete;
    TkpaXLSStyle* operator->() { return &style_; }
    TkpaXLSStyle& operator*() { return style_; }

   private:
    TkpaXLSRange& range_;
    TkpaXLSStyle style_;
  };
  TStyleEditor Restyle() { return TStyleEditor(*this); }

  // The value. Its text is kept in the worksheet's text store, so a range stays small; a
  // range of no worksheet holds numbers only (std::logic_error for a text).
  platform::VariantKind ValueKind() const { return static_cast<platform::VariantKind>(kind_); }
  bool HasText() const { return ValueKind() == platform::VariantKind::String; }
  // The number of a numeric, boolean or date value; 0 for a text or no value.
  double Number() const { return HasText() ? 0 : number_; }
  // The text of a text value; empty otherwise.
  std::string_view Text() const { return HasText() ? text_.View() : ""; }
  // The value as a variant (a copy).
  platform::TVariant Value() const;
  // Texts have every CR LF pair replaced by LF; other values are stored unchanged.
  void SetValue(const platform::TVariant& value);
  void SetText(std::string_view text);  // SetValue with a text
  // The same for a text already in this range's worksheet's store (TkpaXLSWorksheet::
  // StoreText), taken without a copy: its CR LF pairs are replaced where it lies (unless it
  // was stored as holding no CR).
  void SetText(TkpaStoredText text);
  TkpaXLSCellKind GetCellKind() const {
    if (formula_ != 0) return ckFormula;
    return platform::IsNumericKind(ValueKind()) ? ckNumber : ckText;
  }

  // The writer's numbering during a save: the range's entry in the shared string table, -1
  // for none. Outside a save it has no meaning.
  int32_t SSTIndex() const { return sstIndex_; }
  void SetSSTIndex(int32_t index) { sstIndex_ = index; }

 private:
  friend class TkpaXLSWorksheet;  // marks the ranges it removes, and gives slots new ranges
  // Only the worksheet puts a fresh range in the place of another, of the same worksheet:
  // a range's formula number is a number of its own worksheet's list.
  TkpaXLSRange& operator=(TkpaXLSRange&& other) noexcept;
  bool Removed() const { return style_ == nullptr; }
  void SetKind(platform::VariantKind kind) { kind_ = static_cast<uint8_t>(kind); }

  const TkpaXLSStyleEntry* style_;  // null once the worksheet removed the range
  union {
    double number_ = 0;
    TkpaStoredText text_;  // in the worksheet's text store
  };
  int32_t sstIndex_ = -1;
  // One 32-bit unit for all three, which every compiler packs alike.
  uint32_t formula_ : 24 = 0;  // in the worksheet's formula texts; 0 for none
  uint32_t kind_ : 7 = static_cast<uint8_t>(platform::VariantKind::Empty);
  // Whether the range took a border cell's place when it was made (the worksheet's mark).
  uint32_t tookBorderCell_ : 1 = 0;
};

static_assert(sizeof(void*) != 8 || sizeof(TkpaXLSRange) <= 40, "a range grew");
static_assert(static_cast<int>(platform::VariantKind::String) < 128, "a kind takes 7 bits");

struct TCellRect {
  int32_t Left, Top, Right, Bottom;
};
bool CellInRect(int32_t col, int32_t row, const TCellRect& r);
bool RectsOverlap(const TCellRect& a, const TCellRect& b);

}  // namespace sheetout
