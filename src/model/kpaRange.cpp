/*
 * Gives cell ranges their value and style, and tests rectangles for shared cells. Text values go
 * through SetText, which turns CR LF into LF, while a style is interned in the worksheet's pool
 * and the range keeps just a pointer to the entry. A range of no worksheet starts with the
 * detached entry.
 */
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
  if (value.IsText())
    SetText(value.Text);
  else
    Value = value;
}

void TkpaXLSRange::SetText(std::string_view text) {
  Value.Kind = platform::VariantKind::String;
  Value.Number = 0;
  std::string& out = Value.Text;
  size_t crlf = text.find("\r\n");
  if (crlf == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.clear();
  out.reserve(text.size());
  size_t from = 0;
  do {
    // For "a\r\nb" crlf is 1: "a" is appended and from becomes 2, the LF, which goes out with the
    // next piece. A lone CR stays.
    out.append(text.substr(from, crlf - from));  // keep the LF
    from = crlf + 1;
    crlf = text.find("\r\n", from);
  } while (crlf != std::string_view::npos);
  out.append(text.substr(from));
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
  // Bars can cross with no corner inside the other, as columns 2-3, rows 1-9 and columns 1-5, rows
  // 4-5 do. Strict comparisons suffice, since a shared edge would already put a corner inside.
  auto crosses = [](const TCellRect& x, const TCellRect& y) {
    return (x.Left > y.Left && x.Right < y.Right && x.Top < y.Top && x.Bottom > y.Bottom) ||
           (x.Left < y.Left && x.Right > y.Right && x.Top > y.Top && x.Bottom < y.Bottom);
  };
  return crosses(a, b) || crosses(b, a);
}

}  // namespace sheetout
