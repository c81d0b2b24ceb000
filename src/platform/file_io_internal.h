// What the system files of the file operations (file_io.cpp, file_io_windows.cpp) share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_io.h"

namespace sheetout::platform::file_io {

// Counts one operation of kind op; returns the error injected for it by SetFileFault, or 0.
int InjectedError(TFileOp op);

// Six characters that make a temporary file name unique with high probability; a collision
// only costs another attempt.
std::string UniqueSuffix(uint64_t processId);

}  // namespace sheetout::platform::file_io
