#include "writer/kpaRowRanges.h"

#include <algorithm>

namespace sheetout {

TkpaRowRanges::TkpaRowRanges(const TkpaXLSWorksheet& worksheet) {
  byTop_.reserve(static_cast<size_t>(worksheet.RangeCount()));
  for (int32_t i = 0; i < worksheet.RangeCount(); ++i) byTop_.push_back(worksheet.Range(i));
  std::stable_sort(byTop_.begin(), byTop_.end(),
                   [](const TkpaXLSRange* a, const TkpaXLSRange* b) { return a->Top < b->Top; });
}

const std::vector<const TkpaXLSRange*>& TkpaRowRanges::RangesOfRow(int32_t row) {
  std::erase_if(active_, [row](const TkpaXLSRange* r) { return r->Bottom < row; });
  for (; next_ < byTop_.size() && byTop_[next_]->Top <= row; ++next_) {
    const TkpaXLSRange* r = byTop_[next_];
    if (r->Bottom < row) continue;  // lies wholly above the rows asked for
    auto at = std::lower_bound(active_.begin(), active_.end(), r->Left,
                               [](const TkpaXLSRange* a, int32_t left) { return a->Left < left; });
    active_.insert(at, r);
  }
  return active_;
}

}  // namespace sheetout
