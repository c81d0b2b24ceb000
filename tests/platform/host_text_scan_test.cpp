#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

using sheetout::platform::HeadOfHostText;
using sheetout::platform::IsHostText;
using sheetout::platform::ScanHostText;
using sheetout::platform::THostTextScan;

namespace {

THostTextScan Expected(const char* s) {
  const size_t n = std::strlen(s);
  return {n, std::memchr(s, '\r', n) != nullptr};
}

uint64_t ExpectedHead(const char* s) {
  uint64_t head = 0;
  std::memcpy(&head, s, std::min<size_t>(std::strlen(s), 8));  // little-endian: byte i at 8 i
  return head;
}

// Two pages, the second unreadable; freed at the end of the scope.
class TGuardedPage {
 public:
  TGuardedPage() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    pages_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old;
    if (pages_ && !VirtualProtect(pages_ + size_, size_, PAGE_NOACCESS, &old)) pages_ = nullptr;
#else
    size_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    pages_ = mapped == MAP_FAILED ? nullptr : static_cast<char*>(mapped);
    if (pages_ && mprotect(pages_ + size_, size_, PROT_NONE) != 0) pages_ = nullptr;
#endif
  }
  ~TGuardedPage() {
#if defined(_WIN32)
    if (pages_) VirtualFree(pages_, 0, MEM_RELEASE);
#else
    if (pages_) munmap(pages_, 2 * size_);
#endif
  }
  bool Ok() const { return pages_ != nullptr; }
  // s copied so that its NUL is the readable page's last byte.
  const char* AtEnd(const std::string& s) {
    char* at = pages_ + size_ - 1 - s.size();
    std::memcpy(at, s.c_str(), s.size() + 1);
    return at;
  }

 private:
  char* pages_ = nullptr;
  size_t size_ = 0;
};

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

// Strings that end on the last byte of a page before one that cannot be read: no function
// may touch the next page, whatever the string's alignment and length.
TEST(HostTextScan, StopsAtTheNulBeforeAnUnreadablePage) {
  TGuardedPage page;
  ASSERT_TRUE(page.Ok());
  for (size_t size = 0; size < 24; ++size) {
    for (const bool cr : {false, true}) {
      std::string text(size, 'x');
      if (cr && size > 0) text[size / 2] = '\r';
      SCOPED_TRACE(text);
      const char* s = page.AtEnd(text);
      EXPECT_EQ(ScanHostText(s).Size, size);
      EXPECT_EQ(ScanHostText(s).HoldsCr, cr && size > 0);
      EXPECT_EQ(HeadOfHostText(s), ExpectedHead(s));
      EXPECT_TRUE(IsHostText(s, text));
      EXPECT_FALSE(IsHostText(s, text + "y"));
      if (size > 0) EXPECT_FALSE(IsHostText(s, text.substr(0, size - 1)));
    }
  }
}

// A string against known ones that differ from it in its first, middle or last byte, that
// are a byte shorter or longer, at every alignment.
TEST(HostTextScan, TellsAStringFromKnownOnesOfAnyLength) {
  std::vector<char> buffer(80);
  for (size_t size = 0; size <= 33; ++size) {
    for (size_t start = 0; start < 8; ++start) {
      std::string text;
      for (size_t i = 0; i < size; ++i) text += static_cast<char>('A' + (i * 7 + start) % 26);
      std::fill(buffer.begin(), buffer.end(), 'z');
      char* s = buffer.data() + start;
      std::memcpy(s, text.c_str(), size + 1);
      SCOPED_TRACE(text);
      EXPECT_EQ(HeadOfHostText(s), ExpectedHead(s));
      EXPECT_TRUE(IsHostText(s, text));
      EXPECT_FALSE(IsHostText(s, text + "z"));  // the byte after the NUL is a 'z'
      if (size == 0) continue;
      EXPECT_FALSE(IsHostText(s, text.substr(0, size - 1)));
      for (const size_t at : {size_t{0}, size / 2, size - 1}) {
        std::string other = text;
        other[at] = '#';
        EXPECT_FALSE(IsHostText(s, other)) << "differs at " << at;
      }
    }
  }
}
