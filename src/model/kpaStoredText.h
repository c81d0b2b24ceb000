// A cell text as its worksheet's text store keeps it: its byte count in front of its bytes,
// so that whoever holds the text holds one pointer. Report texts are short: a count below
// 128 takes one byte; a longer text has the byte 0xFF and the count in four bytes. The top
// bit of a short count marks a text known to hold no CR, which a range takes as it is
// (nothing to replace); 127, whose mark would read as the long form's byte, is never marked.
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
  static constexpr size_t kLong = 0x80;         // the first count of the long form
  static constexpr uint8_t kLongHead = 0xFF;
  static constexpr uint8_t kWithoutCr = 0x80;   // the mark of a short count

  explicit TkpaStoredText(char* record) : record_(record) {}
  uint8_t Head() const { return static_cast<uint8_t>(record_[0]); }
  bool IsLong() const { return Head() == kLongHead; }
  // Whether the text may hold a CR LF pair to be replaced: not where it was stored marked.
  bool MayHoldCr() const { return IsLong() || (Head() & kWithoutCr) == 0; }
  uint32_t Size() const {
    if (!IsLong()) return uint32_t{Head()} & ~uint32_t{kWithoutCr};
    uint32_t size;
    std::memcpy(&size, record_ + 1, sizeof size);
    return size;
  }
  char* Chars() const { return record_ + (IsLong() ? 1 + sizeof(uint32_t) : 1); }
  // A new record's count, whose form then stays: a text only ever shrinks in place.
  // holdsCr: false where the caller knows the text has no CR.
  void InitSize(uint32_t size, bool holdsCr) {
    const bool marked = !holdsCr && size < kLong - 1;
    record_[0] = static_cast<char>(size < kLong ? size | (marked ? kWithoutCr : 0) : kLongHead);
    SetSize(size);
  }
  void SetSize(uint32_t size) {
    if (IsLong())
      std::memcpy(record_ + 1, &size, sizeof size);
    else
      record_[0] = static_cast<char>(size | (Head() & kWithoutCr));
  }

  char* record_ = nullptr;
};

}  // namespace sheetout
