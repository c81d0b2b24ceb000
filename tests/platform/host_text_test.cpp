#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/host_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using sheetout::platform::THostText;

TEST(HostText, NullStaysNullAndUtf8StaysAsGiven) {
  EXPECT_EQ(THostText(nullptr).c_str(), nullptr);
  for (const char* s : {"", "plain", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    const THostText t(s);
    EXPECT_STREQ(t.c_str(), s);
  }
}

// Text that is not UTF-8: as given on Linux (read as Windows-1252 where it is decoded), in
// the ANSI code page on Windows.
TEST(HostText, OtherBytesAreReadInTheSystemsEightBitCodePage) {
  const char* const latin1 = "Gr\xFC\xDF" "e \x80";
  const THostText t(latin1);
#if defined(_WIN32)
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  EXPECT_STREQ(t.c_str(), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
#else
  EXPECT_EQ(t.c_str(), latin1);
#endif
}
