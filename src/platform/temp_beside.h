// The temporary file of a save that replaces its target only when everything succeeded.
#pragma once

#include <string>

#include "platform/file_io.h"

namespace sheetout::platform {

struct TTempBeside {
  std::string target;    // the target as the rename will replace it (links resolved)
  std::string tempPath;  // the new, empty temporary file in the target's folder
  TFileHandle handle;    // open for writing
};

// Checks that `path` can be written and creates the temporary file beside it. Raises
// TFileError, naming `path` as given, when the target is refused or the file cannot be made.
TTempBeside CreateTempBeside(const std::string& path);

}  // namespace sheetout::platform
