// Cell ranges: a rectangle of cells with one value and one format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/kpaCompactString.h"
#include "model/kpaStoredText.h"
#include "model/kpaStyle.h"
#include "platform/variant.h"

namespace sheetout {

class TkpaXLSWorksheet;

enum TkpaXLSCellKind : uint8_t { ckNumber = 0, ckText = 1, ckFormula = 2 };

// A report holds one range per text and per bordered or filled cell: a range is kept small.
class TkpaXLSRange {
 public:
  explicit TkpaXLSRange(TkpaXLSWorksheet* worksheet);

  // The sheet that holds the range (null for a range of no worksheet), known from its style.
  TkpaXLSWorksheet* Worksheet() const { return style_->Worksheet; }
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
  TCompactString Formula;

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
  platform::VariantKind ValueKind() const { return kind_; }
  bool HasText() const { return kind_ == platform::VariantKind::String; }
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
  // StoreText), taken without a copy: its CR LF pairs are replaced where it lies.
  void SetText(TkpaStoredText text);
  TkpaXLSCellKind GetCellKind() const {
    if (!Formula.empty()) return ckFormula;
    return platform::IsNumericKind(kind_) ? ckNumber : ckText;
  }

  // The writer's numbering during a save: the range's entry in the shared string table, -1
  // for none. Outside a save it has no meaning.
  int32_t SSTIndex() const { return sstIndex_; }
  void SetSSTIndex(int32_t index) { sstIndex_ = index; }

 private:
  friend class TkpaXLSWorksheet;  // marks the ranges it removes
  bool Removed() const { return style_ == nullptr; }

  const TkpaXLSStyleEntry* style_;  // null once the worksheet removed the range
  union {
    double number_ = 0;
    TkpaStoredText text_;  // in the worksheet's text store
  };
  int32_t sstIndex_ = -1;
  platform::VariantKind kind_ = platform::VariantKind::Empty;
};

static_assert(sizeof(void*) != 8 || sizeof(TkpaXLSRange) <= 48, "a range grew");

struct TCellRect {
  int32_t Left, Top, Right, Bottom;
};
bool CellInRect(int32_t col, int32_t row, const TCellRect& r);
bool RectsOverlap(const TCellRect& a, const TCellRect& b);

}  // namespace sheetout
