#include "layout/xlexporter.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "layout/xllayout.h"
#include "model/kpaExcel.h"
#include "platform/host_text_scan.h"

namespace sheetout {
namespace {

// Keeps the value modulo 256: 257 becomes 1 and -1 becomes 255.
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v); }

class TWorksheetRanges final : public TXlsRangeSource {
 public:
  explicit TWorksheetRanges(TkpaXLSWorksheet& sheet) : sheet_(sheet) {}
  TkpaXLSRange* GetRange(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    return sheet_.GetRange(left, top, right, bottom);
  }
  // Runs need a sheet whose ranges all come after its lines.
  TkpaXLSWorksheet* BorderRuns() override { return sheet_.RangeCount() == 0 ? &sheet_ : nullptr; }

 private:
  TkpaXLSWorksheet& sheet_;
};

}  // namespace

TXlsExporter::TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t resolution, bool cellMode)
    : Worksheet(worksheet), CellMode(cellMode) {
  // Must be set before the first object is placed, because grid boundaries are stored in units of
  // it. The boundary 0 already present is the same at any resolution.
  Grid.Resolution = resolution;
}

TXlsExporter::~TXlsExporter() = default;

void TXlsExporter::NewPage() {
  if (++PageCount == 1) return;  // page 1 starts at offset 0 and records no break
  // The first boundary is 0, so the index of the last one is also the number of rows.
  const int32_t n = Grid.Rows.Count() - 1;
  if (n == 0) return;  // nothing entered yet: the new page starts where the last one did
  // The new page starts in the row below everything laid out so far.
  Worksheet->AddPageBreak(n);
  // The boundary's value is kept as well as the row number: a boundary inserted above it later
  // shifts the number but not the value.
  PageBreakBoundaries.push_back(Grid.Rows.Last());
  // Taken from the rounded boundary, not from the raw edge, so that y = 0 of the new page falls
  // exactly on an existing row edge. At resolution 100 a lowest edge of 297040 gives boundary 2970
  // and offset 297000.
  PageOffset = Grid.Rows.Last() * Grid.Resolution;
}

TXlsRect64 TXlsExporter::Place(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const TXlsRect64 pos{x1, y1 + PageOffset, x2, y2 + PageOffset};
  // Cell mode lays nothing out on the grid; its rows only tell where a new page starts.
  if (CellMode)
    Grid.AddRows(pos.y1, pos.y2);
  else
    Grid.AddRect(pos.y1, pos.x1, pos.y2, pos.x2);
  return pos;
}

int32_t TXlsExporter::AddLine(const TXlsLineObject* line) {
  OpenFirstPage();
  if (line->x1 != line->x2 && line->y1 != line->y2) return XLS_SLOPING_LINE;
  const auto [x1, x2] = std::minmax(line->x1, line->x2);
  const auto [y1, y2] = std::minmax(line->y1, line->y2);
  const TXlsRect64 pos = Place(x1, y1, x2, y2);
  // Filled in place, as a text is (AddText).
  TXlsStoredLine& stored = Lines.emplace_back();
  stored.Record = {x1, y1, x2, y2, line->lineStyle, line->lineWeight, line->lineColor};
  stored.Pos = pos;
  return XLS_OK;
}

// With neither pattern nor frame the rectangle is not stored and adds no grid boundary.
int32_t TXlsExporter::AddRectangle(const TXlsRectangleObject* rect) {
  OpenFirstPage();
  if (rect->fillPattern != 0) {
    Fills.push_back({*rect, Place(rect->x1, rect->y1, rect->x2, rect->y2)});
  }
  if (rect->frameStyle != 0) {
    // The frame becomes four lines: top, bottom, left, right.
    const int32_t x1 = rect->x1, y1 = rect->y1, x2 = rect->x2, y2 = rect->y2;
    const int32_t edges[4][4] = {{x1, y1, x2, y1}, {x1, y2, x2, y2}, {x1, y1, x1, y2},
                                 {x2, y1, x2, y2}};
    for (const auto& e : edges) {
      const TXlsLineObject line{e[0], e[1], e[2], e[3], rect->frameStyle, rect->frameWeight,
                                rect->frameColor};
      // Each edge is horizontal or vertical by construction, so the sloping-line result cannot
      // occur. Corners given in reverse are put in order there.
      AddLine(&line);
    }
  }
  return XLS_OK;
}

