// The sheets and workbooks that formulas refer to: the source of SUPBOOK and EXTERNSHEET.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheetout {

class TkpaExtSheet {
 public:
  TkpaExtSheet(std::string name, int32_t workbookIndex, int32_t sheetIndex)
      : Name(std::move(name)), WorkbookIndex(workbookIndex), SheetIndex(sheetIndex) {}
  std::string Name;       // as written, case kept; may be empty
  int32_t WorkbookIndex;  // position of its workbook in TkpaExtRefs
  int32_t SheetIndex;     // position among its workbook's sheets
};

class TkpaExtWorkbook {
 public:
  explicit TkpaExtWorkbook(std::string name) : Name(std::move(name)) {}
  std::string Name;  // empty: the workbook being written
  int32_t SheetCount() const { return static_cast<int32_t>(sheets_.size()); }
  TkpaExtSheet* Sheet(int32_t i) const { return sheets_[static_cast<size_t>(i)]; }

 private:
  friend class TkpaExtRefs;
  std::vector<TkpaExtSheet*> sheets_;  // not owning: TkpaExtRefs owns every sheet
};

class TkpaExtRefs {
 public:
  // Position of the (workbook, sheet) pair in Sheets, registering it on first sight. Names
  // compare exactly (case-sensitive). Positions never change until Clear.
  int32_t AddSheet(std::string_view workbookName, std::string_view sheetName);
  void Clear();

  // In order of first reference: the SUPBOOK order and the EXTERNSHEET order.
  int32_t WorkbookCount() const { return static_cast<int32_t>(workbooks_.size()); }
  const TkpaExtWorkbook* Workbook(int32_t i) const { return workbooks_[static_cast<size_t>(i)].get(); }
  int32_t SheetCount() const { return static_cast<int32_t>(sheets_.size()); }
  const TkpaExtSheet* Sheet(int32_t i) const { return sheets_[static_cast<size_t>(i)].get(); }

 private:
  std::vector<std::unique_ptr<TkpaExtWorkbook>> workbooks_;
  std::vector<std::unique_ptr<TkpaExtSheet>> sheets_;
  // Indexes over the lists; they give the positions a linear search would.
  std::map<std::string, int32_t, std::less<>> workbookIndex_;
  std::map<std::pair<std::string, std::string>, int32_t> sheetIndex_;
};

}  // namespace sheetout
