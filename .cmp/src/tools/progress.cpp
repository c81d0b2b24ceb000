/*
 * Draws one stderr line, rewritten in place by a carriage return, with the percentage taken from
 * the stream's read position. Nothing appears in the first second after construction, and the
 * destructor ends a line still open.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace sheetout::cli {

Progress::Progress(std::istream& in, uint64_t total)
    : in_(in), total_(total), enabled_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() { Done(); }

void Progress::Begin(std::string phase) {
  phase_ = std::move(phase);
  ticks_ = 0;
}

void Progress::Show(bool force) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (now - start_ < seconds(1)) return;
  // Redraws are at least 200 ms apart unless forced.
  if (!force && shown_ && now - lastShown_ < milliseconds(200)) return;
  lastShown_ = now;
  shown_ = true;
  // Seeking by 0 only asks for the position; -1 means unknown and shows as 0%.
  const std::streampos pos = in_.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
  const int percent =
      total_ > 0 && pos >= 0 ? static_cast<int>(100 * static_cast<uint64_t>(pos) / total_) : 0;
  std::fprintf(stderr, "\rsheetout: %s %3d%%", phase_.c_str(), percent > 100 ? 100 : percent);
  std::fflush(stderr);
}

void Progress::Step(const std::string& phase) {
  using namespace std::chrono;
  if (!enabled_ || steady_clock::now() - start_ < seconds(1)) return;
  std::fprintf(stderr, "\rsheetout: %s    ", phase.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Done() {
  if (shown_) std::fputs("\n", stderr);
  shown_ = false;
}

}  // namespace sheetout::cli
