// `sheetout render`: a JSON report to a workbook file, through the exported functions.
#pragma once

#include <string>

namespace sheetout::cli {

// Exit codes of the command line.
enum ExitCode : int {
  kExitWritten = 0,
  kExitBadInput = 1,
  kExitUsage = 2,
  kExitWriteFailed = 3,
  kExitPictureFailed = 4,  // written, but at least one picture could not be loaded
};

// Checks the report, then renders it into outPath (nothing is written when the report is
// bad). Messages go to stderr. Returns an ExitCode.
int RenderReport(const std::string& reportPath, const std::string& outPath);

// Only the checks of RenderReport.
int CheckReportFile(const std::string& reportPath);

}  // namespace sheetout::cli
