// A BIFF8 record stream as it would stand with one BLANK record per blank cell, for comparing
// what two streams say about their cells whichever way they group blank cells.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace sheetout::testing {

// Each MULBLANK becomes the BLANK records of its cells, and the stream offsets that record
// lengths move are zeroed: BOUNDSHEET's, INDEX's DBCELL positions and DBCELL's distances.
// Bytes that are no record stream come back as they are.
inline std::vector<uint8_t> BlanksOneByOne(const std::vector<uint8_t>& stream) {
  constexpr uint16_t kBoundSheet = 0x0085, kIndex = 0x020B, kDBCell = 0x00D7,
                     kMulBlank = 0x00BE, kBlank = 0x0201;
  const auto u16 = [](const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); };
  std::vector<uint8_t> out;
  const auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (size_t p = 0; p < stream.size();) {
    if (p + 4 > stream.size()) return stream;
    const uint16_t type = u16(&stream[p]), size = u16(&stream[p + 2]);
    if (p + 4 + size > stream.size()) return stream;
    const uint8_t* body = stream.data() + p + 4;
    if (type == kMulBlank && size >= 6 && size % 2 == 0) {
      const uint16_t row = u16(body), first = u16(body + 2);
      for (size_t i = 0; i < (size - 6u) / 2; ++i) {
        for (uint16_t v : {kBlank, uint16_t{6}, row, static_cast<uint16_t>(first + i),
                           u16(body + 4 + 2 * i)})
          put16(v);
      }
    } else {
      const size_t at = out.size();
      out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(p),
                 stream.begin() + static_cast<std::ptrdiff_t>(p + 4 + size));
      uint8_t* copy = out.data() + at + 4;
      if (type == kBoundSheet && size >= 4) std::memset(copy, 0, 4);
      if (type == kIndex && size >= 16) std::memset(copy + 16, 0, size - 16u);
      if (type == kDBCell) std::memset(copy, 0, size);
    }
    p += 4 + size;
  }
  return out;
}

}  // namespace sheetout::testing
