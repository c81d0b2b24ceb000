// fuzz/fuzz_json_report.cpp as a function of the test suite (see fuzz_entries.h).
#define LLVMFuzzerTestOneInput FuzzJsonReportEntry
#include "../../fuzz/fuzz_json_report.cpp"
#undef LLVMFuzzerTestOneInput

#include "hardening/fuzz_entries.h"

static const sheetout::testing::TFuzzRegistration kRegistration("json_report", FuzzJsonReportEntry);
