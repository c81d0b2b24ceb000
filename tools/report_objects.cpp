/*
 * Turns parsed JSON into the records of the report model: page objects, cells and sheet settings.
 * ParsePageObject picks a reader by "type", ParseCell keeps only what an entry states, and
 * SetSheetKey takes the sheet's settings one key at a time. Rules that depend on several keys wait
 * for FinishSheetHeader, which has to run after the last SetSheetKey, once the sheet's form is
 * set. A bad value ends the call with a ReportError that carries its JSON path. The tables here
 * are constant and the functions share no changing state, so results travel only through return
 * values and reference parameters.
 */
#include "report_objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <variant>

#include "json_fields.h"
#include "platform/text.h"
#include "writer/kpaSaveCheck.h"

namespace sheetout::cli {
namespace {

// The top value is that of int32_t, so the cast in ReadInts cannot cut a coordinate that passed
// the range check.
constexpr int64_t kMaxCoordinate = INT32_MAX;  // micrometres, from the page's top-left corner
constexpr int32_t kMaxColumn = 255;            // IV
constexpr int32_t kMaxRow = 65535;             // row 65536
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// In the picture style codes this means no frame; 0 there is a solid line, so an image without a
// frame has to be given this value explicitly.
constexpr int32_t kPictureLineNone = 5;

// The position of a name is its code, so the order must stay: "bottom" is 2, the default the
// readers pass for "vAlign".
const std::initializer_list<std::string_view> kVAlignNames = {"top", "center", "bottom",
                                                              "justify"};
// Position is the code here as well: "general" is 0, the default, and "centerAcross" is 6, the top
// of the range passed with this list.
const std::initializer_list<std::string_view> kHAlignNames = {
    "general", "left", "center", "right", "fill", "justify", "centerAcross"};

// [a, b, ...]: exactly n integers from min to max.
std::vector<int32_t> ReadInts(const Json& v, const std::string& path, size_t n, int64_t min,
                              int64_t max, const char* what) {
  // The exact length is checked before any element is read, which is what lets the callers index
  // the result without a check of their own.
  if (!v.is_array() || v.size() != n)
    throw ReportError(path, std::string("expected ") + what + ", found " +
                                (v.is_array() ? "an array of " + std::to_string(v.size())
                                              : std::string(v.type_name())));
  std::vector<int32_t> out;
  for (size_t i = 0; i < n; ++i) {
    try {
      // The element is read with an empty path, and the catch below adds the real one. Good
      // reports thus never pay for building a path string per number.
      out.push_back(static_cast<int32_t>(ReadInt(v[i], "", min, max)));
    } catch (const ReportError& e) {  // the element's path is built only for the message
      throw ReportError(IndexPath(path, i), e.what());
    }
  }
  return out;
}

// A rectangle whose corners ReadRect has put through its order check: x1 <= x2 and y1 <= y2.
struct Box {
  int32_t x1, y1, x2, y2;
};

Box ReadRect(const Fields& f, std::string_view key) {
  const std::string path = f.PathOf(key);
  const auto r = ReadInts(f.Require(key), path, 4, 0, kMaxCoordinate,
                          "[x1, y1, x2, y2] in micrometres");
  // Equal edges pass, so a rectangle may have no width or no height. Swapped corners are refused
  // rather than reordered, unlike the cell ranges in ParseCellRef.
  if (r[0] > r[2] || r[1] > r[3])
    throw ReportError(path, "expected x1 <= x2 and y1 <= y2");
  return {r[0], r[1], r[2], r[3]};
}

// Two coordinates from 0 up, x first. The relation between two points is left to the caller, as in
// ReadLineObject.
std::pair<int32_t, int32_t> ReadPoint(const Fields& f, std::string_view key) {
  const auto p = ReadInts(f.Require(key), f.PathOf(key), 2, 0, kMaxCoordinate,
                          "[x, y] in micrometres");
  return {p[0], p[1]};
}

// Without "cell" the result is column 0, row 0, the same as for a stated [0, 0]. Only the kKeyCell
// bit in PageObject::keys tells the two apart.
std::pair<int32_t, int32_t> ReadCellPosition(const Fields& f) {
  if (!f.Has("cell")) return {0, 0};
  const std::string path = f.PathOf("cell");
  const Json& v = *f.Find("cell");
  // ReadInts does not fit here, because the column and the row have different upper limits.
  if (!v.is_array() || v.size() != 2)
    throw ReportError(path, "expected [column, row], 0-based");
  return {static_cast<int32_t>(ReadInt(v[0], IndexPath(path, 0), 0, kMaxColumn)),
          static_cast<int32_t>(ReadInt(v[1], IndexPath(path, 1), 0, kMaxRow))};
}

// The look of one border or frame line. What a style code means depends on the user: cell borders
// and rectangle frames take 0 to 13, picture frames 0 to 8.
struct Line {
  int32_t style, weight;
  uint32_t color;
};

// BORDER = {"style", "color", "weight"}: a line unless its style says otherwise.
Line ReadBorder(const Json& v, const std::string& path, int32_t maxStyle, int32_t defaultStyle) {
  // An empty object is a valid border: it gets the caller's default style, weight 1 and black.
  const Fields f(v, path, {"style", "color", "weight"});
  return {f.Int("style", 0, maxStyle, defaultStyle), f.Int("weight", 0, 3, 1),
          f.Color("color", kBlack)};
}

// A complete fill. Keys left out have already been replaced by defaults, so nothing here shows
// which ones the report stated.
struct Fill {
  int32_t pattern;
  uint32_t color, background;
};

// FILL = {"pattern", "color", "background"}: solid unless a pattern is named.
Fill ReadFill(const Json& v, const std::string& path) {
  const Fields f(v, path, {"pattern", "color", "background"});
  // {"color": c} alone gives pattern 1 with that color over a white background.
  return {f.Int("pattern", 0, 19, 1), f.Color("color", kBlack), f.Color("background", kWhite)};
}

// What the file format holds: a cell text of 65535 UTF-16 units, a number format of one
// record.
void CheckCellText(std::string_view text, const std::string& path) {
  // A UTF-8 text never has more UTF-16 units than bytes, so a short one passes on its size alone
  // and the count runs only for long ones. 40000 two-byte letters are 80000 bytes but 40000 units,
  // and pass.
  if (text.size() > kMaxCellTextUnits && platform::Utf16Length(text) > kMaxCellTextUnits)
    throw ReportError(path, "a text has at most " + std::to_string(kMaxCellTextUnits) +
                                " characters (UTF-16 units) in the file format");
}

// Same two-step test as in CheckCellText: the byte size first, the UTF-16 count only when the size
// is over the limit.
void CheckNumberFormat(std::string_view format, const std::string& path) {
  if (format.size() > kMaxNumberFormatUnits && platform::Utf16Length(format) > kMaxNumberFormatUnits)
    throw ReportError(path, "a number format has at most " + std::to_string(kMaxNumberFormatUnits) +
                                " characters (UTF-16 units) in the file format");
}

// Shared by the page texts and the cells, so a key added here must be read in both ReadTextObject
// and ParseCell.
const std::initializer_list<std::string_view> kFontKeys = {
    "name", "size", "charset", "bold", "italic", "underline", "strikeout", "color"};

// Fills o.text and the strings beside it. Defaults are written for absent keys, so o.keys is the
// only record of what the report really gave.
void ReadTextObject(const Json& value, const std::string& path, PageObject& o) {
  const Fields f(value, path,
                 {"type", "rect", "cell", "text", "vAlign", "hAlign", "borders", "rotation", "fill",
                  "font", "numberFormat", "wrap"});
  // Both may be present. Which of them counts depends on the sheet's mode, which is not known
  // here, so only the absence of both is an error.
  const bool hasRect = f.Has("rect"), hasCell = f.Has("cell");
  if (!hasRect && !hasCell)
    throw ReportError(path, "a text needs \"rect\" (layout mode) or \"cell\" (cell mode)");
  // The keys that only one mode reads, for the checks that know the sheet's mode.
  auto given = [&](bool present, uint32_t bit) {
    if (present) o.keys |= bit;
  };
  // These bits are set from presence, not from value: a stated "hAlign" of "general" sets its bit
  // although it equals the default.
  given(hasRect, kKeyRect);
  given(hasCell, kKeyCell);
  given(f.Has("hAlign"), kKeyHAlign);
  given(f.Has("vAlign"), kKeyVAlign);
  given(f.Has("rotation"), kKeyRotation);
  TXlsTextObject& t = o.text;
  if (hasRect) {
    const Box b = ReadRect(f, "rect");
    t.x1 = b.x1, t.y1 = b.y1, t.x2 = b.x2, t.y2 = b.y2;
  }
  // Runs even without "cell", and then sets column and row to 0.
  std::tie(t.column, t.row) = ReadCellPosition(f);
  o.textValue = f.String("text").value_or("");
  // The length is checked on the stored string, so an absent text, stored as "", passes.
  CheckCellText(o.textValue, f.PathOf("text"));
  t.vertAlign = f.Code("vAlign", 0, 3, 2, kVAlignNames);
  t.horzAlign = f.Code("hAlign", 0, 6, 0, kHAlignNames);
  if (const Json* borders = f.Find("borders")) {
    o.keys |= kKeyBorders;
    const Fields b(*borders, f.PathOf("borders"), {"left", "top", "right", "bottom"});
    // The order is the index into the record's border arrays: 0 left, 1 top, 2 right, 3 bottom. An
    // edge that is not given keeps what the record started with.
    const char* edges[4] = {"left", "top", "right", "bottom"};
    for (int i = 0; i < 4; ++i) {
      if (const Json* e = b.Find(edges[i])) {
        // Style 1 is the default, so naming an edge with an empty object is enough to get a line
        // there.
        const Line l = ReadBorder(*e, b.PathOf(edges[i]), 13, 1);
        t.borderStyle[i] = l.style;
        t.borderWeight[i] = l.weight;
        t.borderColor[i] = l.color;
      }
    }
  }
  // Any angle: the library takes it modulo 360.
  t.rotation = f.Int("rotation", INT32_MIN, INT32_MAX, 0);
  if (const Json* fill = f.Find("fill")) {
    o.keys |= kKeyFill;
    const Fill fl = ReadFill(*fill, f.PathOf("fill"));
    t.fillPattern = fl.pattern, t.fillColor = fl.color, t.fillBackColor = fl.background;
  }
  // Set before the font is looked at, so that a text without "font" has a size and a charset too.
  // The defaults inside the block below repeat these two values and have to change with them.
  t.fontSize = 10;
  t.fontCharset = 1;
  if (const Json* font = f.Find("font")) {
    o.keys |= kKeyFont;
    const Fields ff(*font, f.PathOf("font"), kFontKeys);
    // Stays in the PageObject, not in the record, whose string pointers are attached only at
    // hand-over.
    o.fontName = ff.String("name");
    t.fontSize = ff.Int("size", 1, 409, 10);
    t.fontCharset = ff.Int("charset", 0, 255, 1);
    t.bold = ff.Bool("bold", false);
    t.italic = ff.Bool("italic", false);
    t.underline = ff.Bool("underline", false);
    t.strikeOut = ff.Bool("strikeout", false);
    t.fontColor = ff.Color("color", kBlack);
  }
  o.numberFormat = f.String("numberFormat");
  if (o.numberFormat) {
    o.keys |= kKeyNumberFormat;
    CheckNumberFormat(*o.numberFormat, f.PathOf("numberFormat"));
  }
  t.wordWrap = f.Bool("wrap", false) ? 1 : 0;
}

void ReadLineObject(const Json& value, const std::string& path, PageObject& o) {
  const Fields f(value, path, {"type", "from", "to", "style", "weight", "color"});
  TXlsLineObject& l = o.line;
  std::tie(l.x1, l.y1) = ReadPoint(f, "from");
  std::tie(l.x2, l.y2) = ReadPoint(f, "to");
  // Only a slanted line has both coordinates different. [0, 500] to [2000, 500] passes, and so
  // does a line whose ends are the same point. The ends are kept in the order given, so a line may
  // run right to left.
  if (l.x1 != l.x2 && l.y1 != l.y2)
    throw ReportError(path, "a line must be horizontal or vertical (equal y or equal x)");
  l.lineStyle = f.Int("style", 0, 13, 1);
  l.lineWeight = f.Int("weight", 0, 3, 1);
  l.lineColor = f.Color("color", kBlack);
}

// Fills o.rect. Without "frame" or "fill" the matching fields keep the values the record started
// with; an empty object for either one brings in the defaults of ReadBorder or ReadFill.
void ReadRectObject(const Json& value, const std::string& path, PageObject& o) {
  const Fields f(value, path, {"type", "rect", "frame", "fill"});
  TXlsRectangleObject& r = o.rect;
  const Box b = ReadRect(f, "rect");
  r.x1 = b.x1, r.y1 = b.y1, r.x2 = b.x2, r.y2 = b.y2;
  if (const Json* frame = f.Find("frame")) {
    const Line l = ReadBorder(*frame, f.PathOf("frame"), 13, 1);
    r.frameStyle = l.style, r.frameWeight = l.weight, r.frameColor = l.color;
  }
  if (const Json* fill = f.Find("fill")) {
    const Fill fl = ReadFill(*fill, f.PathOf("fill"));
    r.fillPattern = fl.pattern, r.fillColor = fl.color, r.fillBackColor = fl.background;
  }
}

// Fills o.image and o.path. The path is only checked for being present and not empty; the picture
// itself is not opened here.
void ReadImageObject(const Json& value, const std::string& path, PageObject& o) {
  const Fields f(value, path, {"type", "rect", "cell", "path", "frame"});
  if (!f.Has("rect") && !f.Has("cell"))
    throw ReportError(path, "an image needs \"rect\" (layout mode) or \"cell\" (cell mode)");
  if (f.Has("rect")) o.keys |= kKeyRect;
  if (f.Has("cell")) o.keys |= kKeyCell;
  TXlsImageObject& im = o.image;
  if (f.Has("rect")) {
    const Box b = ReadRect(f, "rect");
    im.x1 = b.x1, im.y1 = b.y1, im.x2 = b.x2, im.y2 = b.y2;
  }
  std::tie(im.column, im.row) = ReadCellPosition(f);
  o.path = ReadString(f.Require("path"), f.PathOf("path"));
  if (o.path.empty()) throw ReportError(f.PathOf("path"), "the picture path is empty");
  // Has to come before the frame is read: it holds when there is no "frame", and a given frame
  // overwrites it.
  im.frameStyle = kPictureLineNone;
  if (const Json* frame = f.Find("frame")) {
    // Pictures take the drawing line styles: 0 solid ... 5 none ... 8 light grey.
    const Line l = ReadBorder(*frame, f.PathOf("frame"), 8, 0);
    im.frameStyle = l.style, im.frameWeight = l.weight, im.frameColor = l.color;
  }
}

// Reads letters as a base-26 number without a zero and returns it 0-based, or -1 when there are
// none. "IV" is 9 * 26 + 22 = 256, so column 255. Either case is accepted. At most three letters
// are taken, so col cannot overflow; a fourth leaves i before the end and the caller refuses the
// text.
int32_t ParseColumnLetters(std::string_view s, size_t& i) {
  int32_t col = 0;
  size_t n = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && n < 3) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
    ++i, ++n;
  }
  return n == 0 ? -1 : col - 1;
}

