// The shared string table: SST with its own CONTINUE records, then EXTSST.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaRawBytes.h"

namespace sheetout {

// Writes the SST block record by record as the strings arrive, record headers included, so
// that no string header and no character is cut by a record boundary, and notes every eighth
// string for EXTSST. Only the current record is held: a long report's table is never in
// memory as a whole.
class TkpaSSTBuilder {
 public:
  // The block starts at the stream's position; nothing else writes to the stream until Write.
  explicit TkpaSSTBuilder(platform::TStream& stream);
  // Appends one string (at most 65535 UTF-16 units) and returns its index; a longer one is
  // a std::length_error.
  int32_t Add(std::u16string_view text);
  // The same for a text as the text layer reads it (UTF-8, Windows-1252 for stray bytes),
  // converted straight into the record.
  int32_t AddUtf8(std::string_view text);
  int32_t Count() const { return entries_; }
  // Completes the SST block (its counts, behind its header) and writes EXTSST; nothing when
  // no string was added.
  void Write();

 private:
  struct TBucket {
    uint32_t position;  // absolute stream position of the string's character count
    uint16_t offset;    // from the start of the header of the record that holds it
  };
  int32_t BeginString(bool startsWithPair);
  void NoteBucket();
  void AppendString(size_t units, const uint8_t* bytes);
  void StartContinue(bool withOptionByte);
  void Append(const void* data, size_t n);  // within the current record's room
  void Flush();  // writes the current record

  platform::TStream& stream_;
  int64_t base_;
  int64_t flushed_ = 0;  // bytes of the block already written
  TkpaRawBytes record_;  // room for the largest record; its first recordBytes_ are the current one
  size_t recordBytes_;   // bytes of the current record, header included
  int32_t entries_ = 0;
  std::vector<TBucket> buckets_;
  TkpaRawBytes scratch_;  // the UTF-16LE bytes of a string that spans records
};

// Gives every text range its SSTIndex (-1 for an empty text) and writes the table at the
// stream's position. Throws for a text beyond 65535 UTF-16 units.
void WriteSharedStrings(platform::TStream& stream, const TkpaXLSWorkbook& workbook);

}  // namespace sheetout
