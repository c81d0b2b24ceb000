/*
 * A range holds pointers into its worksheet, a style entry in the pool and text bytes in the text
 * store, so it must not be read once the worksheet is gone. Values enter through SetValue, which
 * hands texts to SetText. The rectangle tests treat all four bounds as inclusive.
 */
#include "model/kpaRange.h"

#include <cstdint>
#include <cstring>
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

platform::TVariant TkpaXLSRange::Value() const {
  if (HasText()) return platform::TVariant(std::string(Text()));
  return platform::TVariant::Of(kind_, number_);
}

void TkpaXLSRange::SetValue(const platform::TVariant& value) {
  if (value.IsText()) {
    SetText(value.Text);
    return;
  }
  // number_ shares storage with text_, so kind_ has to change with it: HasText picks the member to
  // read by kind_.
  kind_ = value.Kind;
  number_ = value.Number;
  textSize_ = 0;
}

void TkpaXLSRange::SetText(std::string_view text) {
  if (!Worksheet) throw std::logic_error("range of no worksheet has no text store");
  if (text.size() > UINT32_MAX) throw std::length_error("cell text of 4 GiB or more");
  // The full length is enough, as the loop only drops bytes: "a\r\nb" takes 4 and fills 3. A throw
  // up to here leaves the old value in place.
  char* out = Worksheet->StoreText(text.size());
  size_t size = 0;
  for (size_t from = 0;;) {  // every CR LF becomes LF
    const size_t crlf = text.find("\r\n", from);
    const size_t end = crlf == std::string_view::npos ? text.size() : crlf;
    if (end > from) std::memcpy(out + size, text.data() + from, end - from);
    size += end - from;
    if (crlf == std::string_view::npos) break;
    from = crlf + 1;  // keep the LF
  }
  kind_ = platform::VariantKind::String;
  text_ = out;
  textSize_ = static_cast<uint32_t>(size);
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
  // Two rectangles can cross with no corner inside either: columns 2-3, rows 0-9 against columns
  // 0-9, rows 4-5.
  auto crosses = [](const TCellRect& x, const TCellRect& y) {
    return (x.Left > y.Left && x.Right < y.Right && x.Top < y.Top && x.Bottom > y.Bottom) ||
           (x.Left < y.Left && x.Right > y.Right && x.Top > y.Top && x.Bottom < y.Bottom);
  };
  return crosses(a, b) || crosses(b, a);
}

}  // namespace sheetout
