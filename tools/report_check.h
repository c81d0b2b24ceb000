// The first pass over a report: every key, type and range, the formulas and the sheets they
// name, the sheet names. Calls nothing that writes, so it can run on any buffer.
#pragma once

#include <istream>
#include <string_view>

#include "diagnostics.h"
#include "progress.h"
#include "report_reader.h"

namespace sheetout::cli {

// Records every error in diag; the sheets carry their final names.
ReportSummary CheckReport(std::istream& in, Diagnostics& diag, Progress* progress = nullptr);
ReportSummary CheckReport(std::string_view text, Diagnostics& diag);
// Throws a ReportError with the path and message of the first error.
ReportSummary CheckReport(std::string_view text);

}  // namespace sheetout::cli
