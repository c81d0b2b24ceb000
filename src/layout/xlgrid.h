// The boundary grid: every object edge, quantised by the resolution, becomes a column or
// row boundary; columns and rows are the intervals between neighbouring boundaries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/sortedl.h"

namespace sheetout {

class TkpaXLSWorksheet;

class TXlsGrid {
 public:
  TXlsGrid();  // both lists start with the boundary 0

  TLongintList Columns;  // grid units
  TLongintList Rows;
  int32_t Resolution = 1;  // micrometres per grid unit, at least 1

  // v / Resolution rounded to the nearest integer, halves to even.
  int64_t Quantize(int64_t v) const;
  // Enters the edges of an object (worksheet-absolute micrometres).
  void AddRect(int64_t top, int64_t left, int64_t bottom, int64_t right);
  // Enters the rows only.
  void AddRows(int64_t top, int64_t bottom);
  // Index of the column (row) that starts at x (y), or -1 when no edge fell there.
  int32_t ColumnIndex(int64_t x) const { return Columns.IndexOf(Quantize(x)); }
  int32_t RowIndex(int64_t y) const { return Rows.IndexOf(Quantize(y)); }
  // Adds boundaries inside every column wider and every row taller than the file format
  // holds (255 characters, 409.5 points), splitting each into equal parts that it holds, so
  // that the page keeps its size. Runs before the layout looks anything up.
  void SplitOversized();
  // Gives every column and row between the first and the last boundary its size.
  void ApplyToWorksheet(TkpaXLSWorksheet& worksheet) const;

  // One of 2^bits slots for an edge value, spread by a multiplicative hash: where memos
  // of edges keep them.
  static size_t SlotOfEdge(int64_t v, int bits) {
    return static_cast<size_t>((static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  }

  // The model lengths, in inches, of a column and a row d micrometres long.
  static double ColumnInches(int64_t d);
  static double RowInches(int64_t d);

 private:
  // Edges entered before, before quantising, each in a slot chosen by its value. Objects on
  // one row share its top and bottom, and a table's columns repeat the same few edges: an
  // edge found here is in the list already (lists only grow), so it is neither quantised
  // nor looked up again. Valid for the resolution they were entered at.
  struct TKnownEdges {
    static constexpr int kSlotBits = 6;
    static constexpr int64_t kNone = INT64_MIN;  // no object edge lies there
    int64_t At[1 << kSlotBits];
    int32_t Resolution = 0;  // none remembered
    TKnownEdges() { Forget(); }
    void Forget() {
      for (int64_t& a : At) a = kNone;
    }
    bool Knows(int64_t v, int32_t resolution) const {
      return Resolution == resolution && At[SlotOfEdge(v, kSlotBits)] == v;
    }
  };
  void AddEdge(TLongintList& list, TKnownEdges& known, int64_t v);
  void AddEdges(TLongintList& list, TKnownEdges& known, int64_t low, int64_t high);

  TKnownEdges knownColumns_, knownRows_;
  mutable int64_t reciprocalOf_ = 0;  // the resolution reciprocal_ serves
  mutable uint64_t reciprocal_ = 0;
};

}  // namespace sheetout
