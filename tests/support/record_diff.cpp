#include "support/record_diff.h"

#include <cstdio>
#include <map>

#include "support/biff_names.h"

namespace sheetout::testing {
namespace {

struct TRecordView {
  uint16_t type = 0;
  size_t size = 0;
  const uint8_t* data = nullptr;
};

// The record at pos, or nothing when no whole record starts there.
bool RecordAt(const std::vector<uint8_t>& s, size_t pos, TRecordView& r) {
  // A record is a 4-byte header, type then body size, both little-endian. A body running past the
  // end makes the result false although r is already filled.
  if (pos + 4 > s.size()) return false;
  r.type = static_cast<uint16_t>(s[pos] | s[pos + 1] << 8);
  r.size = static_cast<size_t>(s[pos + 2] | s[pos + 3] << 8);
  r.data = s.data() + pos + 4;
  return pos + 4 + r.size <= s.size();
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

}  // namespace

std::string FirstRecordDifference(const std::vector<uint8_t>& expected,
                                  const std::vector<uint8_t>& actual) {
  std::map<uint16_t, size_t> ordinals;
  int substream = -1;  // -1 before the first BOF, 0 the globals, N worksheet N
  size_t pos = 0;
  for (;;) {
    TRecordView e, a;
    const bool hasE = RecordAt(expected, pos, e), hasA = RecordAt(actual, pos, a);
    if (!hasE && !hasA) {
      if (expected == actual) return "";
      return "the streams end differently after " + std::to_string(pos) + " bytes of records";
    }
    if (hasE && e.type == RecordType("BOF")) ++substream;
    const std::string where =
        hasE ? RecordName(e.type) + " #" + std::to_string(ordinals[e.type]++) + " (in " +
                   (substream <= 0 ? std::string("the globals")
                                   : "worksheet " + std::to_string(substream)) +
                   ", stream offset " + std::to_string(pos) + ")"
             : "";
    if (!hasE) return "the file has more records than expected, first " + RecordName(a.type);
    if (!hasA) return where + ": the file ends there";
    if (a.type != e.type) return where + ": " + RecordName(a.type) + " in its place";
    for (size_t i = 0; i < e.size && i < a.size; ++i)
      if (e.data[i] != a.data[i])
        return where + ", byte " + std::to_string(i) + ": " + Hex(a.data[i]) + ", expected " +
               Hex(e.data[i]);
    if (a.size != e.size)
      return where + ": " + std::to_string(a.size) + " bytes, expected " + std::to_string(e.size);
    pos += 4 + e.size;
  }
}

}  // namespace sheetout::testing