// Positions count from 0: column 255 is accepted and 256 refused. Outside cell mode the two fields
// are not checked.
bool TXlsExporter::CellOutsideFormat(int32_t column, int32_t row) const {
  return CellMode && (column < 0 || column >= kMaxColumns || row < 0 || row >= kMaxRows);
}

namespace {

// The formatting fields of a text record, packed into words: equal records give equal
// words, so that a look-up compares and hashes a few of them. Built in registers (why:
// bench/RESULTS.md, "Notes on the processor").
TXlsTextKey KeyOfText(const TXlsTextObject& t) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. join(1, 2) gives
  // 0x0000000200000001.
  auto join = [](uint32_t lo, uint32_t hi) { return static_cast<uint64_t>(hi) << 32 | lo; };
  auto bytes = [](const int32_t (&v)[4]) {
    return static_cast<uint32_t>(LowByte(v[0]) | LowByte(v[1]) << 8 | LowByte(v[2]) << 16 |
                                 static_cast<uint32_t>(LowByte(v[3])) << 24);
  };
  // Only the presence of the two strings is recorded, one bit each; their contents are compared in
  // TextStyleOf. Bold with underline alone gives 1 + 4 = 5.
  const uint32_t flags = (t.bold != 0) | (t.italic != 0) << 1 | (t.underline != 0) << 2 |
                         (t.strikeOut != 0) << 3 | (LowByte(t.wordWrap) != 0) << 4 |
                         (t.fontName != nullptr) << 5 | (t.numberFormat != nullptr) << 6;
  return {{join(static_cast<uint32_t>(t.rotation), static_cast<uint32_t>(t.fontSize)),
           join(t.fontColor, t.fillColor), join(t.fillBackColor, t.borderColor[0]),
           join(t.borderColor[1], t.borderColor[2]),
           join(t.borderColor[3], bytes(t.borderStyle)),
           join(bytes(t.borderWeight),
                static_cast<uint32_t>(LowByte(t.vertAlign) | LowByte(t.horzAlign) << 8 |
                                      LowByte(t.fillPattern) << 16 |
                                      static_cast<uint32_t>(LowByte(t.fontCharset)) << 24)),
           flags}};
}

// The words, then the strings (which the words say are present or not).
size_t HashOfText(const TXlsTextKey& k, std::string_view fontName, std::string_view numberFormat) {
  size_t h = 0;
  for (uint64_t w : k.Words) h = HashCombine(h, static_cast<size_t>(w));
  h = HashCombine(h, std::hash<std::string_view>()(fontName));
  return HashCombine(h, std::hash<std::string_view>()(numberFormat));
}

std::string_view TextOr(const std::optional<std::string>& s) {
  return s ? std::string_view(*s) : std::string_view();
}

// Whether a stored style is the text's: fontName and numberFormat are the text's strings,
// empty where they are null, which the key tells apart.
bool IsStyleOf(const TXlsKeyedTextStyle& stored, const TXlsTextKey& key,
               std::string_view fontName, std::string_view numberFormat) {
  return stored.Key == key && TextOr(stored.Style.FontName) == fontName &&
         TextOr(stored.Style.NumberFormat) == numberFormat;
}

