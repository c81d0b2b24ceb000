// An ordered set of integers: the column or row boundaries of a worksheet's grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/kpaInternTable.h"

namespace sheetout {

// Boundaries are held in 64 bits: on a long report the page offsets pass 2^31 micrometres.
//
// Reports enter boundaries mostly in ascending order, or among the newest ones: those go
// straight into their place. Any other new value is appended out of order, and the list is
// sorted when it is next read by position, so that entering n boundaries in any order costs
// n log n. Reading may sort the list: a list serves one thread at a time.
class TLongintList {
 public:
  // Inserts the value unless it is present.
  void Add(int64_t value);
  // Position of the value in ascending order, or -1 when it is absent (exact matches only).
  int32_t IndexOf(int64_t value) const;
  // The same, looking first at positions hint and hint + 1: values asked for in ascending
  // order cost a comparison or two instead of a search.
  int32_t IndexOfNear(int64_t value, int32_t hint) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The value at a position in ascending order.
  int64_t Items(int32_t index) const { return Values()[static_cast<size_t>(index)]; }
  // The greatest value, found without sorting; the list must not be empty.
  int64_t Last() const { return last_; }
  const std::vector<int64_t>& Values() const;

 private:
  static size_t HashOfValue(const int64_t& value) { return static_cast<size_t>(value); }
  using TValueSet = TkpaInternTable<int64_t, TkpaSelfKey<int64_t, HashOfValue>>;
  // Enters value unless present; false when it was.
  bool MarkPresent(int64_t value) const { return present_.Intern(value).second; }

  mutable std::vector<int64_t> items_;  // no two equal; ascending while sorted_
  mutable bool sorted_ = true;
  // The values entered so far while the list is not sorted, for the presence test of
  // values that arrive out of order; empty while it is sorted.
  mutable TValueSet present_;
  int64_t last_ = 0;
};

}  // namespace sheetout
