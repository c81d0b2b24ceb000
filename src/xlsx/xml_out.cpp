/*
 * Builds the text of one XML part in a buffer and hands it to a zip entry in pieces of 64 KB or
 * more. The constructor opens the entry, and the appending methods share the buffer and return the
 * object, so calls can be chained. Close must come last: no destructor does its work, so without
 * it the tail of the buffer is lost and the zip writer throws at the next entry.
 */
#include "xlsx/xml_out.h"

#include <charconv>
#include <cmath>

#include "platform/text.h"

namespace sheetout::xlsx {
namespace {

// An underscore is not plain because it may begin text that reads like an escape, which takes a
// look ahead to decide.
bool PlainByte(unsigned char c, bool attribute) {
  if (c < 0x20 || c >= 0x80) return c == '\n' || c == '\t' ? !attribute : false;
  return c != '<' && c != '>' && c != '&' && c != '_' && !(attribute && c == '"');
}

void AppendUtf8(std::string& out, char32_t c) {
  const char32_t one[1] = {c};
  out += platform::EncodeUtf8(std::u32string_view(one, 1));
}

// Writes four hex digits, highest first, so 0x1F gives _x001F_. Callers pass no value above
// 0xFFFF, as higher bits would be dropped.
void AppendEscape(std::string& out, char32_t c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 15]);
  out.push_back('_');
}

bool IsHex(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

TXmlOut::TXmlOut(TZipWriter& zip, const std::string& name) : zip_(zip) {
  zip_.BeginEntry(name);
  buffer_.reserve(kFlushAt + 4096);
  Raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
}

void TXmlOut::Flush() {
  zip_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void TXmlOut::Close() {
  Flush();
  zip_.EndEntry();
}

TXmlOut& TXmlOut::Escaped(std::string_view text, bool attribute) {
  size_t plain = 0;
  while (plain < text.size() && PlainByte(static_cast<unsigned char>(text[plain]), attribute)) ++plain;
  buffer_.append(text.substr(0, plain));
  if (plain < text.size()) {
    // Only ASCII bytes were skipped, so the cut cannot split a multi-byte sequence.
    const std::u32string chars = platform::DecodeText(text.substr(plain));
    for (size_t i = 0; i < chars.size(); ++i) {
      const char32_t c = chars[i];
      switch (c) {
        case '<': buffer_ += "&lt;"; break;
        case '>': buffer_ += "&gt;"; break;
        case '&': buffer_ += "&amp;"; break;
        case '"': buffer_ += attribute ? "&quot;" : "\""; break;
        // An XML parser turns a raw tab or newline in an attribute into a space; a character
        // reference survives.
        case '\t': buffer_ += attribute ? "&#9;" : "\t"; break;
        case '\n': buffer_ += attribute ? "&#10;" : "\n"; break;
        case '_': {
          // A text that reads like an escape gets its underscore escaped.
          const bool escapeLike = i + 6 < chars.size() && chars[i + 1] == 'x' &&
                                  IsHex(chars[i + 2]) && IsHex(chars[i + 3]) &&
                                  IsHex(chars[i + 4]) && IsHex(chars[i + 5]) && chars[i + 6] == '_';
          // For example, the literal text _x0041_ is written as _x005F_x0041_, so it does not read
          // back as "A".
          if (escapeLike) AppendEscape(buffer_, c); else buffer_.push_back('_');
          break;
        }
        default:
          // Carriage return lands here too; written raw, a parser would read it as a newline.
          if (c < 0x20 || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            AppendEscape(buffer_, c);
          else if (c < 0x80)
            buffer_.push_back(static_cast<char>(c));
          else
            AppendUtf8(buffer_, c);
      }
    }
  }
  if (buffer_.size() >= kFlushAt) Flush();
  return *this;
}

TXmlOut& TXmlOut::Int(int64_t v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  return Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

TXmlOut& TXmlOut::Num(double v) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  for (char* p = digits; p < end; ++p)
    if (*p == 'e') *p = 'E';
  return Raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

TXmlOut& TXmlOut::CellRef(int32_t col, int32_t row) {
  char text[16];
  char letters[4];
  int n = 0;
  // Letters come out last first, in a base 26 without zero: column 27 starts as 28, gives B, then
  // 1 gives A, and the reversal below makes AB. The 64-bit type keeps the + 1 from overflowing.
  for (int64_t c = static_cast<int64_t>(col) + 1; c > 0 && n < 4; c = (c - 1) / 26)
    letters[n++] = static_cast<char>('A' + (c - 1) % 26);
  int k = 0;
  while (n > 0) text[k++] = letters[--n];
  const auto end = std::to_chars(text + k, text + sizeof text, static_cast<int64_t>(row) + 1).ptr;
  return Raw(std::string_view(text, static_cast<size_t>(end - text)));
}

bool NeedsSpacePreserved(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return !text.empty() && (space(text.front()) || space(text.back()));
}

}  // namespace sheetout::xlsx
