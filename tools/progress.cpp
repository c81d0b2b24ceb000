/*
 * Keeps one terminal line current by rewriting it after a carriage return. Ticks reach Show, which
 * throttles by time and turns the stream position into a percentage, while Step prints a phase
 * without one; both draw through Print. Print remembers the widest line so that Done, which the
 * destructor also calls, can blank it.
 */
#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace sheetout::cli {

Progress::Progress(std::istream& in, uint64_t total)
    : Progress(in, total, stderr, isatty(STDERR_FILENO) == 1, std::chrono::seconds(1)) {}

Progress::Progress(std::istream& in, uint64_t total, std::FILE* out, bool enabled,
                   std::chrono::milliseconds delay)
    : in_(in), total_(total), out_(out), enabled_(enabled), delay_(delay),
      start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() { Done(); }

void Progress::Begin(std::string phase) {
  phase_ = std::move(phase);
  ticks_ = 0;
}

void Progress::Show(bool force) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (now - start_ < delay_) return;
  if (!force && shown_ && now - lastShown_ < milliseconds(200)) return;
  lastShown_ = now;
  shown_ = true;
  // Asks the buffer directly, since tellg would report -1 once the stream has failed, as after a
  // read past the end.
  const std::streampos pos = in_.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
  const int percent =
      total_ > 0 && pos >= 0 ? static_cast<int>(100 * static_cast<uint64_t>(pos) / total_) : 0;
  char percentText[8];
  std::snprintf(percentText, sizeof percentText, " %3d%%", percent > 100 ? 100 : percent);
  Print("sheetout: " + phase_ + percentText);
}

// Over the line shown before, blanking what the new one leaves of it.
void Progress::Print(const std::string& line) {
  std::fprintf(out_, "\r%s", line.c_str());
  // A line of 20 characters after one of 30 gets 10 spaces, so no old text stays visible.
  if (line.size() < width_) std::fprintf(out_, "%*s", static_cast<int>(width_ - line.size()), "");
  width_ = std::max(width_, line.size());
  std::fflush(out_);
  shown_ = true;
}

void Progress::Step(const std::string& phase) {
  using namespace std::chrono;
  if (!enabled_ || steady_clock::now() - start_ < delay_) return;
  Print("sheetout: " + phase);
}

void Progress::Done() {
  if (shown_) {
    std::fprintf(out_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(out_);
  }
  shown_ = false;
  width_ = 0;
}

}  // namespace sheetout::cli
