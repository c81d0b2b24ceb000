// The first pass over a report: every key, type and range, the formulas, the sheet names.
// Calls nothing that writes, so it can run on any buffer.
#pragma once

#include <istream>
#include <string_view>

#include "progress.h"
#include "report_reader.h"

namespace sheetout::cli {

// Throws SyntaxError or ReportError for bad input; on success the sheets carry their final
// names.
ReportSummary CheckReport(std::istream& in, Progress* progress = nullptr);
ReportSummary CheckReport(std::string_view text);

}  // namespace sheetout::cli
