#include "model/kpaRange.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "model/kpaExcel.h"

namespace sheetout {

uint32_t TkpaXLSFormulaTexts::Add(std::string_view text) {
  if (!free_.empty()) {
    const uint32_t number = free_.back();
    free_.pop_back();
    Assign(number, text);
    return number;
  }
  if (texts_.size() >= kMaxNumber)
    throw std::length_error("more than " + std::to_string(kMaxNumber) + " formulas in one worksheet");
  texts_.emplace_back(text);
  return static_cast<uint32_t>(texts_.size());
}

void TkpaXLSFormulaTexts::Release(uint32_t number) {
  std::string().swap(texts_[number - 1]);
  free_.push_back(number);
}

TkpaXLSRange::TkpaXLSRange(TkpaXLSWorksheet* worksheet)
    : style_(worksheet ? worksheet->Styles.Default() : TkpaXLSStylePool::Detached()) {}

TkpaXLSRange& TkpaXLSRange::operator=(TkpaXLSRange&& other) noexcept {
  if (this == &other) return *this;
  if (formula_ != 0) Worksheet()->FormulaTexts.Release(formula_);
  Left = other.Left;
  Top = other.Top;
  Right = other.Right;
  Bottom = other.Bottom;
  style_ = other.style_;
  std::memcpy(&number_, &other.number_, sizeof number_);  // the number or the text
  sstIndex_ = other.sstIndex_;
  formula_ = other.formula_;
  kind_ = other.kind_;
  tookBorderCell_ = other.tookBorderCell_;
  other.formula_ = 0;
  return *this;
}

const std::string& TkpaXLSRange::Formula() const {
  static const std::string none;
  return formula_ != 0 ? Worksheet()->FormulaTexts.Text(formula_) : none;
}

void TkpaXLSRange::SetFormula(std::string_view formula) {
  if (formula.empty()) {
    if (formula_ != 0) Worksheet()->FormulaTexts.Release(formula_);
    formula_ = 0;
    return;
  }
  TkpaXLSWorksheet* worksheet = Worksheet();
  if (!worksheet) throw std::logic_error("range of no worksheet has no formula store");
  if (formula_ != 0)
    worksheet->FormulaTexts.Assign(formula_, formula);
  else
    formula_ = worksheet->FormulaTexts.Add(formula);
}

void TkpaXLSRange::SetStyle(const TkpaXLSStyle& style) {
  TkpaXLSWorksheet* worksheet = Worksheet();
  if (!worksheet) throw std::logic_error("range of no worksheet has no style pool");
  style_ = worksheet->Styles.Intern(style);
}

void TkpaXLSRange::SetStyle(const TkpaXLSStyleEntry* entry) {
  if (entry->Worksheet != Worksheet())
    throw std::logic_error("style entry of another worksheet's pool");
  style_ = entry;
}

namespace {
// Copies n bytes from in to out with every CR LF pair made LF; out may be in itself, as the
// copy only shrinks. Returns the bytes written.
size_t CopyReplacingCrLf(const char* in, size_t n, char* out) {
  const std::string_view text(in, n);
  size_t size = 0;
  for (size_t from = 0;;) {
    const size_t crlf = text.find("\r\n", from);
    const size_t end = crlf == std::string_view::npos ? n : crlf;
    if (end > from) std::memmove(out + size, in + from, end - from);
    size += end - from;
    if (crlf == std::string_view::npos) return size;
    from = crlf + 1;  // keep the LF
  }
}
}  // namespace

platform::TVariant TkpaXLSRange::Value() const {
  if (HasText()) return platform::TVariant(std::string(Text()));
  return platform::TVariant::Of(ValueKind(), number_);
}

void TkpaXLSRange::SetValue(const platform::TVariant& value) {
  if (value.IsText()) {
    SetText(value.Text);
    return;
  }
  SetKind(value.Kind);
  number_ = value.Number;
}

void TkpaXLSRange::SetText(std::string_view text) {
  TkpaXLSWorksheet* worksheet = Worksheet();
  if (!worksheet) throw std::logic_error("range of no worksheet has no text store");
  TkpaStoredText stored = worksheet->StoreText(text.size());
  stored.SetSize(static_cast<uint32_t>(CopyReplacingCrLf(text.data(), text.size(), stored.Chars())));
  SetKind(platform::VariantKind::String);
  text_ = stored;
}

void TkpaXLSRange::SetText(TkpaStoredText text) {
  if (!Worksheet()) throw std::logic_error("range of no worksheet has no text store");
  if (text.IsNull()) {
    SetText(std::string_view());
    return;
  }
  if (text.MayHoldCr())
    text.SetSize(static_cast<uint32_t>(CopyReplacingCrLf(text.Chars(), text.Size(), text.Chars())));
  SetKind(platform::VariantKind::String);
  text_ = text;
}

bool CellInRect(int32_t col, int32_t row, const TCellRect& r) {
  return r.Left <= col && col <= r.Right && r.Top <= row && row <= r.Bottom;
}

bool RectsOverlap(const TCellRect& a, const TCellRect& b) {
  auto cornerIn = [](const TCellRect& x, const TCellRect& y) {
    return CellInRect(x.Left, x.Top, y) || CellInRect(x.Right, x.Top, y) ||
           CellInRect(x.Right, x.Bottom, y) || CellInRect(x.Left, x.Bottom, y);
  };
  if (cornerIn(a, b) || cornerIn(b, a)) return true;
  // Bars can cross with no corner inside the other, as columns 2-3, rows 1-9 and columns 1-5, rows
  // 4-5 do. Strict comparisons suffice, since a shared edge would already put a corner inside.
  auto crosses = [](const TCellRect& x, const TCellRect& y) {
    return (x.Left > y.Left && x.Right < y.Right && x.Top < y.Top && x.Bottom > y.Bottom) ||
           (x.Left < y.Left && x.Right > y.Right && x.Top > y.Top && x.Bottom < y.Bottom);
  };
  return crosses(a, b) || crosses(b, a);
}

}  // namespace sheetout
