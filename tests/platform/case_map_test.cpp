/*
 * Checks LowerCase and UpperCase one code point at a time: first on chosen pairs from several
 * scripts, one of them beyond the BMP, then on characters that must come back unchanged. Under
 * glibc a second test compares both functions with the C library over the whole code point range.
 */
#include <gtest/gtest.h>

#include "platform/case_map.h"

#if defined(__GLIBC__)
#include <locale.h>
#include <wctype.h>
#endif

using namespace sheetout::platform;

TEST(CaseMap, KnownLettersMapBothWays) {
  struct Case { char32_t upper, lower; };
  const Case cases[] = {
      {U'A', U'a'}, {U'\u00C4', U'\u00E4'}, {U'\u0100', U'\u0101'}, {U'\u03A3', U'\u03C3'},
      {U'\u0416', U'\u0436'}, {U'\u0531', U'\u0561'}, {U'\u1E9E', U'\u00DF'},
      {U'\uFF21', U'\uFF41'}, {U'\U00010400', U'\U00010428'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LowerCase(c.upper), c.lower) << std::hex << static_cast<uint32_t>(c.upper);
    // U+1E9E lowers to U+00DF, but U+00DF has no single capital and maps to itself, as the loop
    // below expects, so this pair is checked downwards only.
    if (c.upper != U'\u1E9E') EXPECT_EQ(UpperCase(c.lower), c.upper) << std::hex << static_cast<uint32_t>(c.lower);
  }
  for (char32_t c : {U'1', U'\u00DF', U'\u4E2D', U'\U0010FFFF'}) {
    EXPECT_EQ(LowerCase(c), c);
    EXPECT_EQ(UpperCase(c), c);
  }
}

#if defined(__GLIBC__)
// The table is the C library's C.UTF-8 mapping, which the Linux build used before; the
// Windows build has no such locale and gets the same answers from the table.
TEST(CaseMap, EqualsTheCLibrarysUtf8Locale) {
  const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  ASSERT_NE(loc, static_cast<locale_t>(0));
  int differences = 0;
  // Stops after ten differences, so a shifted table does not flood the log with failures.
  for (char32_t c = 0; c <= 0x10FFFF && differences < 10; ++c) {
    const auto lower = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
    const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
    if (LowerCase(c) != lower || UpperCase(c) != upper) {
      ++differences;
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c);
    }
  }
  freelocale(loc);
}
#endif
