#include "writer/kpaStyleUses.h"

#include <stdexcept>

namespace sheetout {

void TkpaStyleUses::BeginSheet(const TkpaXLSWorksheet& sheet) {
  useOf_.emplace_back(2 * static_cast<size_t>(sheet.Styles.Count()), -1);
}

int32_t TkpaStyleUses::MeetFirst(const TkpaXLSStyleEntry& entry, bool merged) {
  if (useOf_.empty()) throw std::logic_error("style met before its worksheet");
  std::vector<int32_t>& useOf = useOf_.back();
  const size_t slot = SlotOf(entry, merged);
  if (slot >= useOf.size()) useOf.resize(slot + 2, -1);  // a style made after BeginSheet
  int32_t& use = useOf[slot];
  if (use < 0) {
    use = Count();
    uses_.push_back({&entry.Style, merged});
  }
  return use;
}

TkpaStyleUses::TSheet TkpaStyleUses::Sheet(int32_t sheet) const {
  if (sheet < 0 || static_cast<size_t>(sheet) >= useOf_.size())
    throw std::logic_error("cell formats asked for a worksheet that was not collected");
  const std::vector<int32_t>& useOf = useOf_[static_cast<size_t>(sheet)];
  return TSheet(useOf.data(), useOf.size(), uses_.data());
}

void TkpaStyleUses::TSheet::NotMet() {
  throw std::logic_error("cell format asked for a style that was not collected");
}

void CollectStyleUses(const TkpaXLSWorkbook& workbook, TkpaStyleUses& uses) {
  uses.Clear();
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    const TkpaXLSWorksheet& sheet = *workbook.Sheet(s);
    uses.BeginSheet(sheet);
    sheet.ForEachWriterRange([&](const TkpaXLSRange& range) { uses.Meet(range); });
  }
}

void TkpaStyleUses::Clear() {
  std::vector<TkpaStyleUse>().swap(uses_);
  std::vector<std::vector<int32_t>>().swap(useOf_);
}

}  // namespace sheetout
