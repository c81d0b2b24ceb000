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

// The worksheet's row index for a save: each range lets go of its writer entry once the
// writer has asked for the row below its last one, or at Finish (with the ranges that carry
// the border styles), so that the save's closing walk over all ranges is not needed. Rows
// must be asked one after the other.
class TkpaUnlinkingRowRanges final : public TkpaRowRangeSource {
 public:
  explicit TkpaUnlinkingRowRanges(const TkpaXLSWorksheet& worksheet) : worksheet_(worksheet) {}
  TkpaRowPieceList PiecesOfRow(int32_t row) override {
    for (const TkpaRowPiece& piece : previous_)
      if (!piece.BorderOnly && piece.Range->Bottom < row) Unlink(*piece.Range);
    previous_.swap(pieces_);
    worksheet_.PiecesOfRow(row, previous_);
    return previous_;
  }
  // Lets the ranges of the last row asked go; returns how many ranges were let go in all.
  size_t Finish() {
    for (const TkpaRowPiece& piece : previous_)
      if (!piece.BorderOnly) Unlink(*piece.Range);
    previous_.clear();
    for (const TkpaXLSRange& carrier : worksheet_.BorderStyleRanges())
      Unlink(const_cast<TkpaXLSRange&>(carrier));
    return unlinked_;
  }

 private:
  void Unlink(TkpaXLSRange& range) {
    range.WriterEntry = nullptr;
    ++unlinked_;
  }

  const TkpaXLSWorksheet& worksheet_;
  std::vector<TkpaRowPiece> previous_, pieces_;
  size_t unlinked_ = 0;
};

}  // namespace sheetout
