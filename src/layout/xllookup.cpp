/*
 * Indexes the stored fills and lines once, then answers for each text which fill contains it and
 * which lines lie on its edges. Fills are compared in raw micrometres; lines are first grouped by
 * quantised boundary, and only their extent along it is compared raw.
 */
#include "layout/xllookup.h"

#include <algorithm>

namespace sheetout {

TXlsObjectLookup::TXlsObjectLookup(const std::vector<TXlsStoredLine>& lines,
                                   const std::vector<TXlsStoredFill>& fills,
                                   const TXlsGrid& grid, int64_t pageOffset)
    : grid_(grid), pageOffset_(pageOffset) {
  for (size_t i = 0; i < fills.size(); ++i) {
    const TXlsRect64& p = fills[i].Pos;
    fills_.Add({{p.x1, p.y1}, {p.x2, p.y2}}, static_cast<int32_t>(i));
  }
  fills_.Build();
  // With resolution 100, a line at y 1040 and a text top at 960 share bucket 10, yet a line
  // starting at x 5 does not span a text starting at x 4.
  for (size_t i = 0; i < lines.size(); ++i) {
    const TXlsRect64& p = lines[i].Pos;
    const int32_t id = static_cast<int32_t>(i);
    if (p.y1 == p.y2)  // a line of zero length counts as horizontal
      horizontal_[grid.Quantize(p.y1)].Add({{p.x1}, {p.x2}}, id);
    else
      vertical_[grid.Quantize(p.x1)].Add({{p.y1}, {p.y2}}, id);
  }
  for (auto& [boundary, spans] : horizontal_) spans.Build();
  for (auto& [boundary, spans] : vertical_) spans.Build();
}

int32_t TXlsObjectLookup::FindFill(int64_t left, int64_t top, int64_t right,
                                   int64_t bottom) const {
  // All four corners inside means both x and both y inside.
  return fills_.FindLast({{std::min(left, right), std::min(top, bottom)},
                          {std::max(left, right), std::max(top, bottom)}});
}

// A boundary without lines has no bucket and gives -1.
int32_t TXlsObjectLookup::FindIn(const std::unordered_map<int64_t, Spans>& buckets,
                                 int64_t boundary, int64_t from, int64_t to) {
  auto it = buckets.find(boundary);
  return it == buckets.end() ? -1 : it->second.FindLast({{from}, {to}});
}

// The corners are not sorted here as in FindFill; LayOutText passes them normalised.
TXlsEdgeLines TXlsObjectLookup::FindEdgeLines(int64_t left, int64_t top, int64_t right,
                                              int64_t bottom) const {
  TXlsEdgeLines found;
  const int64_t qt = grid_.Quantize(top), qb = grid_.Quantize(bottom);
  const int64_t ql = grid_.Quantize(left), qr = grid_.Quantize(right);
  // A line at the top of the current page belongs to the page above.
  if (qt * grid_.Resolution != pageOffset_) found.Top = FindIn(horizontal_, qt, left, right);
  // A text whose top and bottom round to one boundary reports a line there as Top only.
  if (qb != qt) found.Bottom = FindIn(horizontal_, qb, left, right);
  found.Left = FindIn(vertical_, ql, top, bottom);
  if (qr != ql) found.Right = FindIn(vertical_, qr, top, bottom);
  return found;
}

}  // namespace sheetout
