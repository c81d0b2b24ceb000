#include "layout/xlexporter.h"

#include <cstring>
#include <limits>
#include <utility>

#include "model/kpaExcel.h"

namespace sheetout {
namespace {

uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v); }

}  // namespace

TXlsExporter::TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t resolution, bool cellMode)
    : Worksheet(worksheet), CellMode(cellMode) {
  Grid.Resolution = resolution;
}

TXlsExporter::~TXlsExporter() = default;

void TXlsExporter::NewPage() {
  if (++PageCount == 1) return;  // page 1 starts at offset 0 and records no break
  const int32_t n = Grid.Rows.Count() - 1;
  if (n == 0) return;  // nothing entered yet: the new page starts where the last one did
  // The new page starts in the row below everything laid out so far.
  Worksheet->AddPageBreak(n);
  PageBreakBoundaries.push_back(Grid.Rows.Last());
  PageOffset = Grid.Rows.Last() * Grid.Resolution;
}

TXlsRect64 TXlsExporter::Place(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const TXlsRect64 pos{x1, y1 + PageOffset, x2, y2 + PageOffset};
  Grid.AddRect(pos.y1, pos.x1, pos.y2, pos.x2);
  return pos;
}

int32_t TXlsExporter::AddLine(const TXlsLineObject* line) {
  OpenFirstPage();
  if (line->x1 != line->x2 && line->y1 != line->y2) return XLS_SLOPING_LINE;
  TXlsStoredLine stored{*line, {}};
  TXlsLineObject& r = stored.Record;
  if (r.y1 > r.y2) std::swap(r.y1, r.y2);
  if (r.x1 > r.x2) std::swap(r.x1, r.x2);
  stored.Pos = Place(r.x1, r.y1, r.x2, r.y2);
  Lines.push_back(stored);
  return XLS_OK;
}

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
      AddLine(&line);
    }
  }
  return XLS_OK;
}

bool TXlsExporter::CellOutsideFormat(int32_t column, int32_t row) const {
  return CellMode && (column < 0 || column >= kMaxColumns || row < 0 || row >= kMaxRows);
}

namespace {

size_t HashOfText(const TXlsTextObject& t, std::string_view fontName,
                  std::string_view numberFormat) {
  size_t h = std::hash<std::string_view>()(fontName);
  h = HashCombine(h, std::hash<std::string_view>()(numberFormat));
  h = HashCombine(h, (static_cast<size_t>(static_cast<uint32_t>(t.rotation)) << 32) |
                 static_cast<uint32_t>(t.fontSize));
  h = HashCombine(h, (static_cast<size_t>(t.fontColor) << 32) | t.fillColor);
  h = HashCombine(h, (static_cast<size_t>(t.fillBackColor) << 32) | LowByte(t.fillPattern));
  for (size_t i = 0; i < 4; ++i)
    h = HashCombine(h, (static_cast<size_t>(t.borderColor[i]) << 16) |
                   (static_cast<size_t>(LowByte(t.borderStyle[i])) << 8) |
                   LowByte(t.borderWeight[i]));
  return HashCombine(h, static_cast<size_t>(LowByte(t.vertAlign)) |
                    (static_cast<size_t>(LowByte(t.horzAlign)) << 8) |
                    (static_cast<size_t>(LowByte(t.fontCharset)) << 16) |
                    (static_cast<size_t>(t.bold != 0) << 24) |
                    (static_cast<size_t>(t.italic != 0) << 25) |
                    (static_cast<size_t>(t.underline != 0) << 26) |
                    (static_cast<size_t>(t.strikeOut != 0) << 27) |
                    (static_cast<size_t>(LowByte(t.wordWrap) != 0) << 28) |
                    (static_cast<size_t>(t.fontName != nullptr) << 29) |
                    (static_cast<size_t>(t.numberFormat != nullptr) << 30));
}

TXlsTextStyle StyleOfText(const TXlsTextObject& t) {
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
  if (t.fontName) s.FontName = t.fontName;
  if (t.numberFormat) s.NumberFormat = t.numberFormat;
  return s;
}

// The record's formatting equals the stored one, compared without copying its strings.
bool SameStyle(const TXlsTextStyle& s, const TXlsTextObject& t, std::string_view fontName,
               std::string_view numberFormat) {
  auto sameString = [](const std::optional<std::string>& a, const char* given,
                       std::string_view b) {
    return a.has_value() == (given != nullptr) && (!given || *a == b);
  };
  if (s.Rotation != t.rotation || s.FontSize != t.fontSize || s.FontColor != t.fontColor ||
      s.FillColor != t.fillColor || s.FillBackColor != t.fillBackColor ||
      s.VertAlign != LowByte(t.vertAlign) || s.HorzAlign != LowByte(t.horzAlign) ||
      s.FillPattern != LowByte(t.fillPattern) || s.FontCharset != LowByte(t.fontCharset) ||
      s.Bold != (t.bold != 0) || s.Italic != (t.italic != 0) ||
      s.Underline != (t.underline != 0) || s.StrikeOut != (t.strikeOut != 0) ||
      s.WordWrap != (LowByte(t.wordWrap) != 0))
    return false;
  for (size_t i = 0; i < 4; ++i)
    if (s.BorderColor[i] != t.borderColor[i] || s.BorderStyle[i] != LowByte(t.borderStyle[i]) ||
        s.BorderWeight[i] != LowByte(t.borderWeight[i]))
      return false;
  return sameString(s.FontName, t.fontName, fontName) &&
         sameString(s.NumberFormat, t.numberFormat, numberFormat);
}

}  // namespace

