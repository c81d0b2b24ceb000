// The parts of the file operations that are the same on every system: the test hook that
// makes an operation fail, and the unique part of temporary file names.
#include <array>
#include <atomic>
#include <random>

#include "platform/file_io_internal.h"

namespace sheetout::platform {
namespace {

struct TFault {
  std::atomic<int64_t> count{0};
  std::atomic<int64_t> nth{0};
  std::atomic<int> error{0};
};

std::array<TFault, static_cast<size_t>(TFileOp::kCount)> gFaults;

}  // namespace

int file_io::InjectedError(TFileOp op) {
  TFault& f = gFaults[static_cast<size_t>(op)];
  const int64_t n = ++f.count;
  return n == f.nth.load() ? f.error.load() : 0;
}

std::string file_io::UniqueSuffix(uint64_t processId) {
  static std::atomic<uint64_t> counter{std::random_device{}()};
  uint64_t x = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ processId;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;  // splitmix64 finaliser
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 6; ++i, x /= 36) s.push_back(kAlphabet[x % 36]);
  return s;
}

void SetFileFault(TFileOp op, int64_t nth, int error) {
  TFault& f = gFaults[static_cast<size_t>(op)];
  f.nth = 0;
  f.count = 0;
  f.error = error;
  f.nth = nth;
}

void ResetFileFaults() {
  for (size_t i = 0; i < gFaults.size(); ++i) SetFileFault(static_cast<TFileOp>(i), 0, 0);
}

int64_t FileOpCount(TFileOp op) { return gFaults[static_cast<size_t>(op)].count.load(); }

}  // namespace sheetout::platform