// Returns the 0-based row and moves i past the digits. No digits and "0" both give -1. The limit
// of seven digits keeps the value within int32_t: the largest, 9999999, is then refused by the
// callers' range check.
int32_t ParseRowDigits(std::string_view s, size_t& i) {
  int64_t row = 0;
  size_t n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 7) {
    row = row * 10 + (s[i] - '0');
    ++i, ++n;
  }
  return n == 0 ? -1 : static_cast<int32_t>(row - 1);
}

// "B2" → column 1, row 1; false when the text is not a cell or lies outside the sheet.
bool ParseCellName(std::string_view s, int32_t& col, int32_t& row) {
  size_t i = 0;
  col = ParseColumnLetters(s, i);
  row = ParseRowDigits(s, i);
  // i == s.size() refuses trailing characters, such as the "x" in "B2x". Without it a name would
  // be accepted on its first part alone.
  return i == s.size() && col >= 0 && col <= kMaxColumn && row >= 0 && row <= kMaxRow;
}

// The key must be letters to its end, so "B2" is refused. "b" and "B" name the same column.
int32_t ParseColumnKey(const std::string& key, const std::string& path) {
  size_t i = 0;
  const int32_t col = ParseColumnLetters(key, i);
  if (i != key.size() || col < 0 || col > kMaxColumn)
    throw ReportError(path, "\"" + key + "\" is not a column (A to IV)");
  return col;
}

