#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "layout/xltools.h"

using namespace sheetout;

namespace {

struct NumberCase {
  const char* text;
  bool isNumber;
  double value;
};

void Check(const NumberCase* begin, const NumberCase* end, const char* dec, const char* thou) {
  for (const NumberCase* c = begin; c != end; ++c) {
    double v = -1;
    EXPECT_EQ(TextToNumber(c->text, dec, thou, v), c->isNumber) << "[" << c->text << "]";
    EXPECT_EQ(v, c->value) << "[" << c->text << "]";
  }
}

}  // namespace

TEST(TextToNumber, DefaultSeparators) {
  const NumberCase cases[] = {
      {"1,5", true, 1.5},
      {"1.234,56", true, 1234.56},
      {"1.000.000", true, 1e6},
      {"12.345,9", true, 12345.9},
      {"1.234", true, 1.234},  // already a plain number: separators are not looked at
      {"1.2345", true, 1.2345},
      {"1.23.456", false, 0},  // group separators three apart
      {"12,345.67", false, 0},  // a group of two after the decimal comma
      {"1,2,3", false, 0},  // two decimal separators
      {"E12", false, 0},    // a capital E never starts a number
      {"e12", true, 0},
      {".", true, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"-.5", true, -0.5},
      {"e7", true, 0},
      {"12 ", false, 0},  // trailing blank
      {"  12", true, 12},
      {" ", false, 0},
      {"", false, 0},
      {"\t12", false, 0},  // only code 32 counts as a blank
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1E-3", true, 0.001},
      {"+1.5e+2", true, 150},
      {"--1", false, 0},
      {"1.234.567,5", true, 1234567.5},
      {"1.23.4,5", false, 0},  // a group of two between separators
      {"12.34,5", false, 0},     // a group of two before the decimal separator
      {"1,5.000", true, 1.5},    // group separators after the decimal one are allowed
      {"1,5.000.0", false, 0},   // ... but hold three digits too
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e400", false, 0},  // beyond a double
      {"1e-400", false, 0},
      {"0e99999", true, 0},
      {"0.1", true, 0.1},
      {"9007199254740993", false, 0},  // more digits than a double keeps
      {"=1+2", false, 0},
  };
  Check(std::begin(cases), std::end(cases), ",", ".");
}

TEST(TextToNumber, OtherSeparators) {
  const NumberCase swapped[] = {
      {"1,234.5", true, 1234.5},
      {"1,000,000", true, 1e6},
      {"1,23", false, 0},  // a group of two
      {"1,2345", false, 0},
      {"1234,567", true, 1234567},  // the digits before the first group are not measured
  };
  Check(std::begin(swapped), std::end(swapped), ".", ",");

  // Separators that are not one character long never match.
  const NumberCase unmatched[] = {{"1,5", false, 0}, {"1.5", true, 1.5}, {"1;5", false, 0}};
  Check(std::begin(unmatched), std::end(unmatched), "", ";;");
  Check(std::begin(unmatched), std::end(unmatched), ",,", "");

  // Both the same: the character counts as a group separator.
  const NumberCase same[] = {{"1,000", true, 1000}, {"1,5", false, 0}, {"1,50,0", false, 0}};
  Check(std::begin(same), std::end(same), ",", ",");
}

// Texts that look like numbers but would lose what they show as number cells.
TEST(TextToNumber, GroupsOfThreeCodesAndLongDigitRunsStayTexts) {
  const NumberCase english[] = {
      {"12,34", false, 0},  // not 1234
      {"1,234.56", true, 1234.56},
      {"1,234,567", true, 1234567},
      {"1,234e5", false, 0},  // a group ends at a separator or the end
      {"1,,234", false, 0},
      {"01067", false, 0},  // a postcode
      {"0351123456", false, 0},  // a phone number
      {"-01", false, 0},
      {"00", false, 0},
      {"00.5", false, 0},
      {"0,123", false, 0},  // 0123 once the group separator is gone
      {"0", true, 0},
      {"-0.5", true, -0.5},
      {"  0.25", true, 0.25},
      {".5", true, 0.5},
      {"4500881200000000123", false, 0},  // an account number: 19 significant digits
      {"1234567890123456", false, 0},
      {"123456789012345", true, 123456789012345.0},  // 15 digits are kept
      {"123,456,789,012,345", true, 123456789012345.0},
      {"1.23456789012345", true, 1.23456789012345},
      {"100000000000000000000", true, 1e20},  // one significant digit
      {"0.000000000000000000012", true, 1.2e-20},
      {"1000000000000001", false, 0},
      {"1.000000000000001e5", false, 0},
  };
  Check(std::begin(english), std::end(english), ".", ",");

  const NumberCase german[] = {
      {"1,234.56", false, 0},  // not 1.23456
      {"1.23,4", false, 0},    // not 123.4
      {"1.234,56", true, 1234.56},
      {"0,5", true, 0.5},
      {"00,5", false, 0},
      {"01.067", false, 0},
  };
  Check(std::begin(german), std::end(german), ",", ".");
}

// Texts that begin with a digit take a shorter way than those with a leading blank, which
// changes nothing else: random texts of digits and separators, under separators that a
// plain number may hold too, must read alike both ways.
TEST(TextToNumber, ALeadingBlankChangesNothing) {
  const char* const separators[][2] = {{",", "."}, {".", ","}, {",", "'"}, {".", "e"},
                                       {"e", ","}, {",", ","}, {"5", ","}, {",", ""},
                                       {",,", "."}, {"+", "-"}};
  const char alphabet[] = "0001234567899.,'e+-";
  std::mt19937 rng(3);
  for (int i = 0; i < 200000; ++i) {
    const auto& sep = separators[rng() % std::size(separators)];
    std::string text;
    for (size_t n = 1 + rng() % 20; text.size() < n;) text += alphabet[rng() % (sizeof alphabet - 1)];
    double plain = -1, blank = -1;
    const bool isNumber = TextToNumber(text, sep[0], sep[1], plain);
    ASSERT_EQ(TextToNumber(" " + text, sep[0], sep[1], blank), isNumber)
        << "[" << text << "] " << sep[0] << " " << sep[1];
    ASSERT_EQ(std::signbit(plain), std::signbit(blank)) << "[" << text << "]";
    ASSERT_EQ(plain, blank) << "[" << text << "] " << sep[0] << " " << sep[1];
  }
}

TEST(TextToNumber, IgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  double v = 0;
  EXPECT_TRUE(TextToNumber("1.25", ",", ".", v));
  EXPECT_EQ(v, 1.25);
  EXPECT_TRUE(TextToNumber("1.234,5", ",", ".", v));
  EXPECT_EQ(v, 1234.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}
