/*
 * Checks the text helpers on UTF-8 strings and on bytes that are not valid UTF-8, which count as
 * Windows-1252 characters. The tests cover conversion to UTF-16 and back, counting and cutting by
 * character, comparison without case, and trimming.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

using namespace sheetout::platform;

TEST(Text, Utf8DecodesAndStrayBytesReadAsWindows1252) {
  struct Case { std::string in; std::u16string out; };
  // When a sequence is invalid each of its bytes is read on its own: E2 82 gives two characters,
  // not one replacement mark.
  const Case cases[] = {
      {"abc", u"abc"},
      {"Gr\xC3\xBC\xC3\x9F" "e", u"Gr\u00FC\u00DFe"},         // valid UTF-8
      {"\x80 \xE4", u"\u20AC \u00E4"},                        // 1252 euro sign and a-umlaut
      {"\xC3", u"\u00C3"},                                    // truncated sequence
      {"\xE2\x82", u"\u00E2\u201A"},                          // truncated 3-byte sequence
      {"\xC0\xAF", u"\u00C0\u00AF"},                          // overlong form is not UTF-8
      {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},                // encoded surrogate
      {"\xF0\x9F\x98\x80", u"\U0001F600"},                    // outside the BMP: a pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf16(c.in), c.out) << c.in;
    // Counts UTF-16 units, so U+1F600 gives 2.
    EXPECT_EQ(Utf16Length(c.in), c.out.size()) << c.in;
  }
}

TEST(Text, TruncationCountsCharactersAndNeverSplitsOne) {
  const std::string s = "\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80x";  // 4 characters, 9 bytes
  EXPECT_EQ(CharCount(s), 4u);
  EXPECT_EQ(TruncateChars(s, 1), "\xC3\xA4");
  // Three characters take 2 + 2 + 4 = 8 bytes.
  EXPECT_EQ(TruncateChars(s, 3), "\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80");
  EXPECT_EQ(TruncateChars(s, 10), s);
  EXPECT_EQ(TruncateChars("\xE4\xF6", 1), "\xE4");  // 1252 bytes are one character each
}

TEST(Text, CaseInsensitiveComparisonUsesUnicodeCaseMapping) {
  EXPECT_TRUE(SameTextCI("SHEET2", "sheet2"));
  EXPECT_TRUE(SameTextCI("\xC3\x84rger", "\xC3\xA4RGER"));          // Ä / ä
  EXPECT_TRUE(SameTextCI("\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82", "\xD0\xBB\xD0\x98\xD0\xA1\xD0\xA2"));
  EXPECT_FALSE(SameTextCI("Sheet1", "Sheet1 "));
  // Byte order would put "abc" after "ABD", since 'a' is 0x61 and 'A' 0x41; folding first reverses
  // that.
  EXPECT_LT(CompareTextCI("abc", "ABD"), 0);
  EXPECT_GT(CompareTextCI("b", "A"), 0);
}

TEST(Text, Utf16RoundTrip) {
  const std::string s = "x\xC3\xA4\xF0\x9F\x98\x80";
  EXPECT_EQ(Utf16ToUtf8(ToUtf16(s)), s);
  // The blank between a and b stays; only the ends are trimmed.
  EXPECT_EQ(TrimBlanksAndControls(" \t a b \x01"), "a b");
}
