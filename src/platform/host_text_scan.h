// One pass over a host's C string: where it ends and whether it holds a CR.
//
// Report texts are short, so a library call per string costs more than the bytes: the
// string is read eight bytes at a time instead. Every load is of an aligned word, which
// never crosses a page end, so that a load that reaches past the terminating NUL cannot
// fault; the bytes it reads there (and before the string's start) are masked off.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace sheetout::platform {

struct THostTextScan {
  size_t Size = 0;       // bytes before the terminating NUL
  bool HoldsCr = false;  // a CR among them
};

namespace host_text_scan {

// An aligned load that may see bytes outside the string's object (see above): the
// sanitizers are told to leave it alone, and the type may alias whatever lies there.
using TWord [[gnu::may_alias]] = uint64_t;

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uint64_t kCrs = 0x0D0D0D0D0D0D0D0Dull;

// The high bit of the lowest zero byte of w is set, and no bit below it; bits above it may
// be set for bytes that are not zero.
constexpr uint64_t ZeroBytes(uint64_t w) { return (w - kOnes) & ~w & kHighs; }

}  // namespace host_text_scan

#if defined(__GNUC__)
__attribute__((no_sanitize("address", "thread")))
#endif
inline THostTextScan ScanHostText(const char* s) {
  using namespace host_text_scan;
  if constexpr (std::endian::native != std::endian::little) {
    THostTextScan scan;
    for (; s[scan.Size] != '\0'; ++scan.Size) scan.HoldsCr |= s[scan.Size] == '\r';
    return scan;
  }
  const size_t skip = reinterpret_cast<uintptr_t>(s) % sizeof(TWord);
  const char* word = s - skip;
  // The bytes before the string read as 0xFF: neither NUL nor CR.
  uint64_t w = *reinterpret_cast<const TWord*>(word) | ((uint64_t{1} << (8 * skip)) - 1);
  uint64_t crs = 0;
  for (;;) {
    const uint64_t zeros = ZeroBytes(w);
    if (zeros != 0) {
      // The CRs below the first NUL; a false one only ever lies above a true one.
      crs |= ZeroBytes(w ^ kCrs) & ((zeros & (~zeros + 1)) - 1);
      return {static_cast<size_t>(word - s + std::countr_zero(zeros) / 8), crs != 0};
    }
    crs |= ZeroBytes(w ^ kCrs);
    word += sizeof(TWord);
    w = *reinterpret_cast<const TWord*>(word);
  }
}

}  // namespace sheetout::platform
