#include "model/kpaBorderRuns.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace sheetout {

namespace {
void CheckLine(bool resolved, int32_t boundary, int32_t from) {
  if (resolved) throw std::logic_error("border line added after the runs were resolved");
  if (boundary < 0 || from < 0)
    throw std::invalid_argument("border line at a negative row or column");
}

// How many of a row's runs (sorted, disjoint) start at or left of column: the run that may
// hold it is the one before.
size_t RunsFromLeftOf(std::span<const TkpaBorderRun> runs, int32_t column) {
  return static_cast<size_t>(
      std::upper_bound(runs.begin(), runs.end(), column,
                       [](int32_t c, const TkpaBorderRun& run) { return c < run.Left; }) -
      runs.begin());
}

// Whether column lies in one of a row's wiped intervals (sorted, disjoint).
bool InWiped(const std::vector<std::pair<int32_t, int32_t>>& wiped, int32_t column) {
  auto w = std::lower_bound(wiped.begin(), wiped.end(), column,
                            [](const auto& x, int32_t c) { return x.second < c; });
  return w != wiped.end() && w->first <= column;
}
}  // namespace

void TkpaBorderRuns::AddHorizontal(int32_t row, TkpaXLSBorderEdge edge, int32_t left,
                                   int32_t right, const TkpaXLSBorder& border) {
  CheckLine(resolved_, row, left);
  if (left <= right) lines_.push_back({row, left, right, edge, border});
}

void TkpaBorderRuns::AddVertical(int32_t column, int32_t top, int32_t bottom,
                                 const TkpaXLSBorder& border) {
  CheckLine(resolved_, column, top);
  if (top <= bottom) lines_.push_back({column, top, bottom, beLeft, border});
}

namespace {
bool IsVertical(TkpaXLSBorderEdge edge) { return edge == beLeft; }
}  // namespace

