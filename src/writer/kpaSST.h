// The shared string table: SST with its own CONTINUE records, then EXTSST.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"

namespace sheetout {

// Assembles the SST block in memory, record headers included, so that no string header and
// no character is cut by a record boundary, and notes every eighth string for EXTSST.
class TkpaSSTBuilder {
 public:
  // base: the stream position at which the block will be written.
  explicit TkpaSSTBuilder(int64_t base);
  // Appends one string (at most 65535 UTF-16 units) and returns its index.
  int32_t Add(std::u16string_view text);
  int32_t Count() const { return entries_; }
  // The SST block and EXTSST; nothing when no string was added.
  void Write(platform::TStream& stream);

 private:
  struct Bucket {
    uint32_t position;  // absolute stream position of the string's character count
    uint16_t offset;    // from the start of the header of the record that holds it
  };
  void StartContinue(bool withOptionByte);
  void Append(const void* data, size_t n);
  void Grow(size_t n);

  int64_t base_;
  std::vector<uint8_t> block_;
  size_t lengthPos_;    // size field of the current record
  size_t recordBytes_;  // bytes of the current record, header included
  int32_t entries_ = 0;
  std::vector<Bucket> buckets_;
};

// Gives every text range its SSTIndex (-1 for an empty text) through its writer entry and
// writes the table at the stream's position. Throws for a text beyond 65535 UTF-16 units.
void WriteSharedStrings(platform::TStream& stream, const TkpaXLSWorkbook& workbook);

}  // namespace sheetout
