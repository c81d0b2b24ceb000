// Loading picture files into the picture container.
#pragma once

#include <string>

#include "platform/picture.h"

namespace sheetout::platform {

// Loads the file by its extension in any case (bmp, ico, wmf, emf, jpg, jpeg, png); a name
// without extension is recognised by its content. False for a missing file, an unknown
// extension or damaged data; out is then empty.
bool LoadPicture(const std::string& path, Picture& out);

}  // namespace sheetout::platform
