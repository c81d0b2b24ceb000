// The errors and warnings of one run over a report, each with its JSON path, printed with
// the file position of that path.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "json_locate.h"

namespace sheetout::cli {

class Diagnostics {
 public:
  // Shown of each kind; the rest are counted ("and N more").
  static constexpr size_t kShown = 20;

  // strict: warnings count as errors.
  explicit Diagnostics(bool strict = false) : strict_(strict) {}

  void Error(std::string path, std::string message);
  void Warning(std::string path, std::string message);
  // Errors beyond those shown, only counted.
  void CountErrors(size_t n) { errors_ += n; }
  // Malformed JSON at a position; nothing after it can be read.
  void SyntaxError(SourcePosition at, std::string message);

  // A syntax error ended the reading.
  bool readingEnded() const { return readingEnded_; }
  size_t errors() const { return errors_ + (strict_ ? warnings_ : 0); }
  size_t warnings() const { return strict_ ? 0 : warnings_; }

  // Prints everything to stderr, "sheetout: FILE:LINE:COLUMN: PATH: MESSAGE" (warnings with
  // "warning: " before the message), then how many more there were. Called once, at the end.
  void Print(const std::string& reportPath);

  struct Entry {
    std::string path, message;
    std::optional<SourcePosition> at;  // known for syntax errors; else looked up
    bool warning;
  };
  // The ones shown, in the order found.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void Add(Entry entry, size_t& count, size_t& shown);

  bool strict_;
  bool readingEnded_ = false;
  std::vector<Entry> entries_;
  size_t errors_ = 0, warnings_ = 0;
  size_t errorsShown_ = 0, warningsShown_ = 0;
};

}  // namespace sheetout::cli
