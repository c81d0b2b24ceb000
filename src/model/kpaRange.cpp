#include "model/kpaRange.h"

#include <stdexcept>

#include "model/kpaExcel.h"

namespace sheetout {

TkpaXLSRange::TkpaXLSRange(TkpaXLSWorksheet* worksheet)
    : Worksheet(worksheet),
      style_(worksheet ? worksheet->Styles.Default() : TkpaXLSStylePool::Detached()) {}

void TkpaXLSRange::SetStyle(const TkpaXLSStyle& style) {
  if (!Worksheet) throw std::logic_error("range of no worksheet has no style pool");
  style_ = Worksheet->Styles.Intern(style);
}

void TkpaXLSRange::SetValue(const platform::TVariant& value) {
  if (!value.IsText()) {
    Value = value;
    return;
  }
  std::string text;
  text.reserve(value.Text.size());
  const std::string& src = value.Text;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i] == '\r' && i + 1 < src.size() && src[i + 1] == '\n') continue;  // keep the LF
    text.push_back(src[i]);
  }
  Value = platform::TVariant(std::move(text));
}

TkpaXLSCellKind TkpaXLSRange::GetCellKind() const {
  if (!Formula.empty()) return ckFormula;
  return Value.IsNumeric() ? ckNumber : ckText;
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
  auto crosses = [](const TCellRect& x, const TCellRect& y) {
    return (x.Left > y.Left && x.Right < y.Right && x.Top < y.Top && x.Bottom > y.Bottom) ||
           (x.Left < y.Left && x.Right > y.Right && x.Top > y.Top && x.Bottom < y.Bottom);
  };
  return crosses(a, b) || crosses(b, a);
}

}  // namespace sheetout
