// The page exporter of one worksheet: collects the pages' objects and lays them out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/chunkedl.h"
#include "layout/xlgrid.h"
#include "sheetout.h"

namespace sheetout {

class TkpaXLSWorksheet;

// An object's corners in worksheet-absolute micrometres: the page offset is added to y.
// 64 bits, because a long report passes 2^31 micrometres.
struct TXlsRect64 {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The exporter's own copies of the host's records. The string pointers of a copied record
// are cleared; the owned strings beside it stand in for them.
struct TXlsStoredLine {
  TXlsLineObject Record;
  TXlsRect64 Pos;  // x1 <= x2, y1 <= y2, and x1 = x2 or y1 = y2
};

struct TXlsStoredFill {
  TXlsRectangleObject Record;
  TXlsRect64 Pos;  // as given, not reordered
};

struct TXlsStoredText {
  TXlsTextObject Record;
  TXlsRect64 Pos;  // as given, not reordered
  std::optional<std::string> FontName;      // absent where the host passed null
  std::optional<std::string> NumberFormat;
  std::optional<std::string> Text;          // absent reads as an empty text
};

struct TXlsStoredImage {
  TXlsImageObject Record;
  TXlsRect64 Pos;
  std::string Path;
};

class TXlsExporter {
 public:
  TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t resolution, bool cellMode);
  ~TXlsExporter();
  TXlsExporter(const TXlsExporter&) = delete;
  TXlsExporter& operator=(const TXlsExporter&) = delete;

  // The worksheet size of the file format; cell-mode texts and pictures must lie inside.
  static constexpr int32_t kMaxColumns = 256;
  static constexpr int32_t kMaxRows = 65536;

  void NewPage();
  int32_t AddLine(const TXlsLineObject* line);            // 0 or -4 (sloping line)
  int32_t AddRectangle(const TXlsRectangleObject* rect);  // 0
  // 0, or -7 in cell mode for a column or row outside the file format (nothing is stored).
  int32_t AddText(const TXlsTextObject* text);
  int32_t AddImage(const TXlsImageObject* image);
  void SetupPage(int32_t paperSize, int32_t scale, int32_t landscape);
  void SetDecimalSeparator(std::string_view value) { DecimalSeparator.assign(value); }
  void SetThousandSeparator(std::string_view value) { ThousandSeparator.assign(value); }
  int32_t FinalizeWorksheet();  // 0 or -5 (a picture failed to load)

  TChunkedList<TXlsStoredText> Texts;  // in order of arrival
  std::vector<TXlsStoredImage> Images;
  std::vector<TXlsStoredLine> Lines;    // also the frame edges of rectangles
  std::vector<TXlsStoredFill> Fills;    // rectangles with a fill pattern
  TkpaXLSWorksheet* Worksheet;          // not owned
  TXlsGrid Grid;
  int32_t PageCount = 0;
  int64_t PageOffset = 0;  // micrometres added to every y of the current page
  // The row boundary at which each recorded page break falls, in order of recording.
  std::vector<int64_t> PageBreakBoundaries;
  bool CellMode;
  std::string DecimalSeparator = ",";
  std::string ThousandSeparator = ".";

 private:
  void OpenFirstPage() {
    if (PageCount == 0) NewPage();
  }
  bool CellOutsideFormat(int32_t column, int32_t row) const;
  // The corners in worksheet-absolute coordinates, entered into the grid.
  TXlsRect64 Place(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
};

}  // namespace sheetout
