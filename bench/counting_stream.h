// A stream that keeps no bytes, only its position: the writers' cost without the cost of
// storing what they write.
#pragma once

#include "platform/stream.h"

namespace sheetout::bench {

using CountingStream = platform::TDiscardStream;

}  // namespace sheetout::bench
