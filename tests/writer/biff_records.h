// Reading back the records of a written stream, for the writer tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/kpaExcel.h"
#include "support/biff_names.h"
#include "platform/stream.h"
#include "writer/kpaWriters.h"

namespace sheetout::testing {

struct BiffRecord {
  uint16_t type = 0;
  std::vector<uint8_t> data;
  size_t pos = 0;  // stream position of the header
};

inline std::vector<BiffRecord> ParseRecords(const std::vector<uint8_t>& bytes, size_t from = 0,
                                            size_t to = SIZE_MAX) {
  std::vector<BiffRecord> out;
  if (to > bytes.size()) to = bytes.size();
  size_t p = from;
  while (p + 4 <= to) {
    BiffRecord r;
    r.pos = p;
    r.type = static_cast<uint16_t>(bytes[p] | bytes[p + 1] << 8);
    const size_t n = static_cast<size_t>(bytes[p + 2] | bytes[p + 3] << 8);
    if (p + 4 + n > to) throw std::runtime_error("record runs past the end");
    r.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(p + 4),
                  bytes.begin() + static_cast<std::ptrdiff_t>(p + 4 + n));
    out.push_back(std::move(r));
    p += 4 + n;
  }
  if (p != to) throw std::runtime_error("trailing bytes after the last record");
  return out;
}

inline uint16_t U16(const std::vector<uint8_t>& d, size_t off) {
  return static_cast<uint16_t>(d.at(off) | d.at(off + 1) << 8);
}
inline uint32_t U32(const std::vector<uint8_t>& d, size_t off) {
  return static_cast<uint32_t>(U16(d, off)) | static_cast<uint32_t>(U16(d, off + 2)) << 16;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

inline std::vector<uint16_t> Types(const std::vector<BiffRecord>& records) {
  std::vector<uint16_t> out;
  for (const auto& r : records) out.push_back(r.type);
  return out;
}

// The record names, in order ("BOF", "INDEX", ...).
inline std::vector<std::string> Names(const std::vector<BiffRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(RecordName(r.type));
  return out;
}

// The records of type t, in order.
inline std::vector<BiffRecord> OfType(const std::vector<BiffRecord>& records, uint16_t t) {
  std::vector<BiffRecord> out;
  for (const auto& r : records)
    if (r.type == t) out.push_back(r);
  return out;
}

// The i-th of 199,927 styles that all give different cell XFs: a line style on each of the
// four edges and a horizontal alignment, as digits of i.
inline TkpaXLSStyle DistinctStyle(int32_t i) {
  TkpaXLSStyle style;
  const TkpaXLSBorderEdge edges[4] = {beLeft, beTop, beRight, beBottom};
  for (TkpaXLSBorderEdge edge : edges) {
    style.Borders.Items(edge).LineStyle = static_cast<uint8_t>(1 + i % 13);
    i /= 13;
  }
  style.HorzAlign = static_cast<uint8_t>(i % 7);
  return style;
}

// The records of this name ("XF"), in order.
inline std::vector<BiffRecord> OfType(const std::vector<BiffRecord>& records, const char* name) {
  return OfType(records, RecordType(name));
}

// The whole "Workbook" stream of a workbook, written into memory.
inline std::vector<uint8_t> WriteToMemory(TkpaXLSWorkbook& workbook) {
  platform::TMemoryStream stream;
  TkpaExcelWriter writer;
  writer.WriteWorkbook(workbook, stream);
  return stream.Bytes();
}

// The substreams of a written stream: globals first, then one per worksheet.
inline std::vector<std::vector<BiffRecord>> Substreams(const std::vector<uint8_t>& bytes) {
  std::vector<std::vector<BiffRecord>> out;
  for (auto& r : ParseRecords(bytes)) {
    if (r.type == RecordType("BOF")) out.emplace_back();
    out.back().push_back(std::move(r));
  }
  return out;
}

}  // namespace sheetout::testing
