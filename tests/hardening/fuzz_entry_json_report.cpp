// fuzz/fuzz_json_report.cpp checks a report as `sheetout check` does. Its reader sources are
// compiled into the CLI tests already, so the replay runs the command line instead: a report
// is accepted (0) or refused (1), never anything else.
#include <string>

#include "hardening/fuzz_entries.h"
#include "support/process.h"

namespace {

int CheckWithTheCommandLine(const uint8_t* data, size_t size) {
  using namespace sheetout::testing;
  TempDir dir;
  const std::string report = dir.File("report.json");
  WriteFileBytes(report, std::string(reinterpret_cast<const char*>(data), size));
  const ProcessResult r = RunCommand(ShellQuote(SHEETOUT_CLI_PATH) + " check " + ShellQuote(report));
  return r.exitCode == 0 || r.exitCode == 1 ? 0 : 100 + r.exitCode;
}

const sheetout::testing::TFuzzRegistration kRegistration("json_report", CheckWithTheCommandLine);

}  // namespace
