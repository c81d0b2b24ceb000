// Building page objects and driving one worksheet through the exported functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "exports/main.h"
#include "model/kpaExcel.h"
#include "sheetout.h"

namespace sheetout::layout_testing {

// Starts from a zeroed object, so the borders, fill, font name and number format a test leaves
// alone are zero or null. Only the pointer to the text goes in, so the string must live at least
// until the object is added.
inline TXlsTextObject Text(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           const char* text = "t") {
  TXlsTextObject t{};
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  t.vertAlign = 2;
  t.rotation = 0;
  t.fontSize = 10;
  t.text = text;
  return t;
}

// For cell mode, where column and row place the text; the area stays empty because it plays no
// part there.
inline TXlsTextObject CellText(int32_t column, int32_t row, const char* text) {
  TXlsTextObject t = Text(0, 0, 0, 0, text);
  t.column = column, t.row = row;
  return t;
}

inline TXlsLineObject Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style = 1,
                           int32_t weight = 2, uint32_t color = 0x0000FF) {
  // The values are matched by position, so their order must follow the fields of the struct.
  return TXlsLineObject{x1, y1, x2, y2, style, weight, color};
}

inline TXlsRectangleObject Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t frameStyle, int32_t fillPattern,
                                uint32_t fillColor = 0x00FF00) {
  // The frame colour differs from the defaults of the other builders, so a test can tell whose
  // border a cell has taken.
  TXlsRectangleObject r{};
  r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
  r.frameStyle = frameStyle, r.frameWeight = 1, r.frameColor = 0x123456;
  r.fillPattern = fillPattern, r.fillColor = fillColor, r.fillBackColor = 0xFFFFFF;
  return r;
}

inline TXlsImageObject Image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* path) {
  TXlsImageObject i{};
  i.x1 = x1, i.y1 = y1, i.x2 = x2, i.y2 = y2;
  i.frameStyle = 5, i.frameColor = 0x00FF00, i.frameWeight = 1;
  i.path = path;
  return i;
}

// One job with one worksheet being filled; closed at the end.
class Sheet {
 public:
  // The resolution is the grid step: at 100 a coordinate of 1000 falls on boundary 10. The name
  // "Report" is also what the file tests look for in the saved sheet and in the save error.
  explicit Sheet(int32_t resolution = 100, int32_t mode = XLS_MODE_LAYOUT)
      : job_(XlsJobOpen()) {
    XlsInitWorksheet(job_, "Report", 9, 100, 0, resolution, mode);
  }
  ~Sheet() { XlsJobClose(job_); }
  // A copy would close the same job a second time.
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  int32_t job() const { return job_; }
  int32_t Add(const TXlsTextObject& t) { return XlsAddTextObject(job_, &t); }
  int32_t Add(const TXlsLineObject& l) { return XlsAddLineObject(job_, &l); }
  int32_t Add(const TXlsRectangleObject& r) { return XlsAddRectangleObject(job_, &r); }
  int32_t Add(const TXlsImageObject& i) { return XlsAddImageObject(job_, &i); }
  int32_t NewPage() { return XlsNewPage(job_); }
  int32_t Finalize() { return XlsFinalizeWorksheet(job_); }

  // Points into the job's workbook, so the reference must not outlive this object.
  TkpaXLSWorksheet& ws() const { return *JobWorkbook(job_)->Sheet(0); }

  // The range that holds the cell, or null.
  const TkpaXLSRange* At(int32_t col, int32_t row) const {
    for (int32_t i = 0; i < ws().RangeCount(); ++i) {
      const TkpaXLSRange* r = ws().Range(i);
      if (CellInRect(col, row, {r->Left, r->Top, r->Right, r->Bottom})) return r;
    }
    return nullptr;
  }
  // The last range whose value is this text, or null.
  const TkpaXLSRange* WithText(const std::string& text) const {
    const TkpaXLSRange* found = nullptr;
    for (int32_t i = 0; i < ws().RangeCount(); ++i)
      if (ws().Range(i)->HasText() && ws().Range(i)->Text() == text) found = ws().Range(i);
    return found;
  }
  // The piece of its row that holds the cell: a range, or border-only cells; null for none.
  std::optional<TkpaRowPiece> PieceAt(int32_t col, int32_t row) const {
    std::vector<TkpaRowPiece> pieces;
    ws().PiecesOfRow(row, pieces);
    for (const TkpaRowPiece& p : pieces)
      if (p.Left <= col && col <= p.Right) return p;
    return std::nullopt;
  }
  bool BorderOnly(int32_t col, int32_t row) const {
    const std::optional<TkpaRowPiece> p = PieceAt(col, row);
    return p && p->BorderOnly;
  }
  // The line style on the edge of the cell, whether a range or a line's run holds it.
  uint8_t Border(int32_t col, int32_t row, TkpaXLSBorderEdge edge) const {
    const std::optional<TkpaRowPiece> p = PieceAt(col, row);
    return p ? p->Range->Style().Borders.Items(edge).LineStyle : 0;
  }

 private:
  int32_t job_;
};

}  // namespace sheetout::layout_testing
