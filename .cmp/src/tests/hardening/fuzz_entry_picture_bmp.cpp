// fuzz/fuzz_picture_bmp.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureBmpEntry
#include "../../fuzz/fuzz_picture_bmp.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_bmp", FuzzPictureBmpEntry);
