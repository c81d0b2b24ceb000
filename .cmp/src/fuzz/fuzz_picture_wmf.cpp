// Windows metafiles and their translation into enhanced-metafile records: arbitrary bytes decode or fail cleanly.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPicture(data, size, "wmf");
}
