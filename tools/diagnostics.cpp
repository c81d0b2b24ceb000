#include "diagnostics.h"
#include "utf8_path.h"

#include <cstdio>
#include <fstream>

namespace sheetout::cli {

void Diagnostics::Add(Entry entry, size_t& count, size_t& shown) {
  ++count;
  if (shown >= kShown) return;
  ++shown;
  entries_.push_back(std::move(entry));
}

void Diagnostics::Error(std::string path, std::string message) {
  Add({std::move(path), std::move(message), std::nullopt, false}, errors_, errorsShown_);
}

void Diagnostics::Warning(std::string path, std::string message) {
  if (strict_) {
    // A strict warning prints without the "warning: " prefix and uses up the errors' display
    // limit, but still counts in warnings_.
    Add({std::move(path), std::move(message), std::nullopt, false}, warnings_, errorsShown_);
  } else {
    Add({std::move(path), std::move(message), std::nullopt, true}, warnings_, warningsShown_);
  }
}

void Diagnostics::SyntaxError(SourcePosition at, std::string message) {
  // Always shown: it ends the reading.
  readingEnded_ = true;
  ++errors_;
  entries_.push_back({"", std::move(message), at, false});
}

void Diagnostics::Print(const std::string& reportPath) {
  for (const Entry& e : entries_) {
    std::string where = reportPath;
    std::optional<SourcePosition> at = e.at;
    if (!at && !e.path.empty()) {
      std::ifstream again(PathOfUtf8(reportPath), std::ios::binary);
      at = LocatePath(again, e.path);
    } else if (!at) {
      at = SourcePosition{1, 1};  // the document itself
    }
    if (at) where += ":" + std::to_string(at->line) + ":" + std::to_string(at->column);
    if (!e.path.empty()) where += ": " + e.path;
    std::fprintf(stderr, "sheetout: %s: %s%s\n", where.c_str(), e.warning ? "warning: " : "",
                 e.message.c_str());
  }
  auto more = [&](size_t total, const char* one, const char* many) {
    if (total > kShown)
      std::fprintf(stderr, "sheetout: %s: and %zu more %s\n", reportPath.c_str(), total - kShown,
                   total - kShown == 1 ? one : many);
  };
  more(errors(), "error", "errors");
  more(warnings(), "warning", "warnings");
}

}  // namespace sheetout::cli
