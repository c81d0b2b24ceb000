// Record framing on the "Workbook" stream.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stream.h"
#include "writer/BIFF8_Types.h"

namespace sheetout {

// Writes one record; data longer than 8224 bytes continues in CONTINUE records.
void WriteRecord(platform::TStream& stream, uint16_t type, const void* data, int32_t size);
inline void WriteRecord(platform::TStream& stream, uint16_t type, const biff::ByteWriter& body) {
  WriteRecord(stream, type, body.data(), static_cast<int32_t>(body.size()));
}

// Records packed back to back in memory, headers included, to be written in one piece.
class TkpaRecordBuffer {
 public:
  // Appends the header of a record whose body has size bytes and returns the body for the
  // caller to fill. A body longer than one record is a std::length_error: nothing here
  // continues a record.
  uint8_t* Append(uint16_t type, size_t size) {
    if (size > biff::kMaxRecordData) throw std::length_error("record body too long");
    const size_t at = bytes_.size();
    bytes_.resize(at + 4 + size);
    uint8_t* p = biff::Store16(bytes_.data() + at, type);
    return biff::Store16(p, static_cast<uint16_t>(size));
  }
  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }
  void clear() { bytes_.clear(); }  // keeps the capacity for the next block

 private:
  std::vector<uint8_t> bytes_;
};

// Every maximal run of hex digits is one byte (its value modulo 256); anything else separates.
std::vector<uint8_t> HexToBytes(std::string_view text);

// Writes the bytes of a complete record template as they are, without framing.
void WriteHexRecord(platform::TStream& stream, std::string_view text);

}  // namespace sheetout
