// fuzz/fuzz_text_to_number.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzTextToNumberEntry
#include "../../fuzz/fuzz_text_to_number.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("text_to_number", FuzzTextToNumberEntry);
