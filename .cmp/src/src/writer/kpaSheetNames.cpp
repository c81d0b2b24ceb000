/*
 * Derives one file name per worksheet, in workbook order: Acceptable replaces characters and fills
 * in empty names, then FileSheetNames tries numbered suffixes until Taken finds no match among the
 * names already given.
 */
#include "writer/kpaSheetNames.h"

#include <string_view>

#include "platform/text.h"

namespace sheetout {
namespace {

constexpr size_t kMaxNameChars = 31;

std::string Acceptable(std::string name, int32_t position) {
  for (char& c : name)
    if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = '_';
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  return name.empty() ? "Sheet" + std::to_string(position + 1) : name;
}

bool Taken(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& n : names)
    if (platform::SameTextCI(n, name)) return true;
  return false;
}

}  // namespace

std::vector<std::string> FileSheetNames(const TkpaXLSWorkbook& workbook) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(workbook.SheetCount()));
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    const std::string base = Acceptable(workbook.Sheet(s)->Name, s);
    std::string name = base;
    for (int k = 2; Taken(names, name); ++k) {
      const std::string suffix = " (" + std::to_string(k) + ")";
      // Each try cuts the base, not the previous try, so suffixes never pile up: " (2)" leaves 27
      // of the 31 characters, " (10)" leaves 26.
      name = std::string(platform::TruncateChars(base, kMaxNameChars - suffix.size())) + suffix;
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace sheetout