int32_t ParseRowKey(const std::string& key, const std::string& path) {
  size_t i = 0;
  const int32_t row = ParseRowDigits(key, i);
  // The row < 0 test has to precede key[0]: an empty key gives -1 and stops there. The last test
  // refuses leading zeros such as "007", which would otherwise be a second spelling of row 7.
  if (i != key.size() || row < 0 || row > kMaxRow || key[0] == '0')
    throw ReportError(path, "\"" + key + "\" is not a row number (1 to 65536)");
  return row;
}

// The page-setup fields, by their JSON names.
struct PageSetupField {
  const char* key;
  std::variant<uint8_t TkpaXLSPageSetup::*, int32_t TkpaXLSPageSetup::*,
               double TkpaXLSPageSetup::*, std::string TkpaXLSPageSetup::*>
      member;
  bool boolean;  // for the byte fields: true/false rather than a code
  // Bounds of the numeric fields, passed on to the range check. Strings and true/false fields do
  // not use them.
  double min, max;
};

// Drives ApplyPageSetup: a key missing here is reported as unknown. A new field needs just a line,
// as long as its member has one of the four types of the variant.
const PageSetupField kPageSetupFields[] = {
    {"monochrome", &TkpaXLSPageSetup::Monochrome, true, 0, 1},
    {"footerCenter", &TkpaXLSPageSetup::FooterCenter, false, 0, 0},
    {"headerCenter", &TkpaXLSPageSetup::HeaderCenter, false, 0, 0},
    {"centerHorz", &TkpaXLSPageSetup::CenterHorz, true, 0, 1},
    {"centerVert", &TkpaXLSPageSetup::CenterVert, true, 0, 1},
    {"draftQuality", &TkpaXLSPageSetup::DraftQuality, true, 0, 1},
    {"startPageNumber", &TkpaXLSPageSetup::StartPageNumber, false, 0, 65535},
    {"fitPagesTall", &TkpaXLSPageSetup::FitPagesTall, false, 0, 32767},
    {"fitPagesWide", &TkpaXLSPageSetup::FitPagesWide, false, 0, 32767},
    {"footerLeft", &TkpaXLSPageSetup::FooterLeft, false, 0, 0},
    {"headerLeft", &TkpaXLSPageSetup::HeaderLeft, false, 0, 0},
    {"pageOrder", &TkpaXLSPageSetup::PageOrder, false, 0, 1},
    {"landscape", &TkpaXLSPageSetup::Landscape, true, 0, 1},
    {"paperSize", &TkpaXLSPageSetup::PaperSize, false, 0, 255},
    {"printGridlines", &TkpaXLSPageSetup::PrintGridlines, true, 0, 1},
    {"printHeadings", &TkpaXLSPageSetup::PrintHeadings, true, 0, 1},
    {"printNotes", &TkpaXLSPageSetup::PrintNotes, true, 0, 1},
    {"footerRight", &TkpaXLSPageSetup::FooterRight, false, 0, 0},
    {"headerRight", &TkpaXLSPageSetup::HeaderRight, false, 0, 0},
    {"marginLeft", &TkpaXLSPageSetup::MarginLeft, false, 0, 100},
    {"marginRight", &TkpaXLSPageSetup::MarginRight, false, 0, 100},
    {"marginTop", &TkpaXLSPageSetup::MarginTop, false, 0, 100},
    {"marginBottom", &TkpaXLSPageSetup::MarginBottom, false, 0, 100},
    {"marginFooter", &TkpaXLSPageSetup::MarginFooter, false, 0, 100},
    {"marginHeader", &TkpaXLSPageSetup::MarginHeader, false, 0, 100},
    {"scalePercent", &TkpaXLSPageSetup::ScalePercent, false, 10, 400},
    {"copies", &TkpaXLSPageSetup::Copies, false, 0, 32767},
};

