#include "layout/sortedl.h"

#include <algorithm>

namespace sheetout {

void TLongintList::Add(int64_t value) {
  if (items_.empty() || last_ < value) {  // ascending: appended
    if (!sorted_) MarkPresent(value);
    items_.push_back(value);
    last_ = value;
    return;
  }
  if (value == last_) return;
  if (sorted_) {
    // A value among the newest boundaries (the other edges of the objects on the current
    // row) goes into its place; an older one is looked up in the sorted list.
    constexpr size_t kRecent = 8;
    const auto from = items_.size() > kRecent ? items_.end() - kRecent : items_.begin();
    const auto it = *from <= value ? std::lower_bound(from, items_.end(), value)
                                   : std::lower_bound(items_.begin(), from, value);
    if (*it == value) return;
    if (it >= from) {
      items_.insert(it, value);
      return;
    }
    // From now on until the next sort, presence is told by a hash set of all values.
    for (int64_t v : items_) MarkPresent(v);
  }
  if (!MarkPresent(value)) return;
  items_.push_back(value);  // out of order: sorted when next read by position
  sorted_ = false;
}

const std::vector<int64_t>& TLongintList::Values() const {
  if (!sorted_) {
    std::sort(items_.begin(), items_.end());
    sorted_ = true;
    present_.Clear();
  }
  return items_;
}

int32_t TLongintList::IndexOf(int64_t value) const {
  const std::vector<int64_t>& items = Values();
  auto it = std::lower_bound(items.begin(), items.end(), value);
  if (it == items.end() || *it != value) return -1;
  return static_cast<int32_t>(it - items.begin());
}

int32_t TLongintList::IndexOfNear(int64_t value, int32_t hint) const {
  const std::vector<int64_t>& items = Values();
  if (hint >= 0) {
    const auto h = static_cast<size_t>(hint);
    if (h < items.size() && items[h] == value) return hint;
    if (h + 1 < items.size() && items[h + 1] == value) return hint + 1;
  }
  return IndexOf(value);
}

}  // namespace sheetout
