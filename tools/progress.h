// Progress on stderr for long reports: shown only on a terminal, and only once a pass has
// run for more than a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>

namespace sheetout::cli {

class Progress {
 public:
  // in: the report being read, total: its size in bytes. Shown on stderr when it is a
  // terminal, once a run has taken a second.
  Progress(std::istream& in, uint64_t total);
  // Shown on out (when enabled) once a run has taken delay.
  Progress(std::istream& in, uint64_t total, std::FILE* out, bool enabled,
           std::chrono::milliseconds delay);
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
  // Clears the progress line, so that the messages after it start on a clean line.
  void Done();

 private:
  void Show(bool force);

  void Print(const std::string& line);

  std::istream& in_;
  uint64_t total_;
  std::FILE* out_;
  bool enabled_;
  std::chrono::milliseconds delay_;
  bool shown_ = false;
  size_t width_ = 0;  // of the line shown
  uint64_t ticks_ = 0;
  std::string phase_;
  std::chrono::steady_clock::time_point start_, lastShown_;
};

}  // namespace sheetout::cli
