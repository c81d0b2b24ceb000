// Cell ranges: a rectangle of cells with one value and one format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/kpaCompactString.h"
#include "model/kpaStyle.h"
#include "platform/variant.h"

namespace sheetout {

class TkpaXLSWorksheet;
struct rkpaRangeInfo;  // the writer's per-range entry

enum TkpaXLSCellKind : uint8_t { ckNumber = 0, ckText = 1, ckFormula = 2 };

class TkpaXLSRange {
 public:
  explicit TkpaXLSRange(TkpaXLSWorksheet* worksheet);

  TkpaXLSWorksheet* Worksheet;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
  platform::TVariant Value;
  TCompactString Formula;
  rkpaRangeInfo* WriterEntry = nullptr;
  size_t ListSlot = 0;  // the worksheet's bookkeeping: position in its range list

  // The formatting, kept once per distinct style in the worksheet's style pool.
  const TkpaXLSStyle& Style() const { return style_->Style; }
  const TkpaXLSStyleEntry* StyleEntry() const { return style_; }
  // Takes the pool's entry equal to style (std::logic_error for a range of no worksheet).
  void SetStyle(const TkpaXLSStyle& style);
  // An entry of this range's worksheet's pool.
  void SetStyle(const TkpaXLSStyleEntry* entry) { style_ = entry; }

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

  // Texts have every CR LF pair replaced by LF; other values are stored unchanged.
  void SetValue(const platform::TVariant& value);
  void SetText(std::string_view text);  // SetValue with a text
  TkpaXLSCellKind GetCellKind() const;

 private:
  const TkpaXLSStyleEntry* style_;
};

struct TCellRect {
  int32_t Left, Top, Right, Bottom;
};
bool CellInRect(int32_t col, int32_t row, const TCellRect& r);
bool RectsOverlap(const TCellRect& a, const TCellRect& b);

}  // namespace sheetout
