/*
 * Finds the ranges covering a row by moving one cursor down a list ordered by top row; it never
 * moves back, so asking for a smaller row later can miss ranges already dropped.
 */
#include "writer/kpaRowRanges.h"

#include <algorithm>

namespace sheetout {

TkpaRowRanges::TkpaRowRanges(const TkpaXLSWorksheet& worksheet) {
  byTop_.reserve(static_cast<size_t>(worksheet.RangeCount()));
  for (int32_t i = 0; i < worksheet.RangeCount(); ++i) {
    const TkpaXLSRange* r = worksheet.Range(i);
    byTop_.push_back({r->Top, r->Bottom, r->Left, r});
  }
  const auto byTop = [](const Entry& a, const Entry& b) { return a.top < b.top; };
  // A report made top-down is in order already: no sort buffer as large as the list.
  if (!std::is_sorted(byTop_.begin(), byTop_.end(), byTop))
    std::stable_sort(byTop_.begin(), byTop_.end(), byTop);
}

const std::vector<const TkpaXLSRange*>& TkpaRowRanges::RangesOfRow(int32_t row) {
  const size_t before = active_.size();
  std::erase_if(active_, [row](const Entry& e) { return e.bottom < row; });
  bool changed = active_.size() != before;
  // Testing top <= row, not equality, also picks up ranges that start in rows the caller skipped.
  for (; next_ < byTop_.size() && byTop_[next_].top <= row; ++next_) {
    const Entry& e = byTop_[next_];
    if (e.bottom < row) continue;  // lies wholly above the rows asked for
    // With lefts 0 and 5 active, a range at left 3 goes in at position 1.
    auto at = std::lower_bound(active_.begin(), active_.end(), e.left,
                               [](const Entry& a, int32_t left) { return a.left < left; });
    active_.insert(at, e);
    changed = true;
  }
  // Callers get a reference to this one list, so a later call may overwrite what they hold.
  if (changed) {
    result_.clear();
    for (const Entry& e : active_) result_.push_back(e.range);
  }
  return result_;
}

}  // namespace sheetout
