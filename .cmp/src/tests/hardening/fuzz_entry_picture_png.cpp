// fuzz/fuzz_picture_png.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPicturePngEntry
#include "../../fuzz/fuzz_picture_png.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_png", FuzzPicturePngEntry);
