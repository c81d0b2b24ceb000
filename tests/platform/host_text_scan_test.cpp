#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host_text_scan.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

using sheetout::platform::ScanHostText;
using sheetout::platform::THostTextScan;

namespace {

THostTextScan Expected(const char* s) {
  const size_t n = std::strlen(s);
  return {n, std::memchr(s, '\r', n) != nullptr};
}

}  // namespace

// Every length across a few words, at every place within a word, with a CR at each
// position or none, and CRs right before the string and right after its NUL (which the
// aligned loads see and must not count). The other bytes are those the word tests could
// mistake for a NUL or a CR.
TEST(HostTextScan, FindsTheEndAndTheCrsOfTheStringOnly) {
  const char kFill[] = {'a', '\x0C', '\x0E', '\x01', '\x80', '\x8D', '\xFF', '\xD0'};
  std::vector<char> buffer(96);
  for (size_t start = 0; start < 16; ++start) {
    for (size_t size = 0; size <= 40; ++size) {
      for (size_t cr = 0; cr <= size; ++cr) {  // cr == size: no CR in the string
        std::fill(buffer.begin(), buffer.end(), '\r');
        char* s = buffer.data() + 8 + start;
        for (size_t i = 0; i < size; ++i) s[i] = kFill[(i + start) % std::size(kFill)];
        if (cr < size) s[cr] = '\r';
        s[size] = '\0';
        SCOPED_TRACE("start " + std::to_string(start) + ", size " + std::to_string(size) +
                     ", CR at " + std::to_string(cr));
        const THostTextScan got = ScanHostText(s), want = Expected(s);
        ASSERT_EQ(got.Size, want.Size);
        ASSERT_EQ(got.HoldsCr, want.HoldsCr);
      }
    }
  }
}

// A string that ends on the last byte of a page before one that cannot be read: the
// scan must not touch the next page, whatever the string's alignment.
TEST(HostTextScan, StopsAtTheNulBeforeAnUnreadablePage) {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const size_t page = info.dwPageSize;
  char* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  DWORD old;
  ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
#else
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* pages = static_cast<char*>(mapped);
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
#endif
  std::memset(pages, 'x', page);
  pages[page - 1] = '\0';
  for (size_t size = 0; size < 24; ++size) {
    const char* s = pages + page - 1 - size;
    EXPECT_EQ(ScanHostText(s).Size, size);
    EXPECT_FALSE(ScanHostText(s).HoldsCr);
  }
  pages[page - 3] = '\r';
  EXPECT_TRUE(ScanHostText(pages + page - 9).HoldsCr);
#if defined(_WIN32)
  VirtualFree(pages, 0, MEM_RELEASE);
#else
  munmap(pages, 2 * page);
#endif
}
