#include "writer/kpaSST.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "writer/kpaGlobals.h"
#include "writer/kpaRecord.h"
#include "writer/kpaSharedStrings.h"

namespace sheetout {

namespace {
constexpr size_t kMaxRecordBytes = 4 + biff::kMaxRecordData;  // 8228, header included
constexpr size_t kSSTHeadBytes = 12;  // header, total count u32, unique count u32
constexpr uint16_t kStringsPerBucket = 8;

bool IsHighSurrogate(const uint8_t* unitLE) {
  const unsigned unit = unitLE[0] | unitLE[1] << 8;
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// A byte gives at most one UTF-16 unit, so only a text of more bytes than a string may hold
// needs counting.
bool MoreUnitsThanAString(std::string_view text) {
  return text.size() > biff::kMaxLongStringUnits &&
         platform::Utf16Length(text) > biff::kMaxLongStringUnits;
}
}  // namespace

// The block starts with the SST header and the two counts, filled in when it is complete.
TkpaSSTBuilder::TkpaSSTBuilder(platform::TStream& stream)
    : stream_(stream),
      base_(stream.GetPosition()),
      record_(kMaxRecordBytes),
      recordBytes_(kSSTHeadBytes) {
  const uint8_t head[kSSTHeadBytes] = {static_cast<uint8_t>(biff::rtSST), biff::rtSST >> 8};
  std::memcpy(record_.data(), head, sizeof head);
}

void TkpaSSTBuilder::Append(const void* data, size_t n) {
  if (n == 0) return;  // an empty string's bytes may be null, which memcpy must not see
  std::memcpy(record_.data() + recordBytes_, data, n);
  recordBytes_ += n;
}

// The record's size field is set as it leaves: nothing of it is written before.
void TkpaSSTBuilder::Flush() {
  biff::Store16(record_.data() + 2, static_cast<uint16_t>(recordBytes_ - 4));
  stream_.Write(record_.data(), recordBytes_);
  flushed_ += static_cast<int64_t>(recordBytes_);
  recordBytes_ = 0;
}

// A CONTINUE that carries on a cut string starts with the string's option byte again.
void TkpaSSTBuilder::StartContinue(bool withOptionByte) {
  Flush();
  const uint8_t header[4] = {static_cast<uint8_t>(biff::rtCONTINUE), biff::rtCONTINUE >> 8, 0, 0};
  Append(header, 4);
  if (withOptionByte) Append(&biff::kUncompressed, 1);
}

int32_t TkpaSSTBuilder::Add(std::u16string_view text) {
  if (text.size() > biff::kMaxLongStringUnits)
    throw std::length_error("shared string longer than 65535 characters");
  scratch_.resize(2 * text.size());
  for (size_t i = 0; i < text.size(); ++i)
    biff::Store16(scratch_.data() + 2 * i, static_cast<uint16_t>(text[i]));
  const int32_t index = BeginString(!text.empty() && IsHighSurrogate(scratch_.data()));
  AppendString(text.size(), scratch_.data());
  return index;
}

int32_t TkpaSSTBuilder::AddUtf8(std::string_view text) {
  if (MoreUnitsThanAString(text))
    throw std::length_error("shared string longer than 65535 characters");
  const size_t free = kMaxRecordBytes - recordBytes_;
  if (free > 4 && 3 + 2 * text.size() <= free) {
    // It fits the current record: converted straight behind its header, which then gets
    // the count of the units. No CONTINUE starts here, so the string is only numbered.
    const int32_t index = entries_++;
    if (index % kStringsPerBucket == 0) NoteBucket();
    uint8_t* header = record_.data() + recordBytes_;
    const size_t units = platform::WriteUtf16LE(text, header + 3);
    biff::Store16(header, static_cast<uint16_t>(units));
    header[2] = biff::kUncompressed;
    recordBytes_ += 3 + 2 * units;
    return index;
  }
  scratch_.resize(2 * text.size());
  const size_t units = platform::WriteUtf16LE(text, scratch_.data());
  const int32_t index = BeginString(units > 0 && IsHighSurrogate(scratch_.data()));
  AppendString(units, scratch_.data());
  return index;
}

// Numbers the next string and notes its bucket; a string starts in a fresh CONTINUE when its
// header and its first character (two units for a surrogate pair) would not fit the current
// record.
int32_t TkpaSSTBuilder::BeginString(bool startsWithPair) {
  const int32_t index = entries_++;
  if (kMaxRecordBytes - recordBytes_ < (startsWithPair ? 7u : 5u)) StartContinue(false);
  if (index % kStringsPerBucket == 0) NoteBucket();
  return index;
}

// EXTSST's entry for the string that starts at the current record's end.
void TkpaSSTBuilder::NoteBucket() {
  buckets_.push_back({StreamOffset32(base_ + flushed_ + static_cast<int64_t>(recordBytes_)),
                      static_cast<uint16_t>(recordBytes_)});
}

// The string's header, then its UTF-16LE bytes in even chunks that fill the records. A
// record never ends between the two units of a surrogate pair: readers decode each record's
// piece of a string on its own.
void TkpaSSTBuilder::AppendString(size_t units, const uint8_t* bytes) {
  const uint8_t header[3] = {static_cast<uint8_t>(units), static_cast<uint8_t>(units >> 8),
                             biff::kUncompressed};
  Append(header, 3);
  const size_t n = 2 * units;
  size_t done = 0;
  do {
    size_t chunk = std::min(n - done, kMaxRecordBytes - recordBytes_) & ~size_t{1};
    if (chunk > 0 && done + chunk < n && IsHighSurrogate(bytes + done + chunk - 2)) chunk -= 2;
    Append(bytes + done, chunk);
    done += chunk;
    if (done < n && kMaxRecordBytes - recordBytes_ <= 4) StartContinue(true);
  } while (done < n);
}

void TkpaSSTBuilder::Write() {
  if (entries_ == 0) return;
  Flush();
  // Total and unique count behind the SST header: no deduplication.
  const int64_t end = stream_.GetPosition();
  uint8_t counts[8];
  for (int i = 0; i < 4; ++i)
    counts[i] = counts[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(entries_) >> (8 * i));
  stream_.SetPosition(base_ + 4);
  stream_.Write(counts, sizeof counts);
  stream_.SetPosition(end);

  // EXTSST: strings per bucket u16, then per bucket position u32, offset u16, 0 u16; its
  // size is known, so it is filled in place.
  TkpaRawBytes body(2 + 8 * buckets_.size());
  uint8_t* p = biff::Store16(body.data(), kStringsPerBucket);
  for (const TBucket& bucket : buckets_) {
    p = biff::Store32(p, bucket.position);
    p = biff::Store16(p, bucket.offset);
    p = biff::Store16(p, 0);
  }
  WriteRecord(stream_, biff::rtEXTSST, body.data(), static_cast<int32_t>(body.size()));
}

void WriteSharedStrings(platform::TStream& stream, const TkpaXLSWorkbook& workbook) {
  TkpaSSTBuilder sst(stream);
  NumberSharedStrings(workbook, [&](const TkpaXLSWorksheet& sheet, const TkpaXLSRange& range,
                                    std::string_view text) {
    if (MoreUnitsThanAString(text))
      throw std::runtime_error("Text of the cell at row " + std::to_string(range.Top) +
                               ", column " + std::to_string(range.Left) + " of worksheet [" +
                               sheet.Name + "] has more than 65535 characters");
    sst.AddUtf8(text);
  });
  sst.Write();
}

}  // namespace sheetout
