#include "layout/xllookup.h"

#include <algorithm>

namespace sheetout {

TXlsObjectLookup::TXlsObjectLookup(const TChunkedList<TXlsStoredLine>& lines,
                                   const std::vector<TXlsStoredFill>& fills,
                                   const TXlsGrid& grid, int64_t pageOffset)
    : grid_(grid), pageOffset_(pageOffset) {
  for (size_t i = 0; i < fills.size(); ++i) {
    const TXlsRect64& p = fills[i].Pos;
    fills_.Add({{p.x1, p.y1}, {p.x2, p.y2}}, static_cast<int32_t>(i));
  }
  fills_.Build();
  size_t horizontal = 0;
  for (const TXlsStoredLine& line : lines) horizontal += line.Pos.y1 == line.Pos.y2;
  horizontal_.Reserve(horizontal);
  vertical_.Reserve(lines.size() - horizontal);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TXlsRect64& p = lines[i].Pos;
    const int32_t id = static_cast<int32_t>(i);
    if (p.y1 == p.y2)  // a line of zero length counts as horizontal
      horizontal_.Add(grid.Quantize(p.y1), p.x1, p.x2, id);
    else
      vertical_.Add(grid.Quantize(p.x1), p.y1, p.y2, id);
  }
  horizontal_.Build();
  vertical_.Build();
}

void TXlsObjectLookup::TLineGroups::Build() {
  // By boundary, then in order of arrival; ids number the arrival, so no stable sort (and
  // no buffer as large as the lines) is needed.
  std::sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
    return a.boundary != b.boundary ? a.boundary < b.boundary : a.id < b.id;
  });
  groups_.reserve(lines_.size());  // at most one per line; what stays unused costs nothing
  for (size_t begin = 0; begin < lines_.size();) {
    size_t end = begin + 1;
    while (end < lines_.size() && lines_[end].boundary == lines_[begin].boundary) ++end;
    Group group{lines_[begin].boundary, static_cast<uint32_t>(begin),
                static_cast<uint32_t>(end), -1};
    if (end - begin > kScanned) {
      TLastContainingIndex<1>& index = indexes_.emplace_back();
      for (size_t i = begin; i < end; ++i)
        index.Add({{lines_[i].lo}, {lines_[i].hi}}, lines_[i].id);
      index.Build();
      group.index = static_cast<int32_t>(indexes_.size() - 1);
    }
    groups_.push_back(group);
    begin = end;
  }
}

void TXlsObjectLookup::TLineGroups::Locate(int64_t boundary, TPlace& place) const {
  // Rows and columns are asked for in ascending order mostly: the next group first.
  size_t g = place.Group;
  if (!IsPlaceOf(g, boundary)) {
    if (IsPlaceOf(g + 1, boundary)) {
      ++g;
    } else {
      g = static_cast<size_t>(
          std::lower_bound(groups_.begin(), groups_.end(), boundary,
                           [](const Group& group, int64_t b) { return group.boundary < b; }) -
          groups_.begin());
    }
  }
  place.Group = g;
  place.Below = g == 0 ? INT64_MIN : groups_[g - 1].boundary;
  if (g == groups_.size()) {
    place.Above = INT64_MAX;
    place.Begin = place.End = 0;
    place.Index = -1;
  } else {
    place.Above = groups_[g].boundary;
    place.Begin = groups_[g].begin;
    place.End = groups_[g].end;
    place.Index = groups_[g].index;
  }
}

int32_t TXlsObjectLookup::TLineGroups::FindIndexed(int32_t index, int64_t from,
                                                   int64_t to) const {
  return indexes_[static_cast<size_t>(index)].FindLast({{from}, {to}});
}

int32_t TXlsObjectLookup::FindFill(int64_t left, int64_t top, int64_t right,
                                   int64_t bottom) const {
  // All four corners inside means both x and both y inside.
  return fills_.FindLast({{std::min(left, right), std::min(top, bottom)},
                          {std::max(left, right), std::max(top, bottom)}});
}

TXlsEdgeLines TXlsObjectLookup::FindEdgeLines(int64_t left, int64_t top, int64_t right,
                                              int64_t bottom) const {
  return FindEdgeLines({left, top, right, bottom},
                       {grid_.Quantize(left), grid_.Quantize(top), grid_.Quantize(right),
                        grid_.Quantize(bottom)});
}

}  // namespace sheetout
