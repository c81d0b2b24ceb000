/*
 * Scales an integer by a fraction on unsigned 64-bit magnitudes and puts the sign back last.
 */
#include "platform/screen.h"

#include <cstdlib>
#include <limits>

namespace sheetout::platform {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t den = c < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  const uint64_t q = (num + den / 2) / den;
  // The negative side reaches one further, to -2147483648; a quotient beyond either limit gives
  // -1, like a zero divisor.
  if (q > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1u : 0u)) return -1;
  return negative ? static_cast<int32_t>(0 - q) : static_cast<int32_t>(q);
}

}  // namespace sheetout::platform
