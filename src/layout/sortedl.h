// An ordered set of integers: the column or row boundaries of a worksheet's grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sheetout {

// Boundaries are held in 64 bits: on a long report the page offsets pass 2^31 micrometres.
class TLongintList {
 public:
  // Inserts the value unless it is present; the list stays ascending.
  void Add(int64_t value);
  // Position of the value, or -1 when it is absent (exact matches only).
  int32_t IndexOf(int64_t value) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int64_t Items(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<int64_t>& Values() const { return items_; }

 private:
  std::vector<int64_t> items_;  // ascending, no two equal
};

}  // namespace sheetout