// Read by SetSheetKey, which only notes where such a key stood; FinishSheetHeader refuses it if
// the sheet turns out to have the other form.
const std::initializer_list<std::string_view> kPagesOnlyKeys = {
    "mode", "resolution", "decimalSeparator", "thousandSeparator"};
const std::initializer_list<std::string_view> kCellsOnlyKeys = {"rowHeights", "pageBreaks"};

bool OneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys)
    if (k == key) return true;
  return false;
}

}  // namespace

PageObject ParsePageObject(const Json& value, const std::string& path) {
  // Comes before the lookup, so that an array or a number is reported as the wrong type and not as
  // an object without "type".
  RequireObject(value, path);
  const auto it = value.find("type");
  if (it == value.end()) throw ReportError(path, "missing key \"type\"");
  PageObject o;
  // The names stand in the order of PageObject::Kind, since the code is cast straight to it.
  // Change both together.
  o.kind = static_cast<PageObject::Kind>(
      ReadCode(*it, JoinPath(path, "type"), 0, 3, {"text", "line", "rect", "image"}));
  // Each reader gets the whole object again, which is why "type" is in its list of keys. Only the
  // record that matches the kind is filled.
  switch (o.kind) {
    case PageObject::Kind::Text: ReadTextObject(value, path, o); break;
    case PageObject::Kind::Line: ReadLineObject(value, path, o); break;
    case PageObject::Kind::Rect: ReadRectObject(value, path, o); break;
    case PageObject::Kind::Image: ReadImageObject(value, path, o); break;
  }
  return o;
}

