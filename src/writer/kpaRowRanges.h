// The cells of each row of a worksheet, as the worksheet writer reads them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/kpaExcel.h"

namespace sheetout {

// A row's ranges and border-only cells in column order.
using TkpaRowPieceList = std::span<const TkpaRowPiece>;

// Where the worksheet writer gets the cells of a row from. Rows are asked in ascending
// order; a list stays valid until the next row is asked.
class TkpaRowRangeSource {
 public:
  virtual ~TkpaRowRangeSource() = default;
  virtual TkpaRowPieceList PiecesOfRow(int32_t row) = 0;
};

// The worksheet's own row index: since no two ranges share a cell, its per-row lists ordered
// by left column are the lists that a scan of all ranges gives, without sorting.
class TkpaWorksheetRowRanges final : public TkpaRowRangeSource {
 public:
  explicit TkpaWorksheetRowRanges(const TkpaXLSWorksheet& worksheet) : worksheet_(worksheet) {}
  TkpaRowPieceList PiecesOfRow(int32_t row) override {
    worksheet_.PiecesOfRow(row, pieces_);
    return pieces_;
  }

 private:
  const TkpaXLSWorksheet& worksheet_;
  std::vector<TkpaRowPiece> pieces_;
};

}  // namespace sheetout
