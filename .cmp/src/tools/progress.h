// Progress on stderr for long reports: shown only on a terminal, and only once a pass has
// run for more than a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <string>

namespace sheetout::cli {

class Progress {
 public:
  // in: the report being read, total: its size in bytes.
  Progress(std::istream& in, uint64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Starts a pass ("checking", "laying out") at the beginning of the stream.
  void Begin(std::string phase);
  // Called once per item; looks at the clock every few hundred items.
  void Tick() {
    if (enabled_ && ++ticks_ % 256 == 0) Show(false);
  }
  // A step without items ("writing"); shown when the run has already taken a while.
  void Step(const std::string& phase);
  // Ends the progress line.
  void Done();

 private:
  void Show(bool force);

  std::istream& in_;
  uint64_t total_;
  bool enabled_;
  bool shown_ = false;
  uint64_t ticks_ = 0;
  std::string phase_;
  std::chrono::steady_clock::time_point start_, lastShown_;
};

}  // namespace sheetout::cli
