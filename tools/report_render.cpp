#include "report_render.h"
#include "utf8_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "diagnostics.h"
#include "library_sink.h"
#include "exports/main.h"
#include "model/kpaExcel.h"
#include "progress.h"
#include "report_check.h"
#include "report_reader.h"
#include "sheetout.h"
#include "xlsx/save_check.h"

namespace sheetout::cli {
namespace {

namespace fs = std::filesystem;

// Closes the job on every way out.
class Job {
 public:
  Job() : id_(XlsJobOpen()) {}
  ~Job() { XlsJobClose(id_); }
  // A copy would hold the same id, and its destructor would close the job a second time.
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

bool OpenReport(const std::string& reportPath, std::ifstream& in, uint64_t& size) {
  std::error_code ec;
  if (fs::is_directory(PathOfUtf8(reportPath), ec)) {
    std::fprintf(stderr, "sheetout: %s: is a folder, not a report\n", reportPath.c_str());
    return false;
  }
  in.open(PathOfUtf8(reportPath), std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sheetout: cannot open %s: %s\n", reportPath.c_str(),
                 std::strerror(errno));
    return false;
  }
  size = fs::file_size(PathOfUtf8(reportPath), ec);
  if (ec) size = 0;
  return true;
}

// Both passes over the report, then, for render, the save. outPath names the target,
// whose format's limits apply; write: false for check.
int Run(const std::string& reportPath, const std::string& outPath, bool write,
        const RunOptions& options) {
  std::ifstream in;
  uint64_t size = 0;
  if (!OpenReport(reportPath, in, size)) return kExitBadInput;
  Diagnostics diag(options.strict);
  Progress progress(in, size);
  auto badInput = [&] {
    progress.Done();
    diag.Print(reportPath);
    return kExitBadInput;
  };

  // First pass: nothing is handed to the library before the whole report is known good.
  progress.Begin("checking");
  ReportSummary summary = CheckReport(in, diag, &progress);
  if (diag.errors() > 0) return badInput();
  in.clear();
  if (!in.seekg(0)) {
    progress.Done();
    std::fprintf(stderr, "sheetout: %s: the report must be a file that can be read twice\n",
                 reportPath.c_str());
    return kExitBadInput;
  }

  // Second pass: the layout, and what only the laid-out sheets tell.
  Job job;
  LibrarySink sink(job.id(), PathOfUtf8(reportPath).parent_path(), outPath, diag, &progress);
  try {
    if (summary.author) JobWorkbook(job.id())->SetUserName(*summary.author);
    progress.Begin("laying out");
    ReadReport(in, sink, diag, &summary.sheets);
  } catch (const std::exception& e) {  // a library call refused what the checks let through
    progress.Done();
    diag.Print(reportPath);
    std::fprintf(stderr, "sheetout: %s: %s\n", reportPath.c_str(), e.what());
    return kExitWriteFailed;
  }
  if (diag.errors() > 0) return badInput();

  if (!write) {
    progress.Step("checking the workbook");
    const std::string problem = CheckSaveAs(*JobWorkbook(job.id()), outPath);
    if (!problem.empty()) diag.Error("", "the workbook does not fit the file format: " + problem);
    if (diag.errors() > 0) return badInput();
  } else {
    progress.Step("writing");
    const int32_t rc = XlsFinalizeWorkbook(job.id(), outPath.c_str());
    if (rc != XLS_OK) {
      // Content the format cannot hold is bad input; anything else is a failed write.
      const std::string problem = CheckSaveAs(*JobWorkbook(job.id()), outPath);
      if (!problem.empty()) {
        diag.Error("", "the workbook does not fit the file format: " + problem);
        return badInput();
      }
      progress.Done();
      const std::string message = JobLastError(job.id());
      // A message that names the file already says all.
      if (message.rfind("cannot write ", 0) == 0)
        std::fprintf(stderr, "sheetout: %s\n", message.c_str());
      else
        std::fprintf(stderr, "sheetout: cannot write %s: %s\n", outPath.c_str(),
                     message.empty() ? ("error " + std::to_string(rc)).c_str() : message.c_str());
      return kExitWriteFailed;
    }
  }
  progress.Done();
  diag.Print(reportPath);  // the warnings
  for (const std::string& failure : sink.pictureFailures())
    std::fprintf(stderr, "sheetout: %s: %s\n", reportPath.c_str(), failure.c_str());
  if (!write)
    std::printf("%s: %zu sheet%s, %zu objects and cells\n", reportPath.c_str(),
                summary.sheets.size(), summary.sheets.size() == 1 ? "" : "s", summary.items);
  return sink.pictureFailures().empty() ? kExitWritten : kExitPictureFailed;
}

}  // namespace

int CheckReportFile(const std::string& reportPath, const std::string& outPath,
                    const RunOptions& options) {
  return Run(reportPath, outPath, false, options);
}

int RenderReport(const std::string& reportPath, const std::string& outPath,
                 const RunOptions& options) {
  std::error_code ec;
  if (fs::equivalent(PathOfUtf8(reportPath), PathOfUtf8(outPath), ec)) {
    std::fprintf(stderr, "sheetout: %s is the report itself; name another file to write\n",
                 outPath.c_str());
    return kExitUsage;
  }
  return Run(reportPath, outPath, true, options);
}

}  // namespace sheetout::cli
