// fuzz/fuzz_picture_any.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureAnyEntry
#include "../../fuzz/fuzz_picture_any.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_any", FuzzPictureAnyEntry);
