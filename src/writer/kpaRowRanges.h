// The ranges that cover each row of a worksheet, found by one sweep over the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"

namespace sheetout {

// Where the worksheet writer gets the ranges of a row from: the ranges with
// Top <= row <= Bottom, sorted by Left. Rows are asked in ascending order.
class TkpaRowRangeSource {
 public:
  virtual ~TkpaRowRangeSource() = default;
  virtual const std::vector<const TkpaXLSRange*>& RangesOfRow(int32_t row) = 0;
};

// Sorts the ranges by top row once; each row then adds the ranges that start on it and drops
// those that ended above it, keeping the active list ordered by Left. Since no two ranges
// share a cell, the order by Left is the same list that a scan of all ranges gives.
class TkpaRowRanges : public TkpaRowRangeSource {
 public:
  explicit TkpaRowRanges(const TkpaXLSWorksheet& worksheet);
  const std::vector<const TkpaXLSRange*>& RangesOfRow(int32_t row) override;

 private:
  struct Entry {  // the rectangle copied out, so the sweep does not chase pointers
    int32_t top, bottom, left;
    const TkpaXLSRange* range;
  };
  std::vector<Entry> byTop_;
  size_t next_ = 0;
  std::vector<Entry> active_;               // ordered by left
  std::vector<const TkpaXLSRange*> result_;  // the ranges of active_, same order
};

}  // namespace sheetout
