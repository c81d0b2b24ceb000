#include "layout/xltools.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace sheetout {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters appended up to a known bound, on the stack when they are few (as numbers are).
class TSmallText {
 public:
  explicit TSmallText(size_t capacity)
      : data_(capacity <= sizeof(local_)
                  ? local_
                  : (heap_ = std::make_unique<char[]>(capacity)).get()) {}
  TSmallText& append(std::string_view s) {
    std::memcpy(data_ + size_, s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  void push_back(char c) { data_[size_++] = c; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  std::string_view view() const { return {data_, size_}; }

 private:
  char local_[64];
  std::unique_ptr<char[]> heap_;
  char* data_;
  size_t size_ = 0;
};

// A separator matches a character only when it is that one character.
bool Matches(char c, std::string_view separator) {
  return separator.size() == 1 && separator[0] == c;
}

// The form most number texts of a report take, read in one pass: digits, groups of three
// after each group separator, then a decimal separator and digits; at most 15 digits and
// no leading zero before more digits. A separator that a plain number may hold (".", an
// exponent) must come with another one, since such a text is read as a plain number first.
// What it reads is exact: the digits and the power of ten are doubles without rounding, so
// one division rounds as the full reading does. Anything else is left to that (false).
bool ReadCommonNumber(std::string_view text, std::string_view decimalSeparator,
                      std::string_view thousandSeparator, double& value) {
  static constexpr double kPowersOfTen[kMaxNumberDigits + 1] = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  auto digitSeparator = [](std::string_view s) { return s.size() == 1 && IsDigit(s[0]); };
  const size_t n = text.size();
  if (n == 0 || !IsDigit(text[0]) || digitSeparator(decimalSeparator) ||
      digitSeparator(thousandSeparator))
    return false;
  auto inPlainNumbers = [](char c) {
    return c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  };
  uint64_t digits = 0;
  size_t count = 0, intCount = 0;
  bool decimal = false, separated = false, plainSeparatorsOnly = true;
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (++count > kMaxNumberDigits) return false;
      continue;
    }
    if (!decimal && Matches(c, thousandSeparator)) {
      // Exactly three digits, then the end or another separator.
      if (i + 4 > n || !IsDigit(text[i + 1]) || !IsDigit(text[i + 2]) || !IsDigit(text[i + 3]))
        return false;
      if (i + 4 < n && !Matches(text[i + 4], thousandSeparator) &&
          !Matches(text[i + 4], decimalSeparator))
        return false;
    } else if (!decimal && Matches(c, decimalSeparator) && i + 1 < n) {
      decimal = true;
      intCount = count;
    } else {
      return false;
    }
    separated = true;
    plainSeparatorsOnly = plainSeparatorsOnly && inPlainNumbers(c);
  }
  if (!decimal) intCount = count;
  if ((separated && plainSeparatorsOnly) || (intCount >= 2 && text[0] == '0')) return false;
  value = static_cast<double>(digits) / kPowersOfTen[count - intCount];
  return true;
}

}  // namespace

bool ParsePlainNumber(std::string_view text, double& value) {
  value = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) return false;  // at least one character after the sign

  // The number is rebuilt in the form the locale-free converter takes; no longer than the
  // text and one leading zero.
  TSmallText canonical(n + 1);
  const size_t intStart = i;
  while (i < n && IsDigit(text[i])) ++i;
  canonical.append(intStart == i ? std::string_view("0") : text.substr(intStart, i - intStart));
  if (i < n && text[i] == '.') {
    const size_t fracStart = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i > fracStart) canonical.append(".").append(text.substr(fracStart, i - fracStart));
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    canonical.push_back('e');
    if (i < n && (text[i] == '+' || text[i] == '-')) canonical.push_back(text[i++]);
    const size_t expStart = i;
    while (i < n && IsDigit(text[i])) ++i;
    if (i == expStart) return false;
    canonical.append(text.substr(expStart, i - expStart));
  }
  if (i != n) return false;

  double v = 0;
  const auto [end, ec] = std::from_chars(canonical.begin(), canonical.end(), v,
                                         std::chars_format::general);
  // Values beyond the range of a double (either way) are left as texts.
  if (ec != std::errc() || end != canonical.end()) return false;
  value = negative ? -v : v;
  return true;
}

bool IsDigitCode(std::string_view plain) {
  size_t i = 0;
  while (i < plain.size() && plain[i] == ' ') ++i;
  if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) ++i;
  const size_t intStart = i;
  while (i < plain.size() && IsDigit(plain[i])) ++i;
  if (i - intStart >= 2 && plain[intStart] == '0') return true;
  // Significant digits run from the first to the last digit other than 0, across the point.
  size_t digits = 0, first = 0, last = 0;
  for (size_t k = intStart; k < plain.size() && plain[k] != 'e' && plain[k] != 'E'; ++k) {
    if (!IsDigit(plain[k])) continue;
    ++digits;
    if (plain[k] != '0') {
      if (first == 0) first = digits;
      last = digits;
    }
  }
  return first != 0 && last - first + 1 > kMaxNumberDigits;
}

bool TextToNumber(std::string_view text, std::string_view decimalSeparator,
                  std::string_view thousandSeparator, double& value) {
  if (ReadCommonNumber(text, decimalSeparator, thousandSeparator, value)) return true;
  value = 0;
  if (text.empty()) return false;
  // "E12" would pass as the plain number 0; it stays a text.
  if (text[0] == 'E') return false;
  // Only these characters make up a number: anything else is a text, found without
  // rebuilding it.
  for (char c : text)
    if (!IsDigit(c) && c != ' ' && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E' &&
        !Matches(c, decimalSeparator) && !Matches(c, thousandSeparator))
      return false;
  if (ParsePlainNumber(text, value)) {
    if (!IsDigitCode(text)) return true;
    value = 0;
    return false;
  }

  // A group separator is followed by a group of exactly three digits, which ends at the
  // next separator or at the end: "12,34" with a decimal point is no number, not 1234.
  auto groupAt = [&](size_t i) {
    for (size_t k = i + 1; k <= i + 3; ++k)
      if (k >= text.size() || !IsDigit(text[k])) return false;
    const size_t next = i + 4;
    return next == text.size() || Matches(text[next], thousandSeparator) ||
           Matches(text[next], decimalSeparator);
  };
  TSmallText normalised(text.size());
  int decimals = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (Matches(c, thousandSeparator)) {
      if (!groupAt(i)) return false;
    } else if (Matches(c, decimalSeparator)) {
      normalised.push_back('.');
      ++decimals;
    } else {
      normalised.push_back(c);
    }
  }
  if (decimals > 1 || !ParsePlainNumber(normalised.view(), value) ||
      IsDigitCode(normalised.view())) {
    value = 0;
    return false;
  }
  return true;
}

}  // namespace sheetout
