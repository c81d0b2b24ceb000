// The borders that lines draw on a worksheet's cells, kept as runs of cells per row instead
// of a range per cell.
//
// A laid-out report draws a line under every row of its tables: one range per cell under a
// line cost more than the texts themselves. Here a line is one entry; once every line is in,
// each row's lines resolve into runs of cells that share a style. The worksheet treats a run
// cell as a one-cell range that is not there yet: a one-cell range asked for on it starts
// from its style and takes its place in the range list, and a range that covers it wipes it
// out for good, as a range would have removed the one-cell range.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/kpaStyle.h"

namespace sheetout {

// Cells of one row with the same style, first drawn by one line: the cell at Left was the
// Key-th cell that the lines drew, the cells after it Key + 1, and so on. Keys order the
// cells as one range per cell would have been listed.
struct TkpaBorderRun {
  int32_t Left, Right;  // columns, inclusive
  const TkpaXLSStyleEntry* Style;
  uint64_t Key;
};

class TkpaBorderRuns {
 public:
  explicit TkpaBorderRuns(TkpaXLSStylePool& styles) : styles_(styles) {}
  TkpaBorderRuns(const TkpaBorderRuns&) = delete;
  TkpaBorderRuns& operator=(const TkpaBorderRuns&) = delete;

  // Lines in drawing order, a later one replacing an earlier one's border on the same edge of
  // a cell. A horizontal line gives the top or bottom edge of row's cells left..right; a
  // vertical one the left edge of column's cells top..bottom. Throws std::logic_error once
  // the runs were resolved, std::invalid_argument for a negative row or column.
  void AddHorizontal(int32_t row, TkpaXLSBorderEdge edge, int32_t left, int32_t right,
                     const TkpaXLSBorder& border);
  void AddVertical(int32_t column, int32_t top, int32_t bottom, const TkpaXLSBorder& border);

  bool Empty() const { return lines_.empty() && runs_.empty(); }

  // The runs of one row, sorted by column and disjoint; resolves the lines on first use.
  std::span<const TkpaBorderRun> RunsOfRow(int32_t row);
  // The rows that hold runs lie in 0 .. RowLimit() - 1.
  int32_t RowLimit();
  // The run holding the cell, or null.
  const TkpaBorderRun* RunAt(int32_t column, int32_t row);

  // Cells that a range covered: their borders are gone even when that range goes.
  void Wipe(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool Wiped(int32_t column, int32_t row) const;

  // The cells of one row that nothing wiped, for a walk from left to right along the row.
  class TUnwipedRow {
   public:
    // f(a, b) for the columns of left..right not wiped, as disjoint intervals in column
    // order; left lies at or after the left of the call before.
    template <class F>
    void ForEach(int32_t left, int32_t right, F&& f);

   private:
    friend class TkpaBorderRuns;
    using TInterval = std::pair<int32_t, int32_t>;
    TUnwipedRow(const TInterval* next, const TInterval* end) : next_(next), end_(end) {}
    const TInterval* next_;  // the first wiped interval that may still reach a call's cells
    const TInterval* end_;
  };
  TUnwipedRow UnwipedOfRow(int32_t row) const;

  // RunAt and Wiped for cells asked for mostly row by row and left to right within a row,
  // as a range list made row by row holds them: each row's runs and wiped intervals are
  // looked up once, then walked. Valid while the runs and the wiped cells stay as they are.
  class TCellCursor {
   public:
    explicit TCellCursor(TkpaBorderRuns& runs) : runs_(runs) {}
    // The run holding the cell when nothing wiped it, or null.
    const TkpaBorderRun* UnwipedRunAt(int32_t column, int32_t row);

   private:
    TkpaBorderRuns& runs_;
    int64_t row_ = INT64_MIN;  // the row of the lists below
    std::span<const TkpaBorderRun> rowRuns_;
    size_t run_ = 0;  // where the last look-up ended in rowRuns_
    const std::vector<std::pair<int32_t, int32_t>>* wiped_ = nullptr;  // the row's, or null
  };

 private:
  struct TLine {
    int32_t Boundary, From, To;  // row and columns, or column and rows; inclusive
    TkpaXLSBorderEdge Edge;
    TkpaXLSBorder Border;
  };
  // The styles that the last pieces resolved got: the pieces of a report's rows take turns
  // among a few borders (a frame's edge, a line under the row), which are then looked up
  // in the pool once.
  struct TLastStyles {
    using TKey = std::array<uint64_t, 6>;  // the borders, an edge a word
    struct TItem {
      TKey Key;
      const TkpaXLSStyleEntry* Entry = nullptr;
    };
    std::array<TItem, 4> Items;
    size_t Next = 0;  // the one to replace
  };
  // The style of the default style with the borders of the key.
  const TkpaXLSStyleEntry* StyleOf(const TLastStyles::TKey& key, TLastStyles& last);
  // The pieces that a row's lines cut it into, kept for the next row: the rows of a table
  // are drawn by lines of the same columns, edges and borders (a frame's sides, a line under
  // every row), and cut alike.
  struct TRowShape {
    struct TItem {  // one line on the row
      int32_t Left, Right;
      TkpaXLSBorderEdge Edge;
      uint64_t Border;  // PackedBorder
      bool operator==(const TItem&) const = default;
    };
    struct TPiece {
      int32_t Left, Right;
      const TkpaXLSStyleEntry* Style;
      uint32_t First;  // the first of the row's items that draws it
    };
    std::vector<TItem> Items;
    std::vector<TPiece> Pieces;
    std::vector<int32_t> Cuts;  // room for the cutting
  };
  void Resolve();
  // items: (line, row) of one row in drawing order; shape: the previous row's.
  void ResolveRow(int32_t row, std::span<const std::pair<uint32_t, int32_t>> items,
                  TRowShape& shape, TLastStyles& last);
  void CutRow(TRowShape& shape, TLastStyles& last);

  TkpaXLSStylePool& styles_;
  std::vector<TLine> lines_;  // until resolved, in drawing order
  bool resolved_ = false;
  std::vector<TkpaBorderRun> runs_;  // by row, then column
  std::vector<uint32_t> rowStart_;   // per row: its first run in runs_; one more at the end
  std::unordered_map<int32_t, std::vector<std::pair<int32_t, int32_t>>> wiped_;  // per row
};

template <class F>
void TkpaBorderRuns::TUnwipedRow::ForEach(int32_t left, int32_t right, F&& f) {
  // Wiped intervals are few and kept sorted and disjoint; those ending before left are done
  // with for this call and every later one.
  while (next_ != end_ && next_->second < left) ++next_;
  int64_t from = left;
  for (const TInterval* w = next_; w != end_ && w->first <= right; ++w) {
    if (w->first > from) f(static_cast<int32_t>(from), w->first - 1);
    from = int64_t{w->second} + 1;
    if (from > right) return;
  }
  if (from <= right) f(static_cast<int32_t>(from), right);
}

}  // namespace sheetout
