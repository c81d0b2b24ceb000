// Where two BIFF8 record streams first differ, said in record names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheetout::testing {

// Empty when the streams are equal; otherwise the first difference, as "XF #23 (in the
// globals), byte 14: 0x07, expected 0x05". Records are counted per type from 0, so XF #23
// is the XF of index 23; the substream is the globals or worksheet N (from 1).
std::string FirstRecordDifference(const std::vector<uint8_t>& expected,
                                  const std::vector<uint8_t>& actual);

}  // namespace sheetout::testing
