// Record framing on the "Workbook" stream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes/sized_writer.h"
#include "platform/stream.h"
#include "writer/BIFF8_Types.h"
#include "writer/kpaRawBytes.h"

namespace sheetout {

// Writes one record; data longer than 8224 bytes continues in CONTINUE records.
void WriteRecord(platform::TStream& stream, uint16_t type, const void* data, int32_t size);
inline void WriteRecord(platform::TStream& stream, uint16_t type, const biff::ByteWriter& body) {
  WriteRecord(stream, type, body.data(), static_cast<int32_t>(body.size()));
}
// A record of one fixed body (a struct of BIFF8_Types.h).
template <bytes::Layout Body>
void WriteRecord(platform::TStream& stream, uint16_t type, const Body& body) {
  WriteRecord(stream, type, &body, static_cast<int32_t>(sizeof(Body)));
}

// A body filled with other than its declared size: a std::logic_error naming the record.
[[noreturn]] void RecordSizeMismatch(uint16_t type, size_t declared, size_t written);

// Records packed back to back in memory, headers included, to be written in one piece. A
// body longer than one record is a std::length_error: nothing here continues a record.
class TkpaRecordBuffer {
 public:
  // A record of one fixed body made in its place from its fields, every field set (those
  // not given take their defaults): the fields are stored straight into the buffer, where a
  // body made first and then copied is read back from memory just after its small stores.
  template <bytes::Layout Body, class... Fields>
  void Emplace(uint16_t type, Fields&&... fields) {
    ::new (static_cast<void*>(Reserve(type, sizeof(Body)))) Body{std::forward<Fields>(fields)...};
  }
  // A record whose body has size bytes, written by fill(bytes::TSizedWriter&). A body that
  // fill leaves short is a std::logic_error; one it would make longer is refused as it is
  // written (std::length_error), before anything lands past the body.
  template <typename Fill>
  void Append(uint16_t type, size_t size, Fill&& fill) {
    bytes::TSizedWriter body(Reserve(type, size), size);
    fill(body);
    if (!body.Filled()) [[unlikely]] RecordSizeMismatch(type, size, body.written());
  }
  size_t size() const { return used_; }
  const uint8_t* data() const { return bytes_.data(); }
  void clear() { used_ = 0; }  // keeps the room for the next block

 private:
  // Appends the header and returns the body's size bytes for the caller to fill.
  // Small enough to inline, so that a fixed body is stored straight into its place; the
  // rare parts are out of line.
  uint8_t* Reserve(uint16_t type, size_t size) {
    if (size > biff::kMaxRecordData) [[unlikely]] BodyTooLong();
    const size_t at = used_;
    const size_t end = at + sizeof(biff::TRecordHeader) + size;
    if (end > bytes_.size()) [[unlikely]] Grow(end);
    used_ = end;
    // One pointer for the whole record: a byte store may alias the vector, so bytes_.data()
    // would be loaded again after it.
    uint8_t* record = bytes_.data() + at;
    const biff::TRecordHeader header{type, static_cast<uint16_t>(size)};
    std::memcpy(record, &header, sizeof header);
    return record + sizeof header;
  }
  [[noreturn]] static void BodyTooLong();
  void Grow(size_t bytes);  // to room for that many bytes at least
  TkpaRawBytes bytes_;  // the room, grown unset: Reserve's caller fills every byte
  size_t used_ = 0;     // the records so far, at the start of bytes_
};

// Every maximal run of hex digits is one byte (its value modulo 256); anything else separates.
std::vector<uint8_t> HexToBytes(std::string_view text);

// Writes the bytes of a complete record template as they are, without framing.
void WriteHexRecord(platform::TStream& stream, std::string_view text);

}  // namespace sheetout
