// libFuzzer target: the JSON report reader of the command line, on any bytes.
//
// Runs the checking pass of `sheetout render` (streaming parse, every object and setting
// parsed and range-checked, formulas compiled, sheet names resolved) on the buffer, and for a
// refused report looks its JSON path up again as the error message does. Nothing is written.
//
// The reader lives in tools/ and is not part of the core library, so its sources are
// compiled into this target directly.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "../tools/json_fields.cpp"
#include "../tools/json_locate.cpp"
#include "../tools/progress.cpp"
#include "../tools/report_check.cpp"
#include "../tools/report_objects.cpp"
#include "../tools/report_reader.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sheetout::cli;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    CheckReport(text);
  } catch (const SyntaxError&) {
  } catch (const ReportError& e) {
    std::istringstream again{std::string(text)};
    LocatePath(again, e.path());
  }
  return 0;
}