// Every line becomes an item per row it draws on; the items of a row, in drawing order, cut
// it into runs.
void TkpaBorderRuns::Resolve() {
  resolved_ = true;
  size_t count = 0;
  int64_t rows = 0;
  for (const TLine& line : lines_) {
    const bool vertical = IsVertical(line.Edge);
    count += vertical ? static_cast<size_t>(line.To - line.From) + 1 : 1;
    rows = std::max<int64_t>(rows, int64_t{vertical ? line.To : line.Boundary} + 1);
  }
  // By row, then in drawing order. Lines come row after row, and the rows are about as many
  // as the items: counted out per row, the items fall into place in one pass. Rows far
  // beyond the items' count are sorted instead.
  std::vector<std::pair<uint32_t, int32_t>> items(count);  // (line, row)
  if (rows <= static_cast<int64_t>(count) * 4 + 4096 && count < UINT32_MAX) {
    std::vector<uint32_t> next(static_cast<size_t>(rows) + 1, 0);  // per row: its next item
    auto forEachItem = [&](auto&& f) {
      for (uint32_t i = 0; i < lines_.size(); ++i) {
        const TLine& line = lines_[i];
        if (IsVertical(line.Edge)) {
          for (int32_t r = line.From; r <= line.To; ++r) f(i, r);
        } else {
          f(i, line.Boundary);
        }
      }
    };
    forEachItem([&](uint32_t, int32_t r) { ++next[static_cast<size_t>(r) + 1]; });
    for (size_t r = 1; r < next.size(); ++r) next[r] += next[r - 1];
    forEachItem([&](uint32_t i, int32_t r) { items[next[static_cast<size_t>(r)]++] = {i, r}; });
  } else {
    size_t k = 0;
    for (uint32_t i = 0; i < lines_.size(); ++i) {
      const TLine& line = lines_[i];
      if (IsVertical(line.Edge)) {
        for (int32_t r = line.From; r <= line.To; ++r) items[k++] = {i, r};
      } else {
        items[k++] = {i, line.Boundary};
      }
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
  }
  // Mostly a run per item, and a start per row up to the last.
  runs_.reserve(items.size());
  rowStart_.reserve(static_cast<size_t>(rows) + 1);
  TRowShape shape;
  TLastStyles last;
  for (size_t begin = 0; begin < items.size();) {
    const int32_t row = items[begin].second;
    size_t end = begin;
    while (end < items.size() && items[end].second == row) ++end;
    rowStart_.resize(static_cast<size_t>(row) + 1, static_cast<uint32_t>(runs_.size()));
    ResolveRow(row, std::span(items).subspan(begin, end - begin), shape, last);
    begin = end;
  }
  rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
  std::vector<TLine>().swap(lines_);
  runs_.shrink_to_fit();
}

// A row cut like the row before takes over its pieces; only the keys are the row's own.
void TkpaBorderRuns::ResolveRow(int32_t row, std::span<const std::pair<uint32_t, int32_t>> items,
                                TRowShape& shape, TLastStyles& last) {
  const auto itemOf = [&](uint32_t line) {
    const TLine& l = lines_[line];
    const bool vertical = IsVertical(l.Edge);
    return TRowShape::TItem{vertical ? l.Boundary : l.From, vertical ? l.Boundary : l.To,
                            l.Edge, PackedBorder(l.Border)};
  };
  bool same = shape.Items.size() == items.size();
  for (size_t i = 0; same && i < items.size(); ++i) same = shape.Items[i] == itemOf(items[i].first);
  if (!same) {
    shape.Items.clear();
    for (const auto& [line, r] : items) shape.Items.push_back(itemOf(line));
    CutRow(shape, last);
  }
  const size_t rowFirst = runs_.size();
  for (const TRowShape::TPiece& piece : shape.Pieces) {
    const uint32_t firstIndex = items[piece.First].first;
    const TLine& first = lines_[firstIndex];
    const uint32_t offset =
        static_cast<uint32_t>(IsVertical(first.Edge) ? row - first.From : piece.Left - first.From);
    const uint64_t order = (static_cast<uint64_t>(firstIndex) << 32) | offset;
    if (runs_.size() > rowFirst) {
      TkpaBorderRun& run = runs_.back();
      if (run.Right + 1 == piece.Left && run.Style == piece.Style &&
          run.Key + static_cast<uint64_t>(run.Right - run.Left + 1) == order) {
        run.Right = piece.Right;
        continue;
      }
    }
    runs_.push_back({piece.Left, piece.Right, piece.Style, order});
  }
}

// The row's cells are cut at every item's ends; each piece takes, per edge, the border of the
// last item drawing it, and is first drawn by the first.
void TkpaBorderRuns::CutRow(TRowShape& shape, TLastStyles& last) {
  const std::vector<TRowShape::TItem>& items = shape.Items;
  std::vector<int32_t>& cuts = shape.Cuts;
  cuts.clear();
  for (const TRowShape::TItem& item : items) {
    cuts.push_back(item.Left);
    cuts.push_back(item.Right + 1);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  shape.Pieces.clear();
  const TkpaXLSBorders& none = styles_.Default()->Style.Borders;
  TLastStyles::TKey noneKey;
  for (size_t e = 0; e < noneKey.size(); ++e) noneKey[e] = PackedBorder(none.Edges[e]);
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const int32_t a = cuts[k], b = cuts[k + 1] - 1;
    TLastStyles::TKey key = noneKey;
    size_t first = items.size();
    for (size_t i = 0; i < items.size(); ++i) {  // in drawing order
      const TRowShape::TItem& item = items[i];
      if (item.Left > a || item.Right < b) continue;
      if (first == items.size()) first = i;
      key[item.Edge] = item.Border;
    }
    if (first == items.size()) continue;
    shape.Pieces.push_back({a, b, StyleOf(key, last), static_cast<uint32_t>(first)});
  }
}

const TkpaXLSStyleEntry* TkpaBorderRuns::StyleOf(const TLastStyles::TKey& key,
                                                 TLastStyles& last) {
  for (const TLastStyles::TItem& item : last.Items)
    if (item.Entry && item.Key == key) return item.Entry;
  TkpaXLSStyle style = styles_.Default()->Style;
  for (size_t e = 0; e < key.size(); ++e) style.Borders.Edges[e] = UnpackedBorder(key[e]);
  TLastStyles::TItem& item = last.Items[last.Next];
  last.Next = (last.Next + 1) % last.Items.size();
  item = {key, styles_.Intern(style)};
  return item.Entry;
}

std::span<const TkpaBorderRun> TkpaBorderRuns::RunsOfRow(int32_t row) {
  if (!resolved_) Resolve();
  if (row < 0 || static_cast<size_t>(row) + 1 >= rowStart_.size()) return {};
  const size_t begin = rowStart_[static_cast<size_t>(row)];
  const size_t end = rowStart_[static_cast<size_t>(row) + 1];
  return std::span(runs_).subspan(begin, end - begin);
}

int32_t TkpaBorderRuns::RowLimit() {
  if (!resolved_) Resolve();
  return rowStart_.empty() ? 0 : static_cast<int32_t>(rowStart_.size() - 1);
}

const TkpaBorderRun* TkpaBorderRuns::RunAt(int32_t column, int32_t row) {
  const std::span<const TkpaBorderRun> runs = RunsOfRow(row);
  const size_t from = RunsFromLeftOf(runs, column);
  if (from == 0) return nullptr;
  const TkpaBorderRun& run = runs[from - 1];
  return run.Right >= column ? &run : nullptr;
}

void TkpaBorderRuns::Wipe(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int32_t last = std::min(bottom, RowLimit() - 1);
  for (int32_t row = std::max(top, 0); row <= last; ++row) {
    const std::span<const TkpaBorderRun> runs = RunsOfRow(row);
    if (runs.empty() || runs.back().Right < left || runs.front().Left > right) continue;
    std::vector<std::pair<int32_t, int32_t>>& wiped = wiped_[row];
    // Sorted and disjoint: the new interval swallows those it touches.
    auto from = std::lower_bound(wiped.begin(), wiped.end(), left - 1,
                                 [](const auto& w, int32_t c) { return w.second < c; });
    auto to = from;
    int32_t l = left, r = right;
    while (to != wiped.end() && to->first <= right + 1) {
      l = std::min(l, to->first);
      r = std::max(r, to->second);
      ++to;
    }
    from = wiped.erase(from, to);
    wiped.insert(from, {l, r});
  }
}

TkpaBorderRuns::TUnwipedRow TkpaBorderRuns::UnwipedOfRow(int32_t row) const {
  const auto it = wiped_.find(row);
  if (it == wiped_.end()) return {nullptr, nullptr};
  return {it->second.data(), it->second.data() + it->second.size()};
}

const TkpaBorderRun* TkpaBorderRuns::TCellCursor::UnwipedRunAt(int32_t column, int32_t row) {
  if (row != row_) {
    row_ = row;
    rowRuns_ = runs_.RunsOfRow(row);
    run_ = 0;
    const auto it = runs_.wiped_.find(row);
    wiped_ = it == runs_.wiped_.end() ? nullptr : &it->second;
  }
  if (rowRuns_.empty()) return nullptr;
  if (rowRuns_[run_].Left > column) {  // left of the last look-up
    run_ = RunsFromLeftOf(rowRuns_, column);
    if (run_ == 0) return nullptr;
    --run_;
  }
  while (run_ + 1 < rowRuns_.size() && rowRuns_[run_ + 1].Left <= column) ++run_;
  const TkpaBorderRun& run = rowRuns_[run_];
  if (run.Right < column || (wiped_ && InWiped(*wiped_, column))) return nullptr;
  return &run;
}

bool TkpaBorderRuns::Wiped(int32_t column, int32_t row) const {
  if (wiped_.empty()) return false;
  const auto it = wiped_.find(row);
  return it != wiped_.end() && InWiped(it->second, column);
}

}  // namespace sheetout
