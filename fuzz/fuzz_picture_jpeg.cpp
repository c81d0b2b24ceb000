// JPEG files: arbitrary bytes are kept whole or fail cleanly.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzPicture(data, size, "jpeg");
}
