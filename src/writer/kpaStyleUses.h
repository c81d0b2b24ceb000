// The styles as the ranges use them, numbered for one save.
//
// A cell's format depends only on its worksheet's style entry and on whether its range is
// merged (spans more than one cell), not on the range itself: the writers give every such
// style use its cell format once and ask the use for it, cell after cell.
#pragma once

#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"

namespace sheetout {

struct TkpaStyleUse {
  const TkpaXLSStyle* Style;
  bool Merged;
  int32_t XFIndex = 0;  // the cell format the writer gave the use
};

inline bool IsMergedRange(const TkpaXLSRange& range) {
  return range.Left != range.Right || range.Top != range.Bottom;
}

class TkpaStyleUses {
 public:
  // The uses of the next worksheet follow (worksheets in workbook order).
  void BeginSheet(const TkpaXLSWorksheet& sheet);
  // The use of a style entry of that worksheet, numbered in the order first met.
  int32_t Meet(const TkpaXLSStyleEntry& entry, bool merged) {
    // Every range meets its use, mostly one met before.
    if (!useOf_.empty()) {
      const std::vector<int32_t>& useOf = useOf_.back();
      const size_t slot = SlotOf(entry, merged);
      if (slot < useOf.size() && useOf[slot] >= 0) return useOf[slot];
    }
    return MeetFirst(entry, merged);
  }
  int32_t Meet(const TkpaXLSRange& range) { return Meet(*range.StyleEntry(), IsMergedRange(range)); }

  int32_t Count() const { return static_cast<int32_t>(uses_.size()); }
  TkpaStyleUse& operator[](int32_t use) { return uses_[static_cast<size_t>(use)]; }
  const TkpaStyleUse& operator[](int32_t use) const { return uses_[static_cast<size_t>(use)]; }

  // The cell formats of one worksheet's style uses, for its cell walk. Valid until the next
  // BeginSheet or Meet.
  class TSheet {
   public:
    // The cell format of a style entry of the worksheet in the given shape, which must have
    // been met; std::logic_error otherwise.
    int32_t XFIndexOf(const TkpaXLSStyleEntry& entry, bool merged) const {
      const size_t slot = SlotOf(entry, merged);
      if (slot >= slots_ || useOf_[slot] < 0) NotMet();
      return uses_[useOf_[slot]].XFIndex;
    }
    int32_t XFIndexOf(const TkpaXLSRange& range) const {
      return XFIndexOf(*range.StyleEntry(), IsMergedRange(range));
    }

   private:
    friend class TkpaStyleUses;
    TSheet(const int32_t* useOf, size_t slots, const TkpaStyleUse* uses)
        : useOf_(useOf), slots_(slots), uses_(uses) {}
    [[noreturn]] static void NotMet();
    const int32_t* useOf_;
    size_t slots_;
    const TkpaStyleUse* uses_;
  };
  // Worksheet sheet, by its position in the workbook; std::logic_error for one not begun.
  TSheet Sheet(int32_t sheet) const;
  int32_t XFIndexOf(int32_t sheet, const TkpaXLSRange& range) const {
    return Sheet(sheet).XFIndexOf(range);
  }

  void Clear();

 private:
  static size_t SlotOf(const TkpaXLSStyleEntry& entry, bool merged) {
    return 2 * static_cast<size_t>(entry.Id) + (merged ? 1 : 0);
  }
  int32_t MeetFirst(const TkpaXLSStyleEntry& entry, bool merged);

  std::vector<TkpaStyleUse> uses_;
  // Per worksheet, per style entry (2 * id, + 1 merged): its use, or -1.
  std::vector<std::vector<int32_t>> useOf_;
};

// Meets the use of every range of the workbook, worksheets in order and each worksheet's
// ranges in the writers' list order, after clearing uses.
void CollectStyleUses(const TkpaXLSWorkbook& workbook, TkpaStyleUses& uses);

}  // namespace sheetout
