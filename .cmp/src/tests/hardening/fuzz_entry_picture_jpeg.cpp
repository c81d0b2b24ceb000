// fuzz/fuzz_picture_jpeg.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureJpegEntry
#include "../../fuzz/fuzz_picture_jpeg.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_jpeg", FuzzPictureJpegEntry);
