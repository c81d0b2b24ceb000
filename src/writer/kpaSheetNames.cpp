#include "writer/kpaSheetNames.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"

namespace sheetout {
namespace {

constexpr size_t kMaxNameUnits = 31;  // UTF-16 code units, as BOUNDSHEET counts them

std::string Acceptable(std::string_view modelName, int32_t position) {
  std::string name(platform::TruncateUnits(modelName, kMaxNameUnits));
  for (char& c : name)
    if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = '_';
  if (!name.empty() && name.front() == '\'') name.front() = '_';
  if (!name.empty() && name.back() == '\'') name.back() = '_';
  return name.empty() ? "Sheet" + std::to_string(position + 1) : name;
}

// The k-th repair of a repeated name: " (k)" after as much of the name as leaves room.
std::string Numbered(std::string_view base, int32_t k) {
  const std::string suffix = " (" + std::to_string(k) + ")";
  return std::string(platform::TruncateUnits(base, kMaxNameUnits - suffix.size())) + suffix;
}

}  // namespace

std::vector<std::string> FileSheetNames(const TkpaXLSWorkbook& workbook) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(workbook.SheetCount()));
  // Names given out so far, folded. Bases that fold alike have repairs that fold alike, so
  // the numbers tried for one base stay taken for all of them: each base remembers the next
  // number to try, and a thousand repeats of one name cost a thousand tries, not half a
  // million.
  std::unordered_set<std::u32string> taken;
  std::unordered_map<std::u32string, int32_t> nextNumber;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    std::string name = Acceptable(workbook.Sheet(s)->Name, s);
    std::u32string folded = platform::FoldText(name);
    if (!taken.insert(folded).second) {
      int32_t& k = nextNumber.try_emplace(std::move(folded), 2).first->second;
      const std::string base = std::move(name);
      for (;; ++k) {
        name = Numbered(base, k);
        if (taken.insert(platform::FoldText(name)).second) break;
      }
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace sheetout
