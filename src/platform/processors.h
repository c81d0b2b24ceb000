// How many processors this process may run on (its affinity, not the machine's count), so
// that work spread over threads uses those and no more.
#pragma once

#include <cstdint>

namespace sheetout::platform {

// At least 1.
int32_t UsableProcessors();

}  // namespace sheetout::platform
