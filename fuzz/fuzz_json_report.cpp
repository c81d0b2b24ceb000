// libFuzzer target: the JSON report reader of the command line, on any bytes.
//
// Runs the checking pass of `sheetout render` (streaming parse, every object and setting
// parsed and range-checked, formulas compiled, sheet names resolved) on the buffer, and for a
// refused report looks each error's JSON path up again as the error message does. Nothing is written.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "json_fields.h"
#include "json_locate.h"
#include "report_check.h"
#include "report_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sheetout::cli;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Diagnostics diag;
  CheckReport(text, diag);
  for (const Diagnostics::Entry& e : diag.entries()) {
    std::istringstream again{std::string(text)};
    LocatePath(again, e.path);
  }
  return 0;
}
