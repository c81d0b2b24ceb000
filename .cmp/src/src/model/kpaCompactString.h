// A string that costs one pointer while it is empty, as a range's formula and number format
// nearly always are. It reads as a const std::string and is assigned like one.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace sheetout {

class TCompactString {
 public:
  TCompactString() = default;
  TCompactString(const TCompactString& other) { *this = other.str(); }
  TCompactString(TCompactString&&) noexcept = default;
  TCompactString& operator=(const TCompactString& other) { return *this = other.str(); }
  TCompactString& operator=(TCompactString&&) noexcept = default;

  TCompactString& operator=(std::string_view value) {
    if (value.empty())
      text_.reset();
    else if (text_)
      text_->assign(value);
    else
      text_ = std::make_unique<std::string>(value);
    return *this;
  }

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }
  size_t size() const { return str().size(); }

  friend bool operator==(const TCompactString& a, const TCompactString& b) {
    return a.str() == b.str();
  }
  friend bool operator==(const TCompactString& a, std::string_view b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TCompactString& s) {
    return out << s.str();
  }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<std::string> text_;  // null while empty
};

}  // namespace sheetout
