/*
 * Registers each workbook and sheet pair once and hands out its position, keeping the owning lists
 * and the lookup maps in step so that repeated references get the same number.
 */
#include "formula/kpaExtRefs.h"

namespace sheetout {

int32_t TkpaExtRefs::AddSheet(std::string_view workbookName, std::string_view sheetName) {
  std::pair<std::string, std::string> key{std::string(workbookName), std::string(sheetName)};
  if (auto it = sheetIndex_.find(key); it != sheetIndex_.end()) return it->second;

  int32_t w;
  if (auto it = workbookIndex_.find(workbookName); it != workbookIndex_.end()) {
    w = it->second;
  } else {
    w = WorkbookCount();
    workbooks_.push_back(std::make_unique<TkpaExtWorkbook>(key.first));
    workbookIndex_.emplace(key.first, w);
  }
  TkpaExtWorkbook& workbook = *workbooks_[static_cast<size_t>(w)];
  const int32_t position = SheetCount();
  // SheetCount is read before the sheet joins its workbook's list, so it equals the new sheet's
  // position there: 0 for the first.
  sheets_.push_back(std::make_unique<TkpaExtSheet>(key.second, w, workbook.SheetCount()));
  workbook.sheets_.push_back(sheets_.back().get());
  sheetIndex_.emplace(std::move(key), position);
  return position;
}

void TkpaExtRefs::Clear() {
  sheetIndex_.clear();
  workbookIndex_.clear();
  sheets_.clear();
  workbooks_.clear();
}

}  // namespace sheetout
