// Loading picture files into the picture container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codecs/picture.h"

namespace sheetout::platform {

// Loads the file by its extension in any case (bmp, ico, wmf, emf, jpg, jpeg, png); a name
// without extension is recognised by its content. False for a missing file, an unknown
// extension or damaged data; out is then empty.
bool LoadPicture(const std::string& path, TPicture& out);

// The same for file data in memory: extension without the dot, any case; empty to
// recognise the format by its content.
bool LoadPictureFromMemory(const uint8_t* data, size_t size, std::string_view extension,
                           TPicture& out);

}  // namespace sheetout::platform
