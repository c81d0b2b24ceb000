// fuzz/fuzz_picture_emf.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzPictureEmfEntry
#include "../../fuzz/fuzz_picture_emf.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("picture_emf", FuzzPictureEmfEntry);