uint32_t TXlsExporter::TextStyleOf(const TXlsTextObject& text, std::string_view fontName,
                                   std::string_view numberFormat) {
  const size_t hash = HashOfText(text, fontName, numberFormat);
  const int32_t found = textStyleIndex_.Find(hash, [&](int32_t id) {
    return SameStyle(TextStyles[static_cast<size_t>(id)], text, fontName, numberFormat);
  });
  if (found >= 0) return static_cast<uint32_t>(found);
  const auto id = static_cast<uint32_t>(TextStyles.size());
  TextStyles.push_back(StyleOfText(text));
  textStyleIndex_.Insert(hash, static_cast<int32_t>(id));
  return id;
}

int32_t TXlsExporter::AddText(const TXlsTextObject* text) {
  OpenFirstPage();
  if (CellOutsideFormat(text->column, text->row)) return XLS_INVALID_ARGUMENT;
  constexpr size_t kMaxString = std::numeric_limits<uint32_t>::max();
  const std::string_view fontName = text->fontName ? text->fontName : "";
  const std::string_view numberFormat = text->numberFormat ? text->numberFormat : "";
  const size_t size = text->text ? std::strlen(text->text) : 0;
  if (fontName.size() > kMaxString || numberFormat.size() > kMaxString || size > kMaxString)
    return XLS_INVALID_ARGUMENT;
  TXlsStoredText stored;
  if (text->text) {
    stored.TextChars = "";  // given but empty is not absent
    if (size > 0) {
      char* chars = TextStrings.Allocate(size);
      std::memcpy(chars, text->text, size);
      stored.TextChars = chars;
    }
    stored.TextSize = static_cast<uint32_t>(size);
  }
  stored.Style = TextStyleOf(*text, fontName, numberFormat);
  stored.Pos = Place(text->x1, text->y1, text->x2, text->y2);
  stored.Column = text->column;
  stored.Row = text->row;
  Texts.push_back(std::move(stored));
  return XLS_OK;
}

int32_t TXlsExporter::AddImage(const TXlsImageObject* image) {
  OpenFirstPage();
  if (CellOutsideFormat(image->column, image->row)) return XLS_INVALID_ARGUMENT;
  TXlsStoredImage stored;
  stored.Record = *image;
  stored.Pos = Place(image->x1, image->y1, image->x2, image->y2);
  stored.Path = image->path ? image->path : "";
  stored.Record.path = nullptr;
  Images.push_back(std::move(stored));
  return XLS_OK;
}

void TXlsExporter::SetupPage(int32_t paperSize, int32_t scale, int32_t landscape) {
  TkpaXLSPageSetup& ps = Worksheet->PageSetup;
  ps.MarginLeft = ps.MarginRight = ps.MarginTop = ps.MarginBottom = 0;
  ps.MarginHeader = ps.MarginFooter = 0;
  ps.ScalePercent = scale;
  ps.PaperSize = static_cast<uint8_t>(paperSize);
  ps.Landscape = landscape != 0 ? 1 : 0;
}

}  // namespace sheetout
