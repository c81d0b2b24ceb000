#include "layout/sortedl.h"

#include <algorithm>

namespace sheetout {

void TLongintList::Add(int64_t value) {
  // Boundaries mostly arrive in ascending order (pages stack downwards): append fast.
  if (items_.empty() || items_.back() < value) {
    items_.push_back(value);
    return;
  }
  // Otherwise the value mostly lies among the newest boundaries (the other edges of the
  // objects on the current row): look there before searching the whole list.
  constexpr size_t kRecent = 8;
  auto from = items_.size() > kRecent ? items_.end() - kRecent : items_.begin();
  auto it = *from <= value ? std::lower_bound(from, items_.end(), value)
                           : std::lower_bound(items_.begin(), from, value);
  if (*it != value) items_.insert(it, value);
}

int32_t TLongintList::IndexOf(int64_t value) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), value);
  if (it == items_.end() || *it != value) return -1;
  return static_cast<int32_t>(it - items_.begin());
}

}  // namespace sheetout
