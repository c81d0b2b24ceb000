// Record framing on the "Workbook" stream.
#pragma once

#include <cstdint>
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

// Every maximal run of hex digits is one byte (its value modulo 256); anything else separates.
std::vector<uint8_t> HexToBytes(std::string_view text);

// Writes the bytes of a complete record template as they are, without framing.
void WriteHexRecord(platform::TStream& stream, std::string_view text);

}  // namespace sheetout