// Accepts "B2" or "B2:D3" and returns 0-based, inclusive bounds; a single cell is a range whose
// corners are equal.
CellRef ParseCellRef(const Json& value, const std::string& path) {
  const std::string ref = ReadString(value, path);
  const size_t colon = ref.find(':');
  int32_t c1, r1, c2, r2;
  // Without a colon, substr takes the whole text. With one, the second name must reach the end, so
  // "A1:" and "A1:B2:C3" both fail.
  bool ok = ParseCellName(std::string_view(ref).substr(0, colon), c1, r1);
  if (colon == std::string::npos) {
    c2 = c1, r2 = r1;
  } else {
    ok = ok && ParseCellName(std::string_view(ref).substr(colon + 1), c2, r2);
  }
  if (!ok)
    throw ReportError(path, "\"" + ref +
                                "\" is not a cell or a range of cells (\"A1\", \"B2:D3\"; "
                                "columns A to IV, rows 1 to 65536)");
  // Corners may come in any order: "D3:B2" gives left 1, top 1, right 3, bottom 2, the same as
  // "B2:D3". Code that walks the range can rely on left <= right and top <= bottom.
  return {std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
}

// Leaves every optional that the entry does not state empty, so applying the entry cannot undo an
// earlier one for the same cells. Writing a default here, as ReadTextObject does, would break
// that.
CellItem ParseCell(const Json& value, const std::string& path) {
  const Fields f(value, path,
                 {"ref", "value", "formula", "numberFormat", "font", "fill", "borders", "hAlign",
                  "vAlign", "wrap", "rotation"});
  CellItem c;
  const CellRef r = ParseCellRef(f.Require("ref"), f.PathOf("ref"));
  c.left = r.left, c.top = r.top, c.right = r.right, c.bottom = r.bottom;
  // A null value is accepted and leaves c.value empty, just as if the key were absent.
  if (const Json* v = f.Find("value")) {
    if (v->is_number()) {
      // Integers become doubles as well, so 3 and 3.0 give the same value.
      const double d = v->get<double>();
      if (!std::isfinite(d)) throw ReportError(f.PathOf("value"), "the number is not finite");
      c.value = platform::TVariant(d);
    } else if (v->is_string()) {
      c.value = platform::TVariant(ReadString(*v, f.PathOf("value")));
      CheckCellText(c.value->Text, f.PathOf("value"));
    } else if (!v->is_null()) {
      throw ReportError(f.PathOf("value"), "expected a number, a string or null, found " +
                                               std::string(v->type_name()));
    }
  }
  if (auto formula = f.String("formula")) {
    // Checked after the "=" is gone, so "=" alone counts as empty, like "".
    c.formula = std::string(FormulaBody(*formula));
    if (c.formula->empty()) throw ReportError(f.PathOf("formula"), "the formula is empty");
  }
  c.numberFormat = f.String("numberFormat");
  if (c.numberFormat) CheckNumberFormat(*c.numberFormat, f.PathOf("numberFormat"));
  if (const Json* font = f.Find("font")) {
    const Fields ff(*font, f.PathOf("font"), kFontKeys);
    c.fontName = ff.String("name");
    // The defaults in these calls never take effect, because Has comes first. An entry with only
    // "bold" thus leaves the size, color and the rest unset.
    if (ff.Has("size")) c.fontSize = ff.Int("size", 1, 409, 10);
    if (ff.Has("charset")) c.fontCharset = ff.Int("charset", 0, 255, 1);
    if (ff.Has("color")) c.fontColor = ff.Color("color", kBlack);
    if (ff.Has("bold")) c.bold = ff.Bool("bold", false);
    if (ff.Has("italic")) c.italic = ff.Bool("italic", false);
    if (ff.Has("underline")) c.underline = ff.Bool("underline", false);
    if (ff.Has("strikeout")) c.strikeOut = ff.Bool("strikeout", false);
  }
  if (const Json* fill = f.Find("fill")) {
    // Unlike a font, a fill is taken as a whole: naming only "color" also sets the pattern to 1
    // and the background to white, over any earlier entry's fill.
    const Fill fl = ReadFill(*fill, f.PathOf("fill"));
    c.fillPattern = static_cast<uint8_t>(fl.pattern);
    c.fillColor = fl.color;
    c.fillBackColor = fl.background;
  }
  if (const Json* borders = f.Find("borders")) {
    // Cells have two diagonals that page texts lack, and the edge is stored with its border, so
    // the order of this table fixes only the order in the list.
    static const std::pair<const char*, TkpaXLSBorderEdge> kEdges[] = {
        {"left", beLeft},         {"top", beTop},
        {"right", beRight},       {"bottom", beBottom},
        {"diagonalUp", beDiagonalUp}, {"diagonalDown", beDiagonalDown}};
    const Fields b(*borders, f.PathOf("borders"),
                   {"left", "top", "right", "bottom", "diagonalUp", "diagonalDown"});
    for (const auto& [key, edge] : kEdges) {
      if (const Json* e = b.Find(key)) {
        const Line l = ReadBorder(*e, b.PathOf(key), 13, 1);
        TkpaXLSBorder border;
        border.LineStyle = static_cast<uint8_t>(l.style);
        border.Weight = static_cast<uint8_t>(l.weight);
        border.Color = l.color;
        // Only stated edges are added, each with its style, weight and color complete.
        c.borders.emplace_back(edge, border);
      }
    }
  }
  if (f.Has("hAlign")) c.hAlign = static_cast<uint8_t>(f.Code("hAlign", 0, 6, 0, kHAlignNames));
  if (f.Has("vAlign")) c.vAlign = static_cast<uint8_t>(f.Code("vAlign", 0, 3, 2, kVAlignNames));
  if (f.Has("wrap")) c.wrap = f.Bool("wrap", false);
  if (const Json* rot = f.Find("rotation")) {
    // The value is a code and not an angle, so it is not reduced modulo 360 like the rotation of a
    // page text. The range up to 255 lets it fit a byte; the next test removes 181 to 254.
    const int32_t code = static_cast<int32_t>(ReadInt(*rot, f.PathOf("rotation"), 0, 255));
    if (code > 180 && code != 255)
      throw ReportError(f.PathOf("rotation"),
                        std::to_string(code) + " is not a rotation code (0-180, or 255)");
    c.rotation = static_cast<uint8_t>(code);
  }
  return c;
}

// Has to list the same keys as the branches of SetSheetKey, which passes over a key it does not
// know without an error.
bool IsSheetSettingKey(std::string_view key) {
  return OneOf(key, {"name", "mode", "paperSize", "scale", "landscape", "resolution",
                     "decimalSeparator", "thousandSeparator", "columnWidths", "rowHeights",
                     "pageBreaks", "pageSetup"});
}

// Checks one setting and stores it in h. Keys may arrive in any order, so nothing here may depend
// on another key; such rules belong in FinishSheetHeader.
void SetSheetKey(SheetHeader& h, std::string_view key, const Json& v, const std::string& path) {
  if (OneOf(key, kPagesOnlyKeys)) h.pagesOnlyKeys.push_back(path);
  if (OneOf(key, kCellsOnlyKeys)) h.cellsOnlyKeys.push_back(path);
  if (key == "name") {
    // Trimmed before the checks, so a name of blanks only counts as empty and outer blanks do not
    // use up the 31 units.
    h.name = std::string(platform::TrimBlanksAndControls(ReadString(v, path)));
    h.hasName = true;
    h.namePath = path;
    // Must stay ahead of the apostrophe test, which calls front() and back() on the name.
    if (h.name.empty()) throw ReportError(path, "the sheet name is empty");
    if (platform::Utf16Length(h.name) > 31)
      throw ReportError(path, "a sheet name has at most 31 characters (UTF-16 units: one "
                              "outside the BMP, such as an emoji, counts two)");
    if (h.name.find_first_of("[]:*?/\\") != std::string::npos)
      throw ReportError(path, "a sheet name must not contain any of [ ] : * ? / \\");
    if (h.name.front() == '\'' || h.name.back() == '\'')
      throw ReportError(path, "a sheet name must not begin or end with an apostrophe");
  } else if (key == "mode") {
    // The JSON code, 0 or 1, is mapped to the library's constants instead of being cast, so it
    // does not depend on their values.
    h.mode = ReadCode(v, path, 0, 1, {"layout", "cell"}) == 1 ? XLS_MODE_CELL : XLS_MODE_LAYOUT;
  } else if (key == "paperSize") {
    h.paperSize = static_cast<int32_t>(ReadInt(v, path, 0, 255));
  } else if (key == "scale") {
    h.scale = static_cast<int32_t>(ReadInt(v, path, 10, 400));
  } else if (key == "landscape") {
    h.landscape = ReadBool(v, path);
  } else if (key == "resolution") {
    h.resolution = static_cast<int32_t>(ReadInt(v, path, 1, 1000000));
  } else if (key == "decimalSeparator" || key == "thousandSeparator") {
    std::string separator = ReadString(v, path);
    if (separator.empty()) throw ReportError(path, "a separator must not be empty");
    (key == "decimalSeparator" ? h.decimalSeparator : h.thousandSeparator) = std::move(separator);
    (key == "decimalSeparator" ? h.decimalSeparatorPath : h.thousandSeparatorPath) = path;
  } else if (key == "pageSetup") {
    // A scratch setup: applying the values to it runs every check, and its strings give the
    // lengths needed below. The result is then dropped.
    TkpaXLSPageSetup check;
    ApplyPageSetup(v, path, check);
    // The file holds a header or footer as one string: "&L" left "&C" center "&R" right.
    auto parts = [](std::initializer_list<const std::string*> texts) {
      // Each part that is not empty costs two units for its mark. Left "ab" and center "c" make 2
      // + 2 + 2 + 1 = 7.
      size_t units = 0;
      for (const std::string* t : texts)
        if (!t->empty()) units += 2 + platform::Utf16Length(*t);
      return units;
    };
    if (parts({&check.HeaderLeft, &check.HeaderCenter, &check.HeaderRight}) > kMaxCellTextUnits)
      throw ReportError(path, "the header has at most 65535 characters (with the &L, &C, &R before its parts)");
    if (parts({&check.FooterLeft, &check.FooterCenter, &check.FooterRight}) > kMaxCellTextUnits)
      throw ReportError(path, "the footer has at most 65535 characters (with the &L, &C, &R before its parts)");
    // The JSON is kept, not the scratch setup, so that later only the stated fields are written
    // and the sheet's other settings survive.
    h.pageSetup = v;
  } else if (key == "columnWidths" || key == "rowHeights") {
    RequireObject(v, path);
    const bool columns = key == "columnWidths";
    // Set even when the object is empty, so FinishSheetHeader refuses "columnWidths": {} in layout
    // mode too.
    if (columns) h.columnWidthsPath = path;
    // Entries are appended in file order and not merged: "a" and "A" give two entries for column
    // 0.
    for (const auto& item : v.items()) {
      const std::string itemPath = JoinPath(path, item.key());
      const int32_t index = columns ? ParseColumnKey(item.key(), itemPath)
                                    : ParseRowKey(item.key(), itemPath);
      // Widths in characters (at most 255), heights in points (at most 409).
      const double size = ReadNumber(item.value(), itemPath, 0, columns ? 255 : 409);
      (columns ? h.columnWidths : h.rowHeights).emplace_back(index, size);
    }
  } else if (key == "pageBreaks") {
    if (!v.is_array())
      throw ReportError(path, "expected an array of row numbers, found " +
                                  std::string(v.type_name()));
    // The report numbers rows from 1, the header from 0: a page that starts at row 5 is stored as
    // 4. Row 1 is refused, as no row stands before it to break from.
    for (size_t i = 0; i < v.size(); ++i)
      h.pageBreaks.push_back(static_cast<int32_t>(ReadInt(v[i], IndexPath(path, i), 2, 65536)) - 1);
  }
}

// Needs h.form and all keys in place. Run earlier, it could miss a conflict with a key that comes
// later in the file.
void FinishSheetHeader(SheetHeader& h) {
  // Keys were noted in the order they were set, so front() names the first offending one.
  if (h.form == SheetHeader::Form::Cells && !h.pagesOnlyKeys.empty())
    throw ReportError(h.pagesOnlyKeys.front(), "only a sheet with \"pages\" takes this key");
  if (h.form == SheetHeader::Form::Pages && !h.cellsOnlyKeys.empty())
    throw ReportError(h.cellsOnlyKeys.front(), "only a sheet with \"cells\" takes this key");
  const bool layout = h.form == SheetHeader::Form::Pages && h.mode == XLS_MODE_LAYOUT;
  // Widths follow from the pages' geometry in layout mode.
  if (layout && !h.columnWidthsPath.empty())
    throw ReportError(h.columnWidthsPath,
                      "a layout-mode sheet takes its column widths from the pages; "
                      "\"columnWidths\" needs \"mode\": \"cell\" or \"cells\"");
  // Only cell mode reads numbers in texts.
  for (const std::string* path : {&h.decimalSeparatorPath, &h.thousandSeparatorPath})
    if (layout && !path->empty())
      throw ReportError(*path, "only a cell-mode sheet (\"mode\": \"cell\") reads numbers, "
                               "so this separator would have no effect");
  // A missing separator counts as its default, "," for decimals and "." for thousands. Giving only
  // "thousandSeparator": "," therefore clashes with the default decimal one. The path falls back
  // to the decimal separator's when only that was given, as with "decimalSeparator": ".".
  if (h.decimalSeparator.value_or(",") == h.thousandSeparator.value_or("."))
    throw ReportError(h.thousandSeparatorPath.empty() ? h.decimalSeparatorPath : h.thousandSeparatorPath,
                      "the decimal and the thousands separator must differ (both are \"" +
                          h.decimalSeparator.value_or(",") + "\")");
}

// Writes only the fields the object names and leaves the others as they are. Fields are written as
// they are read, so an error in a later key leaves the earlier ones changed; SetSheetKey avoids
// this by trying the object on a scratch setup first.
void ApplyPageSetup(const Json& value, const std::string& path, TkpaXLSPageSetup& setup) {
  RequireObject(value, path);
  for (const auto& item : value.items()) {
    const std::string itemPath = JoinPath(path, item.key());
    const PageSetupField* field = nullptr;
    // The pointer into the table stays valid after the loop because f is a reference to the entry,
    // not a copy.
    for (const PageSetupField& f : kPageSetupFields)
      if (item.key() == f.key) field = &f;
    if (!field) throw ReportError(itemPath, "unknown key \"" + item.key() + "\"");
    const Json& v = item.value();
    // The type of the member picks the reader at compile time: a string, a number with a fraction,
    // a byte or an int32_t. The bounds are stored as doubles, but those of the integer fields are
    // small whole numbers, so the casts lose nothing.
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(setup.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            setup.*member = ReadString(v, itemPath);
          } else if constexpr (std::is_same_v<T, double>) {
            setup.*member = ReadNumber(v, itemPath, field->min, field->max);
          } else if constexpr (std::is_same_v<T, uint8_t>) {
            // Bytes have three notations in the report: true/false, the named codes of
            // "pageOrder", and plain integers.
            if (field->boolean) {
              setup.*member = ReadBool(v, itemPath) ? 1 : 0;
            } else if (std::string_view(field->key) == "pageOrder") {
              setup.*member = static_cast<uint8_t>(
                  ReadCode(v, itemPath, 0, 1, {"downThenAcross", "acrossThenDown"}));
            } else {
              setup.*member = static_cast<uint8_t>(
                  ReadInt(v, itemPath, static_cast<int64_t>(field->min),
                          static_cast<int64_t>(field->max)));
            }
          } else {
            setup.*member = static_cast<int32_t>(ReadInt(
                v, itemPath, static_cast<int64_t>(field->min), static_cast<int64_t>(field->max)));
          }
        },
        field->member);
  }
}

// Removes one "=" at most: "=A1" and "A1" both give "A1", while "==A1" keeps its second sign. The
// result is a view into the argument, so it must not outlive that text; ParseCell copies it at
// once.
std::string_view FormulaBody(std::string_view formula) {
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  return formula;
}

}  // namespace sheetout::cli
