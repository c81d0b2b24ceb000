// fuzz/fuzz_exported_calls.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzExportedCallsEntry
#include "../../fuzz/fuzz_exported_calls.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("exported_calls", FuzzExportedCallsEntry);
