// fuzz/fuzz_picture_ico.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureIcoEntry
#include "../../fuzz/fuzz_picture_ico.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_ico", FuzzPictureIcoEntry);
