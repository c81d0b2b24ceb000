// What a text takes from the other objects around it: the fill of a rectangle that
// contains it and the lines that lie on its edges.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/xlexporter.h"
#include "layout/xlgrid.h"
#include "layout/xlindex.h"

namespace sheetout {

// Positions in the exporter's Lines, -1 where no line lies on the edge.
struct TXlsEdgeLines {
  int32_t Left = -1, Top = -1, Right = -1, Bottom = -1;
  bool operator==(const TXlsEdgeLines&) const = default;
};

// Built once per layout over the stored lines and fills; the lists must not change while
// it is used. Gives the same answers as scanning every fill (last to first) and every line
// (first to last, a later match replacing an earlier one).
class TXlsObjectLookup {
 public:
  TXlsObjectLookup(const std::vector<TXlsStoredLine>& lines,
                   const std::vector<TXlsStoredFill>& fills, const TXlsGrid& grid,
                   int64_t pageOffset);

  // Position in Fills of the last rectangle that contains all four corners of the text's
  // rectangle (edges included), or -1.
  int32_t FindFill(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

  // The last line on each edge of the text's rectangle, compared on the grid: a horizontal
  // line on the top boundary that spans the text is its top line, unless the text starts at
  // the top of the current page; on the bottom boundary (if that differs from the top) its
  // bottom line; vertical lines spanning the text's height likewise for left and right.
  TXlsEdgeLines FindEdgeLines(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

 private:
  using Spans = TLastContainingIndex<1>;
  static int32_t FindIn(const std::unordered_map<int64_t, Spans>& buckets, int64_t boundary,
                        int64_t from, int64_t to);

  const TXlsGrid& grid_;
  int64_t pageOffset_;
  TLastContainingIndex<2> fills_;
  std::unordered_map<int64_t, Spans> horizontal_;  // by the boundary of y, spans of x
  std::unordered_map<int64_t, Spans> vertical_;    // by the boundary of x, spans of y
};

}  // namespace sheetout
