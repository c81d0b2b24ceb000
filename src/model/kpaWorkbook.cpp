#include "model/kpaExcel.h"
#include "platform/text.h"

namespace sheetout {

TkpaXLSWorkbook::TkpaXLSWorkbook() { SetUserName(kDefaultUserName); }

TkpaXLSWorkbook::~TkpaXLSWorkbook() = default;

void TkpaXLSWorkbook::SetUserName(std::string_view text) {
  UserName = std::string(platform::TrimBlanksAndControls(platform::TruncateChars(text, 66)));
}

namespace {

// Whether a sheet's name is the ASCII name given, ignoring case. The check runs for every
// sheet as each one is added, so an ASCII name is compared byte by byte; only a name with
// letters outside ASCII (the Kelvin sign folds to "k") needs the full comparison.
bool SameAsAsciiName(std::string_view name, std::string_view ascii) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  bool nonAscii = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (static_cast<unsigned char>(name[i]) >= 0x80) {
      nonAscii = true;
      break;
    }
    if (i >= ascii.size() || lower(name[i]) != lower(ascii[i])) return false;
  }
  return nonAscii ? platform::SameTextCI(name, ascii) : name.size() == ascii.size();
}

}  // namespace

std::string TkpaXLSWorkbook::NextDefaultSheetName() const {
  for (int64_t n = SheetCount() + 1;; ++n) {
    std::string name = "Sheet" + std::to_string(n);
    bool taken = false;
    for (const auto& sheet : sheets_) taken = taken || SameAsAsciiName(sheet->Name, name);
    if (!taken) return name;
  }
}

TkpaXLSWorksheet* TkpaXLSWorkbook::AddWorksheet() {
  sheets_.push_back(std::make_unique<TkpaXLSWorksheet>(this));
  return sheets_.back().get();
}

TkpaXLSWorksheet* TkpaXLSWorkbook::AddWorksheet(std::string_view name) {
  sheets_.push_back(std::make_unique<TkpaXLSWorksheet>(this, name));
  return sheets_.back().get();
}

int32_t TkpaXLSWorkbook::IndexOfSheet(std::string_view name) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i]->Name == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace sheetout
