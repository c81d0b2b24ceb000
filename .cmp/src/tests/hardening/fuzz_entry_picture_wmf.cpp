// fuzz/fuzz_picture_wmf.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureWmfEntry
#include "../../fuzz/fuzz_picture_wmf.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_wmf", FuzzPictureWmfEntry);
