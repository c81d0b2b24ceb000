// `sheetout render` and `sheetout check`: a JSON report to a workbook file, through the
// exported functions.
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

struct RunOptions {
  bool strict = false;  // warnings are errors
};

// Checks the report, lays it out and writes it into outPath (nothing is written when the
// report is bad). Messages go to stderr. Returns an ExitCode.
int RenderReport(const std::string& reportPath, const std::string& outPath,
                 const RunOptions& options = {});

// All that RenderReport does but the writing: the same messages and exit codes, except
// that nothing can fail to be written. outPath, which is not opened, chooses the format
// whose limits apply (see IsXlsxFileName); "" for the .xls limits.
int CheckReportFile(const std::string& reportPath, const std::string& outPath = "",
                    const RunOptions& options = {});

}  // namespace sheetout::cli
