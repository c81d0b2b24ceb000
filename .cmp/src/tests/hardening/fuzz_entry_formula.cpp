// fuzz/fuzz_formula.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzFormulaEntry
#include "../../fuzz/fuzz_formula.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("formula", FuzzFormulaEntry);
