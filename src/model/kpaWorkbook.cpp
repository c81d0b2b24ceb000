#include "model/kpaExcel.h"
#include "platform/text.h"

namespace sheetout {

TkpaXLSWorkbook::TkpaXLSWorkbook() { SetUserName(kDefaultUserName); }

TkpaXLSWorkbook::~TkpaXLSWorkbook() = default;

void TkpaXLSWorkbook::SetUserName(std::string_view text) {
  UserName = std::string(platform::TrimBlanksAndControls(platform::TruncateChars(text, 66)));
}

std::string TkpaXLSWorkbook::NextDefaultSheetName() const {
  for (int64_t n = SheetCount() + 1;; ++n) {
    std::string name = "Sheet" + std::to_string(n);
    bool taken = false;
    for (const auto& sheet : sheets_) taken = taken || platform::SameTextCI(sheet->Name, name);
    if (!taken) return name;
  }
}

TkpaXLSWorksheet* TkpaXLSWorkbook::AddWorksheet() {
  sheets_.push_back(std::make_unique<TkpaXLSWorksheet>(this));
  return sheets_.back().get();
}

int32_t TkpaXLSWorkbook::IndexOfSheet(std::string_view name) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i]->Name == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace sheetout
