// The bodies of the fuzz targets, compiled into the test suite so that every input under
// fuzz/regressions/<name>/ is replayed by the ordinary tests. Each target joins through one
// small file tests/hardening/fuzz_entry_<name>.cpp that includes its fuzz/fuzz_<name>.cpp
// with LLVMFuzzerTestOneInput renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace sheetout::testing {

using TFuzzEntry = int (*)(const uint8_t* data, size_t size);

inline std::map<std::string, TFuzzEntry>& FuzzEntries() {
  static std::map<std::string, TFuzzEntry> entries;
  return entries;
}

struct TFuzzRegistration {
  TFuzzRegistration(const char* name, TFuzzEntry entry) { FuzzEntries()[name] = entry; }
};

}  // namespace sheetout::testing
