// The layout of a finalized worksheet: the collected objects become column widths, row
// heights, cell ranges with borders, fills and values, and pictures.
#pragma once

#include <cstdint>

namespace sheetout {

class TXlsExporter;
class TkpaXLSRange;
class TkpaXLSWorksheet;

// Where the layout gets its cell ranges: the range with exactly this rectangle, or a new
// one after every range sharing a cell with it was removed.
class TXlsRangeSource {
 public:
  virtual ~TXlsRangeSource() = default;
  virtual TkpaXLSRange* GetRange(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // The worksheet that keeps the lines' borders as runs of cells (and gives its ranges), or
  // null: then every cell under a line gets a one-cell range of its own.
  virtual TkpaXLSWorksheet* BorderRuns() { return nullptr; }
};

// Lays the exporter's objects out into its worksheet, taking the ranges from the source.
// Passes: sizes, lines, fills (these three in layout mode only), texts, pictures. A layout
// whose grid passes kMaxSheetColumns or kMaxSheetRows gets its sizes only.
// Returns 0, or -5 when a picture could not be loaded (the rest is laid out all the same).
// The exporter's texts are released as they are laid out: it can be laid out only once.
int32_t LayOutWorksheet(TXlsExporter& exporter, TXlsRangeSource& ranges);

}  // namespace sheetout
