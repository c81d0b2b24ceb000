#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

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
      {"12,345.67", true, 12.34567},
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
      {"12.34,5", true, 1234.5},  // the digits before the first and after the last separator are not measured
      {"1,5.000.0", true, 1.50000},  // group separators after the decimal one are allowed
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"1e400", false, 0},  // beyond a double
      {"1e-400", false, 0},
      {"0e99999", true, 0},
      {"0.1", true, 0.1},
      {"9007199254740993", true, 9007199254740992.0},  // nearest double, ties to even
      {"=1+2", false, 0},
  };
  Check(std::begin(cases), std::end(cases), ",", ".");
}

TEST(TextToNumber, OtherSeparators) {
  const NumberCase swapped[] = {
      {"1,234.5", true, 1234.5},
      {"1,000,000", true, 1e6},
      {"1,23", true, 123},  // normalised to 123: the group before is not measured
      {"1,2345", true, 12345},
  };
  Check(std::begin(swapped), std::end(swapped), ".", ",");

  // Separators that are not one character long never match.
  const NumberCase unmatched[] = {{"1,5", false, 0}, {"1.5", true, 1.5}, {"1;5", false, 0}};
  Check(std::begin(unmatched), std::end(unmatched), "", ";;");
  Check(std::begin(unmatched), std::end(unmatched), ",,", "");

  // Both the same: the character counts as a group separator.
  const NumberCase same[] = {{"1,000", true, 1000}, {"1,5", true, 15}, {"1,50,0", false, 0}};
  Check(std::begin(same), std::end(same), ",", ",");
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
