#include "layout/xltools.h"

#include <charconv>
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

bool TextToNumber(std::string_view text, std::string_view decimalSeparator,
                  std::string_view thousandSeparator, double& value) {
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
  if (ParsePlainNumber(text, value)) return true;

  TSmallText normalised(text.size());
  size_t lastGroup = 0;  // 1-based position of the last group separator, 0 while none
  int decimals = 0;
  for (size_t pos = 1; pos <= text.size(); ++pos) {
    const char c = text[pos - 1];
    if (Matches(c, thousandSeparator)) {
      if (lastGroup != 0 && pos - lastGroup != 4) return false;
      lastGroup = pos;
    } else if (Matches(c, decimalSeparator)) {
      normalised.push_back('.');
      ++decimals;
    } else {
      normalised.push_back(c);
    }
  }
  if (decimals > 1 || !ParsePlainNumber(normalised.view(), value)) {
    value = 0;
    return false;
  }
  return true;
}

}  // namespace sheetout
