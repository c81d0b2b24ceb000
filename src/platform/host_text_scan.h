// A host's C strings read eight bytes at a time: where one ends and whether it holds a CR,
// its first bytes, whether it is a known string.
//
// Report strings are short, so a library call per string costs more than the bytes. A load
// may reach past the terminating NUL, but never across a page end, so that it cannot
// fault: either it is of an aligned word, or it was checked to lie within one page. The
// bytes read beyond the string never count.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace sheetout::platform {

struct THostTextScan {
  size_t Size = 0;       // bytes before the terminating NUL
  bool HoldsCr = false;  // a CR among them
};

namespace host_text_scan {

// Loads that may see bytes outside the string's object (see above): the type may alias
// whatever lies there.
using TWord [[gnu::may_alias]] = uint64_t;
using TUnalignedWord [[gnu::may_alias, gnu::aligned(1)]] = uint64_t;

// The smallest page of the systems we build for.
constexpr uintptr_t kPageBytes = 4096;
// Whether the bytes from p on lie within p's page.
inline bool InPage(const char* p, size_t bytes) {
  return reinterpret_cast<uintptr_t>(p) % kPageBytes + bytes <= kPageBytes;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
constexpr uint64_t kCrs = 0x0D0D0D0D0D0D0D0Dull;

// The high bit of the lowest zero byte of w is set, and no bit below it; bits above it may
// be set for bytes that are not zero.
constexpr uint64_t ZeroBytes(uint64_t w) { return (w - kOnes) & ~w & kHighs; }

}  // namespace host_text_scan

// The sanitizers leave those loads alone.
#if defined(__GNUC__)
#define SHEETOUT_READS_PAST_NUL __attribute__((no_sanitize("address", "thread")))
#else
#define SHEETOUT_READS_PAST_NUL
#endif

SHEETOUT_READS_PAST_NUL inline THostTextScan ScanHostText(const char* s) {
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

// The first eight bytes of s, those from its NUL on zero: a string shorter than eight
// bytes is all there, with where it ends.
SHEETOUT_READS_PAST_NUL inline uint64_t HeadOfHostText(const char* s) {
  using namespace host_text_scan;
  if (std::endian::native != std::endian::little || !InPage(s, sizeof(TWord))) {
    uint64_t head = 0;
    for (size_t i = 0; i < sizeof head && s[i] != '\0'; ++i)
      head |= uint64_t{static_cast<uint8_t>(s[i])} << (8 * i);
    return head;
  }
  const uint64_t w = *reinterpret_cast<const TUnalignedWord*>(s);
  const uint64_t zeros = ZeroBytes(w);
  return zeros == 0 ? w : w & (((zeros & (~zeros + 1)) >> 7) - 1);
}

// Whether the C string s is known, byte for byte.
SHEETOUT_READS_PAST_NUL inline bool IsHostText(const char* s, const std::string& known) {
  using namespace host_text_scan;
  const size_t n = known.size();
  if (n < sizeof(TWord)) return HeadOfHostText(s) == HeadOfHostText(known.c_str());
  if (!InPage(s, n + 1)) return std::strcmp(s, known.c_str()) == 0;  // stops at s's NUL
  auto at = [](const char* p) { return *reinterpret_cast<const TUnalignedWord*>(p); };
  const char* k = known.c_str();
  for (size_t i = 0; i + sizeof(TWord) <= n; i += sizeof(TWord))
    if (at(s + i) != at(k + i)) return false;
  return at(s + n + 1 - sizeof(TWord)) == at(k + n + 1 - sizeof(TWord));  // with the NUL
}

}  // namespace sheetout::platform
