// Write faults across a whole save through XlsFinalizeWorkbook.
//
// Every file operation of a save (create, write, seek, close, rename) is made to fail in
// turn, with EIO and with a full disk. Each failed save must report -3, leave the previous
// file at the target byte for byte, leave no temporary file, and a second save of the same
// job must give exactly the bytes of an undisturbed save.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "exports/main.h"
#include "model/kpaExcel.h"
#include "platform/file_io.h"
#include "sheetout.h"
#include "support/process.h"

using namespace sheetout;
using namespace sheetout::platform;
using namespace sheetout::testing;

namespace {

// A job with two worksheets of texts, lines and pictures filled through the exported calls
// and, so that the stream spans many sectors, cells added to the model directly.
int32_t OpenJob(int32_t cells) {
  const int32_t job = XlsJobOpen();
  for (int sheet = 0; sheet < 2; ++sheet) {
    XlsInitWorksheet(job, sheet ? "Second" : "First", 9, 100, 0, 100, sheet);
    for (int page = 0; page < 3; ++page) {
      XlsNewPage(job);
      TXlsTextObject t{};
      t.x1 = 1000; t.y1 = 1000; t.x2 = 40000; t.y2 = 6000;
      t.column = page; t.row = page;
      t.text = "page";
      XlsAddTextObject(job, &t);
      const TXlsLineObject l{1000, 6000, 40000, 6000, 1, 1, 0};
      XlsAddLineObject(job, &l);
      const std::string picture = std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/quad_v4_24.bmp";
      const TXlsImageObject i{50000, 1000, 90000, 30000, page + 4, page, 0, 0, 1, picture.c_str()};
      if (cells > 0) XlsAddImageObject(job, &i);  // a small job stays in the mini stream
    }
    XlsFinalizeWorksheet(job);
  }
  TkpaXLSWorksheet* ws = JobWorkbook(job)->Sheet(0);
  for (int32_t i = 0; i < cells; ++i) {
    ws->GetRange(i % 20, 10 + i / 20, i % 20, 10 + i / 20)
        ->SetValue(i % 3 ? platform::TVariant("text " + std::to_string(i)) : platform::TVariant(i * 0.5));
  }
  return job;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

class WriteFaults : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    ResetFileFaults();
    job_ = OpenJob(GetParam());
    ASSERT_EQ(XlsFinalizeWorkbook(job_, clean_.c_str()), XLS_OK);
    reference_ = ReadFileBytes(clean_);
    std::filesystem::remove(clean_);
    // The previous file: a workbook of another job, so any change to it shows.
    const int32_t other = OpenJob(7);
    ASSERT_EQ(XlsFinalizeWorkbook(other, target_.c_str()), XLS_OK);
    XlsJobClose(other);
    previous_ = ReadFileBytes(target_);
    ASSERT_NE(previous_, reference_);
  }
  void TearDown() override {
    ResetFileFaults();
    XlsJobClose(job_);
  }

  // Fails the nth operation of kind op with error; checks the outcome and the retry.
  void FailOnce(TFileOp op, int64_t nth, int error) {
    SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(op) << " #" << nth
                                      << " errno " << error);
    SetFileFault(op, nth, error);
    EXPECT_EQ(XlsFinalizeWorkbook(job_, target_.c_str()), XLS_WRITE_FAILED);
    ResetFileFaults();
    EXPECT_FALSE(JobLastError(job_).empty());
    EXPECT_EQ(ReadFileBytes(target_), previous_);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"target.xls"});
    ASSERT_EQ(XlsFinalizeWorkbook(job_, target_.c_str()), XLS_OK);
    EXPECT_EQ(ReadFileBytes(target_), reference_);
    WriteFileBytes(target_, previous_);
  }

  TempDir dir_;
  const std::string target_ = dir_.File("target.xls");
  const std::string clean_ = dir_.File("clean.xls");
  int32_t job_ = -1;
  std::string reference_, previous_;
};

TEST_P(WriteFaults, EveryOperationOfASaveCanFail) {
  const auto r = RunCommand("/usr/bin/python3 " +
                            ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/hardening/read_back.py") +
                            " " + ShellQuote(target_));
  ASSERT_EQ(r.exitCode, 0) << r.output;

  for (TFileOp op : {TFileOp::kCreate, TFileOp::kWrite, TFileOp::kSeek, TFileOp::kClose, TFileOp::kRename}) {
    ResetFileFaults();
    ASSERT_EQ(XlsFinalizeWorkbook(job_, clean_.c_str()), XLS_OK);
    std::filesystem::remove(clean_);
    const int64_t count = FileOpCount(op);
    if (op != TFileOp::kSeek) EXPECT_GE(count, 1) << static_cast<int>(op);
    for (int64_t n = 1; n <= count; ++n) {
      FailOnce(op, n, EIO);
      if (op == TFileOp::kWrite || op == TFileOp::kClose) FailOnce(op, n, ENOSPC);
      if (::testing::Test::HasFailure()) return;  // one broken step is enough to read
    }
  }
}

// A real short write: the file size limit cuts the temporary file at several lengths, the
// kernel answers EFBIG as it does for a full disk.
TEST_P(WriteFaults, FileSizeLimitCutsTheSave) {
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  for (int part = 0; part < 8; ++part) {
    const rlim_t limit = reference_.size() * part / 8 + 1;
    struct rlimit cut = saved;
    cut.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    const int32_t rc = XlsFinalizeWorkbook(job_, target_.c_str());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    SCOPED_TRACE(limit);
    EXPECT_EQ(rc, XLS_WRITE_FAILED);
    EXPECT_EQ(ReadFileBytes(target_), previous_);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"target.xls"});
  }
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(XlsFinalizeWorkbook(job_, target_.c_str()), XLS_OK);
  EXPECT_EQ(ReadFileBytes(target_), reference_);
}

// A small workbook (its stream lives in the mini stream) and one of many sectors.
INSTANTIATE_TEST_SUITE_P(Sizes, WriteFaults, ::testing::Values(0, 6000),
                         [](const auto& info) { return info.param ? "Large" : "Small"; });

}  // namespace
