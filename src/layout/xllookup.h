// What a text takes from the other objects around it: the fill of a rectangle that
// contains it and the lines that lie on its edges.
#pragma once

#include <cstdint>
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
  TXlsObjectLookup(const TChunkedList<TXlsStoredLine>& lines,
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
  // The same for a rectangle whose corners the caller has quantised already (onGrid).
  TXlsEdgeLines FindEdgeLines(const TXlsRect64& pos, const TXlsRect64& onGrid) const;

 private:
  // The lines of one direction grouped by their quantised boundary, each group in order of
  // arrival. A small group is scanned from its last line; a large one is searched through
  // an index, so that no query costs more than a logarithm of the lines.
  class TLineGroups {
   public:
    void Reserve(size_t lines) { lines_.reserve(lines); }
    void Add(int64_t boundary, int64_t lo, int64_t hi, int32_t id) {
      lines_.push_back({boundary, lo, hi, id});
    }
    void Build();
    // Where the last query of one edge found its boundary: between the groups at Below and
    // at Above (Below < boundary <= Above), Above's lines being [Begin, End) in lines_ or
    // searched through indexes_[Index]. Texts come row after row and ask each edge for the
    // same boundary, or for others between the same two groups, over and over: those
    // queries cost no search and no call.
    struct TPlace {
      int64_t Below = INT64_MAX, Above = INT64_MIN;  // none yet: the first query searches
      uint32_t Begin = 0, End = 0;
      int32_t Index = -1;
      size_t Group = 0;  // Above's position in the groups, where the next search starts
    };
    // The last line on the boundary whose span contains [from, to], or -1; place as the
    // last query of the same edge left it, updated.
    int32_t FindLast(int64_t boundary, int64_t from, int64_t to, TPlace& place) const {
      if (boundary <= place.Below || boundary > place.Above) Locate(boundary, place);
      if (boundary != place.Above) return -1;  // no line lies on it
      if (place.Index >= 0) return FindIndexed(place.Index, from, to);
      for (uint32_t i = place.End; i-- > place.Begin;)
        if (lines_[i].lo <= from && to <= lines_[i].hi) return lines_[i].id;
      return -1;
    }

   private:
    static constexpr size_t kScanned = 8;  // groups up to this size are scanned
    struct Line {
      int64_t boundary, lo, hi;
      int32_t id;
    };
    struct Group {
      int64_t boundary;
      uint32_t begin, end;  // in lines_
      int32_t index;        // in indexes_, or -1 for a scanned group
    };
    std::vector<Line> lines_;  // by boundary, then in order of arrival
    std::vector<Group> groups_;  // by boundary
    std::vector<TLastContainingIndex<1>> indexes_;

    void Locate(int64_t boundary, TPlace& place) const;
    int32_t FindIndexed(int32_t index, int64_t from, int64_t to) const;

    // Whether the groups before i lie below the boundary and those from i on not.
    bool IsPlaceOf(size_t i, int64_t boundary) const {
      return i <= groups_.size() && (i == groups_.size() || boundary <= groups_[i].boundary) &&
             (i == 0 || groups_[i - 1].boundary < boundary);
    }
  };

  const TXlsGrid& grid_;
  int64_t pageOffset_;
  TLastContainingIndex<2> fills_;
  TLineGroups horizontal_;  // by the boundary of y, spans of x
  TLineGroups vertical_;    // by the boundary of x, spans of y
  // Per edge (left, top, right, bottom), where its last query's boundary lay among the
  // groups. A look-up serves one layout.
  mutable TLineGroups::TPlace places_[4];
};

// Inline: the layout asks it for every text, and most of its searches end at once.
inline TXlsEdgeLines TXlsObjectLookup::FindEdgeLines(const TXlsRect64& pos,
                                                     const TXlsRect64& onGrid) const {
  TXlsEdgeLines found;
  const int64_t ql = onGrid.x1, qt = onGrid.y1, qr = onGrid.x2, qb = onGrid.y2;
  // A line at the top of the current page belongs to the page above.
  if (qt * grid_.Resolution != pageOffset_)
    found.Top = horizontal_.FindLast(qt, pos.x1, pos.x2, places_[1]);
  if (qb != qt) found.Bottom = horizontal_.FindLast(qb, pos.x1, pos.x2, places_[3]);
  found.Left = vertical_.FindLast(ql, pos.y1, pos.y2, places_[0]);
  if (qr != ql) found.Right = vertical_.FindLast(qr, pos.y1, pos.y2, places_[2]);
  return found;
}

}  // namespace sheetout