// fontName and numberFormat: the record's strings as the look-up measured them.
TXlsTextStyle StyleOfText(const TXlsTextObject& t, std::string_view fontName,
                          std::string_view numberFormat) {
  TXlsTextStyle s;
  s.Rotation = t.rotation;
  s.FontSize = t.fontSize;
  s.FontColor = t.fontColor;
  s.FillColor = t.fillColor;
  s.FillBackColor = t.fillBackColor;
  for (size_t i = 0; i < 4; ++i) {
    s.BorderColor[i] = t.borderColor[i];
    s.BorderStyle[i] = LowByte(t.borderStyle[i]);
    s.BorderWeight[i] = LowByte(t.borderWeight[i]);
  }
  s.VertAlign = LowByte(t.vertAlign);
  s.HorzAlign = LowByte(t.horzAlign);
  s.FillPattern = LowByte(t.fillPattern);
  s.FontCharset = LowByte(t.fontCharset);
  s.Bold = t.bold != 0;
  s.Italic = t.italic != 0;
  s.Underline = t.underline != 0;
  s.StrikeOut = t.strikeOut != 0;
  s.WordWrap = LowByte(t.wordWrap) != 0;
  if (t.fontName) s.FontName.emplace(fontName);
  if (t.numberFormat) s.NumberFormat.emplace(numberFormat);
  return s;
}

// The record's formatting fields as they lie in it: two runs between the string pointers,
// copied whole, then the wrap flag and which strings were given, then the strings' heads.
TXlsTextFormat FormatOfText(const TXlsTextObject& t) {
  constexpr size_t kLayout = offsetof(TXlsTextObject, vertAlign);
  constexpr size_t kLayoutBytes = offsetof(TXlsTextObject, fontName) - kLayout;
  constexpr size_t kFont = offsetof(TXlsTextObject, fontSize);
  constexpr size_t kFontBytes = offsetof(TXlsTextObject, fontColor) + sizeof t.fontColor - kFont;
  static_assert(kLayoutBytes == 9 * sizeof(uint64_t) && kFontBytes == 2 * sizeof(uint64_t),
                "the record's formatting runs fill the format's first eleven words");
  const auto* record = reinterpret_cast<const unsigned char*>(&t);
  TXlsTextFormat f;
  std::memcpy(&f.Words[0], record + kLayout, kLayoutBytes);
  std::memcpy(&f.Words[9], record + kFont, kFontBytes);
  const uint32_t given = (t.fontName != nullptr) | (t.numberFormat != nullptr) << 1;
  f.Words[11] = static_cast<uint32_t>(t.wordWrap) | static_cast<uint64_t>(given) << 32;
  f.Words[12] = t.fontName ? platform::HeadOfHostText(t.fontName) : 0;
  f.Words[13] = t.numberFormat ? platform::HeadOfHostText(t.numberFormat) : 0;
  return f;
}

// Whether a record's string, whose head equals that of a stored one, is the stored one: a
// format equal to the stored one tells a null string and a short one apart already.
bool GoesOnAs(const char* s, const std::optional<std::string>& stored) {
  return !stored || stored->size() < sizeof(uint64_t) || platform::IsHostText(s, *stored);
}

// Whether a stored style was first given by a record with exactly this formatting.
bool IsFormatOf(const TXlsKeyedTextStyle& stored, const TXlsTextFormat& format,
                const TXlsTextObject& t) {
  return stored.Format == format && GoesOnAs(t.fontName, stored.Style.FontName) &&
         GoesOnAs(t.numberFormat, stored.Style.NumberFormat);
}

}  // namespace

size_t TXlsExporter::TTextStyleKey::Hash(const TXlsKeyedTextStyle& e) {
  return HashOfText(e.Key, TextOr(e.Style.FontName), TextOr(e.Style.NumberFormat));
}

// The words rotated apart and folded, then mixed by one multiplication, the top bits taken.
size_t TXlsExporter::RecentSlotOf(const TXlsTextFormat& f) {
  uint64_t h = 0;
  for (size_t i = 0; i < std::size(f.Words); ++i)
    h ^= std::rotl(f.Words[i], static_cast<int>(5 * i + 1));
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> (64 - kRecentStyleBits));
}

