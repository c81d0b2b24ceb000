// A cell text as its worksheet's text store keeps it: its byte count in front of its bytes,
// so that whoever holds the text holds one pointer. Report texts are short: a count below
// 128 takes one byte; a longer text has the byte 0x80 and the count in four bytes.
#pragma once

#include <cstddef>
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
    return record_ ? std::string_view(Chars(), Size()) : std::string_view();
  }

  // The bytes that the count of a text of size bytes takes.
  static constexpr size_t HeadBytes(size_t size) { return size < kLong ? 1 : 1 + sizeof(uint32_t); }

 private:
  friend class TkpaXLSWorksheet;
  friend class TkpaXLSRange;
  static constexpr uint8_t kLong = 0x80;

  explicit TkpaStoredText(char* record) : record_(record) {}
  bool IsLong() const { return static_cast<uint8_t>(record_[0]) == kLong; }
  uint32_t Size() const {
    if (!IsLong()) return static_cast<uint8_t>(record_[0]);
    uint32_t size;
    std::memcpy(&size, record_ + 1, sizeof size);
    return size;
  }
  char* Chars() const { return record_ + (IsLong() ? 1 + sizeof(uint32_t) : 1); }
  // A new record's count, whose form then stays: a text only ever shrinks in place.
  void InitSize(uint32_t size) {
    record_[0] = static_cast<char>(size < kLong ? size : kLong);
    SetSize(size);
  }
  void SetSize(uint32_t size) {
    if (IsLong())
      std::memcpy(record_ + 1, &size, sizeof size);
    else
      record_[0] = static_cast<char>(size);
  }

  char* record_ = nullptr;
};

}  // namespace sheetout
