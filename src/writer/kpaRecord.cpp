#include "writer/kpaRecord.h"

#include <algorithm>
#include <cstdio>

namespace sheetout {

void WriteRecord(platform::TStream& stream, uint16_t type, const void* data, int32_t size) {
  const auto* next = static_cast<const uint8_t*>(data);
  int32_t remaining = size < 0 ? 0 : size;
  uint16_t current = type;
  do {
    const int32_t n = std::min<int32_t>(remaining, static_cast<int32_t>(biff::kMaxRecordData));
    const biff::TRecordHeader header{current, static_cast<uint16_t>(n)};
    stream.Write(&header, sizeof header);
    if (n > 0) {
      stream.Write(next, static_cast<size_t>(n));
      next += n;
      remaining -= n;
      current = biff::rtCONTINUE;
    }
  } while (remaining != 0);
}

void TkpaRecordBuffer::BodyTooLong() { throw std::length_error("record body too long"); }

void TkpaRecordBuffer::Grow(size_t bytes) { bytes_.resize(std::max(bytes, 2 * bytes_.size())); }

void RecordSizeMismatch(uint16_t type, size_t declared, size_t written) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%04X", type);
  throw std::logic_error("record " + std::string(name) + " declared " + std::to_string(declared) +
                         " bytes and was given " + std::to_string(written));
}

std::vector<uint8_t> HexToBytes(std::string_view text) {
  std::vector<uint8_t> out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (digit(text[i]) < 0) {
      ++i;
      continue;
    }
    unsigned value = 0;
    for (; i < text.size() && digit(text[i]) >= 0; ++i)
      value = ((value << 4) | static_cast<unsigned>(digit(text[i]))) & 0xFF;
    out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

void WriteHexRecord(platform::TStream& stream, std::string_view text) {
  const std::vector<uint8_t> bytes = HexToBytes(text);
  stream.Write(bytes.data(), bytes.size());
}

}  // namespace sheetout
