// The ranges that cover each row of a worksheet, as the worksheet writer reads them.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "model/kpaExcel.h"

namespace sheetout {

// The ranges with Top <= row <= Bottom as (left column, range), sorted by left column.
using TkpaRowRangeList = std::span<const std::pair<int32_t, TkpaXLSRange*>>;

// Where the worksheet writer gets the ranges of a row from. Rows are asked in ascending
// order; a list stays valid until the next row is asked.
class TkpaRowRangeSource {
 public:
  virtual ~TkpaRowRangeSource() = default;
  virtual TkpaRowRangeList RangesOfRow(int32_t row) = 0;
};

// The worksheet's own row index: since no two ranges share a cell, its per-row lists ordered
// by left column are the lists that a scan of all ranges gives, without copying or sorting.
class TkpaWorksheetRowRanges final : public TkpaRowRangeSource {
 public:
  explicit TkpaWorksheetRowRanges(const TkpaXLSWorksheet& worksheet) : worksheet_(worksheet) {}
  TkpaRowRangeList RangesOfRow(int32_t row) override { return worksheet_.RangesOfRow(row); }

 private:
  const TkpaXLSWorksheet& worksheet_;
};

// The worksheet's row index for a save: each range lets go of its writer entry once the
// writer has asked for the row below its last one, or at Finish, so that the save's
// closing walk over all ranges is not needed. Rows must be asked one after the other.
class TkpaUnlinkingRowRanges final : public TkpaRowRangeSource {
 public:
  explicit TkpaUnlinkingRowRanges(const TkpaXLSWorksheet& worksheet) : worksheet_(worksheet) {}
  TkpaRowRangeList RangesOfRow(int32_t row) override {
    for (const auto& [left, range] : previous_)
      if (range->Bottom < row) Unlink(*range);
    previous_ = worksheet_.RangesOfRow(row);
    return previous_;
  }
  // Lets the ranges of the last row asked go; returns how many ranges were let go in all.
  size_t Finish() {
    for (const auto& [left, range] : previous_) Unlink(*range);
    previous_ = {};
    return unlinked_;
  }

 private:
  void Unlink(TkpaXLSRange& range) {
    range.WriterEntry = nullptr;
    ++unlinked_;
  }

  const TkpaXLSWorksheet& worksheet_;
  TkpaRowRangeList previous_;
  size_t unlinked_ = 0;
};

}  // namespace sheetout
