#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "platform/text.h"

using namespace sheetout::platform;

namespace {
// WriteUtf16LE into a buffer of twice the text's bytes, read back as units; a byte of the
// buffer beyond the returned units must be left untouched.
std::u16string Utf16LE(const std::string& text) {
  std::vector<uint8_t> bytes(2 * text.size() + 2, 0xA5);
  const size_t units = WriteUtf16LE(text, bytes.data());
  std::u16string out;
  for (size_t i = 0; i < units; ++i) out.push_back(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
  for (size_t i = 2 * units; i < bytes.size(); ++i)
    if (bytes[i] != 0xA5) ADD_FAILURE() << "byte " << i << " written beyond the units";
  return out;
}
}  // namespace

TEST(Text, Utf8DecodesAndStrayBytesReadAsWindows1252) {
  struct Case { std::string in; std::u16string out; };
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
    EXPECT_EQ(Utf16Length(c.in), c.out.size()) << c.in;
    EXPECT_EQ(Utf16LE(c.in), c.out) << c.in;
  }
}

// Random byte strings, mostly near-UTF-8: the bytes stored straight into a buffer are the
// units of ToUtf16, and nothing is stored beyond them.
TEST(Text, Utf16LEBytesAreTheUnitsOfToUtf16) {
  std::mt19937 rng(7);
  const unsigned char pieces[] = {'a', 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC2, 0xC3, 0xDF, 0xE0,
                                  0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x82, 0x98};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (size_t n = rng() % 12; n > 0; --n) text.push_back(static_cast<char>(pieces[rng() % std::size(pieces)]));
    ASSERT_EQ(Utf16LE(text), ToUtf16(text)) << round;
  }
  // ASCII runs of every length around the blocks that widen at once (up to two blocks of 16
  // and a tail), between the others.
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (size_t n = rng() % 6; n > 0; --n) {
      text.append(rng() % 40, static_cast<char>('!' + rng() % 90));
      text.push_back(static_cast<char>(pieces[rng() % std::size(pieces)]));
    }
    ASSERT_EQ(Utf16LE(text), ToUtf16(text)) << round;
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