std::optional<uint32_t> TXlsExporter::TextStyleOf(const TXlsTextObject& text) {
  const TXlsTextFormat format = FormatOfText(text);
  uint32_t& recent = recentStyles_[RecentSlotOf(format)];
  if (recent != 0 && IsFormatOf(TextStyles[static_cast<int32_t>(recent - 1)], format, text))
    return recent - 1;
  // Another formatting, or the same one given with other bytes where only the low byte
  // counts: the fields as the layout reads them decide.
  const std::string_view fontName = text.fontName ? text.fontName : "";
  const std::string_view numberFormat = text.numberFormat ? text.numberFormat : "";
  constexpr size_t kMaxString = std::numeric_limits<uint32_t>::max();
  if (fontName.size() > kMaxString || numberFormat.size() > kMaxString) return std::nullopt;
  const TXlsTextKey key = KeyOfText(text);
  const size_t hash = HashOfText(key, fontName, numberFormat);
  int32_t id = TextStyles.Find(hash, [&](const TXlsKeyedTextStyle& stored) {
    return IsStyleOf(stored, key, fontName, numberFormat);
  });
  if (id < 0)
    id = TextStyles.Append(hash,
                           TXlsKeyedTextStyle{key, format, StyleOfText(text, fontName, numberFormat)});
  recent = static_cast<uint32_t>(id) + 1;
  return static_cast<uint32_t>(id);
}

int32_t TXlsExporter::AddText(const TXlsTextObject* text) {
  OpenFirstPage();
  if (CellOutsideFormat(text->column, text->row)) return XLS_INVALID_ARGUMENT;
  // Its end and whether a CR needs looking at later, in one pass.
  const platform::THostTextScan scan = text->text ? platform::ScanHostText(text->text)
                                                  : platform::THostTextScan();
  if (scan.Size > std::numeric_limits<uint32_t>::max()) return XLS_INVALID_ARGUMENT;
  const std::optional<uint32_t> style = TextStyleOf(*text);
  if (!style) return XLS_INVALID_ARGUMENT;
  const TkpaStoredText chars =
      text->text ? Worksheet->StoreText(std::string_view(text->text, scan.Size), scan.HoldsCr)
                 : TkpaStoredText();
  const TXlsRect64 pos = Place(text->x1, text->y1, text->x2, text->y2);
  // Filled in place, field by field: a text built aside and copied over is read back in
  // wide loads from its narrow stores, which stalls (bench/RESULTS.md, "Notes on the
  // processor").
  TXlsStoredText& stored = Texts.emplace_back();
  stored.Pos = pos;
  stored.Column = text->column;
  stored.Row = text->row;
  stored.Style = *style;
  stored.Chars = chars;
  return XLS_OK;
}

// The picture is not opened here; a file that fails to load is reported by FinalizeWorksheet.
int32_t TXlsExporter::AddImage(const TXlsImageObject* image) {
  OpenFirstPage();
  if (CellOutsideFormat(image->column, image->row)) return XLS_INVALID_ARGUMENT;
  TXlsStoredImage stored;
  stored.Record = *image;
  stored.Pos = Place(image->x1, image->y1, image->x2, image->y2);
  stored.Path = image->path ? image->path : "";
  // The host's pointer is dropped; Path holds the copy, empty for null.
  stored.Record.path = nullptr;
  Images.push_back(std::move(stored));
  return XLS_OK;
}

// Touches neither the grid nor the page count, so it may be called before or after objects are
// added.
void TXlsExporter::SetupPage(int32_t paperSize, int32_t scale, int32_t landscape) {
  TkpaXLSPageSetup& ps = Worksheet->PageSetup;
  ps.MarginLeft = ps.MarginRight = ps.MarginTop = ps.MarginBottom = 0;
  ps.MarginHeader = ps.MarginFooter = 0;
  ps.ScalePercent = scale;
  ps.PaperSize = static_cast<uint8_t>(paperSize);
  ps.Landscape = landscape != 0 ? 1 : 0;
}

int32_t TXlsExporter::FinalizeWorksheet() {
  // Lives only for this call, so the layout must not keep a reference to it.
  TWorksheetRanges ranges(*Worksheet);
  return LayOutWorksheet(*this, ranges);
}

}  // namespace sheetout
