// A cell text as its worksheet's text store keeps it: its byte count in front of its bytes,
// so that whoever holds the text holds one pointer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace sheetout {

class TkpaStoredText {
 public:
  TkpaStoredText() = default;  // no text

  bool IsNull() const { return record_ == nullptr; }
  // The bytes; empty for no text.
  std::string_view View() const {
    return record_ ? std::string_view(record_ + kHeadBytes, Size()) : std::string_view();
  }

  static constexpr size_t kHeadBytes = sizeof(uint32_t);

 private:
  friend class TkpaXLSWorksheet;
  friend class TkpaXLSRange;

  explicit TkpaStoredText(char* record) : record_(record) {}
  uint32_t Size() const {
    uint32_t size;
    std::memcpy(&size, record_, sizeof size);
    return size;
  }
  char* Chars() const { return record_ + kHeadBytes; }
  void SetSize(uint32_t size) { std::memcpy(record_, &size, sizeof size); }

  char* record_ = nullptr;
};

}  // namespace sheetout
