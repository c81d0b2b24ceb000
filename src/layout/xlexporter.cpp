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
  PageBreakBoundaries.push_back(Grid.Rows.Items(n));
  PageOffset = Grid.Rows.Items(n) * Grid.Resolution;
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

int32_t TXlsExporter::AddText(const TXlsTextObject* text) {
  OpenFirstPage();
  if (CellOutsideFormat(text->column, text->row)) return XLS_INVALID_ARGUMENT;
  TXlsStoredText stored;
  const char* const strings[3] = {text->fontName, text->numberFormat, text->text};
  size_t total = 0;
  for (uint8_t i = 0; i < 3; ++i) {
    if (!strings[i]) continue;
    const size_t size = std::strlen(strings[i]);
    if (size > std::numeric_limits<uint32_t>::max()) return XLS_INVALID_ARGUMENT;
    stored.Sizes[i] = static_cast<uint32_t>(size);
    stored.Present |= static_cast<uint8_t>(1u << i);
    total += size;
  }
  char* out = TextStrings.Allocate(total);
  stored.Strings = out;
  for (uint8_t i = 0; i < 3; ++i) {
    if (stored.Sizes[i] == 0) continue;
    std::memcpy(out, strings[i], stored.Sizes[i]);
    out += stored.Sizes[i];
  }

  stored.Pos = Place(text->x1, text->y1, text->x2, text->y2);
  stored.Column = text->column;
  stored.Row = text->row;
  stored.Rotation = text->rotation;
  stored.FontSize = text->fontSize;
  stored.FontColor = text->fontColor;
  stored.FillColor = text->fillColor;
  stored.FillBackColor = text->fillBackColor;
  for (size_t i = 0; i < 4; ++i) {
    stored.BorderColor[i] = text->borderColor[i];
    stored.BorderStyle[i] = LowByte(text->borderStyle[i]);
    stored.BorderWeight[i] = LowByte(text->borderWeight[i]);
  }
  stored.VertAlign = LowByte(text->vertAlign);
  stored.HorzAlign = LowByte(text->horzAlign);
  stored.FillPattern = LowByte(text->fillPattern);
  stored.FontCharset = LowByte(text->fontCharset);
  stored.Bold = text->bold != 0;
  stored.Italic = text->italic != 0;
  stored.Underline = text->underline != 0;
  stored.StrikeOut = text->strikeOut != 0;
  stored.WordWrap = LowByte(text->wordWrap) != 0;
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
