// The job registry as a host sees it, through the real libsheetout.so. Each test runs in
// its own process (one per ctest entry), so each starts with a freshly loaded library.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "abi/library.h"

using sheetout::testing::Library;

namespace {

// The table lock must be free after every call: another thread can still look a job up.
void ExpectLockFree(Library& lib) {
  // The look-up runs on a second thread because the calling thread may be let into a lock it still
  // holds, if that lock is recursive. Index -1 belongs to no job, so the probe disturbs nothing.
  auto probe = std::async(std::launch::async, [&] { return lib.NewPage(-1); });
  // A held lock shows as a timeout here instead of a wait inside get(). The ASSERT leaves only
  // this helper, before get() is reached.
  ASSERT_EQ(probe.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(probe.get(), XLS_NO_EXPORTER);
}

// The object holds the pointer s itself, so the string must outlive the calls that use it; the
// fields not set here are zero.
TXlsTextObject Text(const char* s) {
  TXlsTextObject t{};
  t.x1 = 1000; t.y1 = 1000; t.x2 = 5000; t.y2 = 2000;
  t.text = s;
  return t;
}

}  // namespace

TEST(Registry, IndexesCountUpAndAreNeverReissued) {
  Library lib;
  EXPECT_EQ(lib.JobOpen(), 0);
  EXPECT_EQ(lib.JobClose(0), XLS_OK);
  EXPECT_EQ(lib.JobOpen(), 1);
  EXPECT_EQ(lib.JobClose(1), XLS_OK);
  EXPECT_EQ(lib.JobOpen(), 2);
  // Job 2 is open at this point, so the refusal shows that a later open does not bring index 0
  // back to life.
  EXPECT_EQ(lib.JobClose(0), XLS_NO_WORKBOOK);  // closed twice
  ExpectLockFree(lib);
}

TEST(Registry, UnknownIndexesGiveTheNotFoundCodes) {
  Library lib;
  const int32_t opened = lib.JobOpen();
  // Parallel to an axis, so a refusal cannot come from the check for sloping lines.
  const TXlsLineObject line{0, 0, 1000, 0, 1, 1, 0};
  const TXlsRectangleObject rect{};
  const TXlsTextObject text = Text("x");
  const TXlsImageObject image{};
  // In a fresh process opened is 0, so the indexes tried are -1, 1 (one past the newest), 2^30 and
  // the most negative value.
  for (int32_t job : {-1, opened + 1, 1 << 30, INT32_MIN}) {
    EXPECT_EQ(lib.NewPage(job), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.SetOptionString(job, 3, "x"), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.AddLine(job, &line), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.AddRectangle(job, &rect), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.AddText(job, &text), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.AddImage(job, &image), XLS_NO_EXPORTER);
    EXPECT_EQ(lib.FinalizeWorksheet(job), XLS_NO_EXPORTER);
    // From here on the calls need the job's workbook rather than a worksheet's exporter, hence the
    // other code.
    EXPECT_EQ(lib.InitWorksheet(job, "s", 9, 100, 0, 100, 0), XLS_NO_WORKBOOK);
    EXPECT_EQ(lib.FinalizeWorkbook(job, "x.xls"), XLS_NO_WORKBOOK);
    EXPECT_EQ(lib.JobClose(job), XLS_NO_WORKBOOK);
    ExpectLockFree(lib);
  }
  // An open job without a worksheet has no exporter yet.
  EXPECT_EQ(lib.NewPage(opened), XLS_NO_EXPORTER);
  EXPECT_EQ(lib.AddText(opened, &text), XLS_NO_EXPORTER);
}

TEST(Registry, ExporterLifecycle) {
  Library lib;
  const int32_t job = lib.JobOpen();
  ASSERT_EQ(lib.InitWorksheet(job, "First", 9, 100, 0, 100, 0), XLS_OK);
  // The option number is judged only once an exporter is found: the same call gives
  // XLS_NO_EXPORTER after the worksheet is finalized.
  EXPECT_EQ(lib.SetOptionString(job, 3, "x"), XLS_UNKNOWN_OPTION);
  EXPECT_EQ(lib.SetOptionString(job, 1, nullptr), XLS_OK);
  EXPECT_EQ(lib.SetOptionString(job, 2, ".."), XLS_OK);
  EXPECT_EQ(lib.NewPage(job), XLS_OK);
  const TXlsTextObject text = Text("hello");
  EXPECT_EQ(lib.AddText(job, &text), XLS_OK);
  const TXlsLineObject sloping{0, 0, 1000, 1000, 1, 1, 0};
  EXPECT_EQ(lib.AddLine(job, &sloping), XLS_SLOPING_LINE);
  EXPECT_EQ(lib.FinalizeWorksheet(job), XLS_OK);
  // The first finalize took the exporter away but left the job open, so another worksheet can
  // still be started below.
  EXPECT_EQ(lib.FinalizeWorksheet(job), XLS_NO_EXPORTER);
  EXPECT_EQ(lib.SetOptionString(job, 3, "x"), XLS_NO_EXPORTER);
  // A second worksheet binds a new exporter; closing the job retires both slots.
  ASSERT_EQ(lib.InitWorksheet(job, nullptr, 9, 100, 0, 100, 1), XLS_OK);
  EXPECT_EQ(lib.AddText(job, &text), XLS_OK);
  EXPECT_EQ(lib.JobClose(job), XLS_OK);
  EXPECT_EQ(lib.AddText(job, &text), XLS_NO_EXPORTER);
  EXPECT_EQ(lib.InitWorksheet(job, "again", 9, 100, 0, 100, 0), XLS_NO_WORKBOOK);
  ExpectLockFree(lib);
}

TEST(Registry, InvalidArgumentsChangeNothing) {
  Library lib;
  const int32_t job = lib.JobOpen();
  // The argument before the last must be positive: 0 and -5 are refused, while 1 is accepted
  // below.
  EXPECT_EQ(lib.InitWorksheet(job, "s", 9, 100, 0, 0, 0), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.InitWorksheet(job, "s", 9, 100, 0, -5, 0), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.NewPage(job), XLS_NO_EXPORTER);  // no worksheet was bound
  ASSERT_EQ(lib.InitWorksheet(job, "s", 9, 100, 0, 1, 0), XLS_OK);
  // An exporter is bound by now, so the null pointer is the only reason to refuse.
  EXPECT_EQ(lib.AddLine(job, nullptr), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.AddRectangle(job, nullptr), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.AddText(job, nullptr), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.AddImage(job, nullptr), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.FinalizeWorksheet(job), XLS_OK);
  ExpectLockFree(lib);
}

TEST(Registry, ConcurrentJobsGetDistinctIndexes) {
  Library lib;
  constexpr int kThreads = 16, kJobs = 50;
  std::vector<std::thread> threads;
  // Sized before the threads start; each thread appends only to its own got[t], so no lock is
  // needed.
  std::vector<std::vector<int32_t>> got(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kJobs; ++i) {
        const int32_t job = lib.JobOpen();
        got[t].push_back(job);
        lib.InitWorksheet(job, "s", 9, 100, 0, 100, 0);
        const TXlsTextObject text = Text("x");
        lib.AddText(job, &text);
        lib.FinalizeWorksheet(job);
        lib.JobClose(job);
      }
    });
  for (auto& th : threads) th.join();
  std::vector<int32_t> all;
  for (auto& v : got) all.insert(all.end(), v.begin(), v.end());
  // 16 threads with 50 jobs each must yield exactly 0 to 799. A duplicate or a gap moves a sorted
  // entry off its position: 0, 1, 1, 3 would fail at position 2.
  std::sort(all.begin(), all.end());
  for (int32_t i = 0; i < kThreads * kJobs; ++i) ASSERT_EQ(all[static_cast<size_t>(i)], i);
}
