// Jobs on many threads at once. Each job's file must be byte-identical to the file the same
// job gives when it runs alone, while other threads open, probe and close jobs around it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sheetout.h"
#include "support/process.h"

using namespace sheetout::testing;

namespace {

constexpr int kWorkers = 32;

// The first code that is not 0 is kept.
struct Codes {
  int32_t first = XLS_OK;
  void operator()(int32_t rc) {
    if (first == XLS_OK && rc != XLS_OK) first = rc;
  }
};

// One complete job, its content drawn from seed: worksheets in both modes, many pages of
// texts, lines, rectangles and pictures in varied fonts and colours. Returns the first failing code.
int32_t RunJob(uint32_t seed, const std::string& file) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  auto color = [&] { return static_cast<uint32_t>(rng() & 0xFFFFFF); };
  Codes rc;
  const int32_t job = XlsJobOpen();
  if (job < 0) return job;
  static const char* const kFonts[] = {"Arial", "Times New Roman", "Courier New", "Verdana"};
  const int sheets = 2 + pick(3);
  for (int s = 0; s < sheets; ++s) {
    const bool cellMode = s % 2 == 1;
    const std::string name = "S" + std::to_string(seed) + "-" + std::to_string(s);
    rc(XlsInitWorksheet(job, name.c_str(), 9, 50 + pick(100), pick(2), 100 + pick(400), cellMode));
    if (cellMode) {
      rc(XlsSetOptionString(job, 1, pick(2) ? "," : "."));
      rc(XlsSetOptionString(job, 2, pick(2) ? " " : "'"));
    }
    const int pages = 4 + pick(6);
    for (int p = 0; p < pages; ++p) {
      rc(XlsNewPage(job));
      for (int i = 0; i < 25; ++i) {
        const int32_t x = pick(150) * 1000, y = pick(250) * 1000;
        std::string value = pick(3) ? "t" + std::to_string(rng() % 100000)
                                    : std::to_string(pick(100000)) + (pick(2) ? ",5" : ".25");
        TXlsTextObject t{};
        t.x1 = x; t.y1 = y; t.x2 = x + 5000 + pick(30) * 1000; t.y2 = y + 4000 + pick(8) * 1000;
        t.column = pick(30); t.row = p * 40 + pick(40);
        t.vertAlign = pick(4); t.horzAlign = pick(7);
        t.borderStyle[pick(4)] = pick(14);
        t.borderColor[pick(4)] = color();
        t.rotation = pick(5) ? 0 : pick(181) - 90;
        t.fillPattern = pick(3) ? 0 : 1 + pick(18);
        t.fillColor = color();
        t.fontName = kFonts[pick(4)];
        t.fontSize = 6 + pick(20);
        t.bold = static_cast<uint8_t>(pick(2));
        t.italic = static_cast<uint8_t>(pick(2));
        t.fontColor = pick(4) ? 0 : 0x80000000u | static_cast<uint32_t>(pick(25));
        t.numberFormat = pick(2) ? "#,##0.00" : nullptr;
        t.text = value.c_str();
        t.wordWrap = pick(2);
        rc(XlsAddTextObject(job, &t));
        if (!cellMode && pick(3) == 0) {
          const TXlsLineObject l{x, y, x + pick(50) * 1000, y, 1 + pick(13), 1, color()};
          rc(XlsAddLineObject(job, &l));
        }
        if (i % 8 == 0) {
          // Picture loading and metafiles are platform services shared by every job.
          static const char* const kPictures[] = {"quad_v4_24.bmp", "quad.ico", "quad.jpg",
                                                  "quad_progressive.jpg", "quad_alpha.png",
                                                  "quad_rle8.bmp", "quad_cmyk.jpg"};
          const std::string path = std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/" +
                                   kPictures[pick(7)];
          const TXlsImageObject image{x, y, x + 20000, y + 15000, pick(30), p * 40 + pick(40),
                                      pick(9), color(), pick(4), path.c_str()};
          rc(XlsAddImageObject(job, &image));
        }
        if (!cellMode && pick(5) == 0) {
          const TXlsRectangleObject r{x, y, x + 10000, y + 9000, pick(3), 1, 0, 1 + pick(18),
                                      color(), color()};
          rc(XlsAddRectangleObject(job, &r));
        }
      }
    }
    rc(XlsFinalizeWorksheet(job));
  }
  rc(XlsFinalizeWorkbook(job, file.c_str()));
  rc(XlsJobClose(job));
  return rc.first;
}

// Every other worker saves the package format.
std::string Ext(int worker) { return worker % 2 ? ".xlsx" : ".xls"; }

TEST(Concurrency, JobsOnManyThreadsGiveTheFilesTheyGiveAlone) {
  TempDir dir;
  std::vector<std::string> alone(kWorkers);
  for (int w = 0; w < kWorkers; ++w) {
    const std::string file = dir.File("alone" + std::to_string(w) + Ext(w));
    ASSERT_EQ(RunJob(1000 + w, file), XLS_OK);
    alone[w] = ReadFileBytes(file);
  }

  std::vector<int32_t> codes(kWorkers, XLS_OK);
  std::atomic<bool> done{false};
  std::atomic<int> churned{0};
  std::atomic<int32_t> retired{-1};  // a job index the churn closed; never another's job
  std::latch start(kWorkers + 2);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWorkers; ++w)
    threads.emplace_back([&, w] {
      start.arrive_and_wait();
      // Every worker runs its job twice; the second run overwrites the first file.
      for (int round = 0; round < 2 && codes[w] == XLS_OK; ++round)
        codes[w] = RunJob(1000 + w, dir.File("together" + std::to_string(w) + Ext(w)));
    });
  // Churn: jobs opened, filled a little and closed, and lookups of retired and unknown jobs.
  threads.emplace_back([&] {
    start.arrive_and_wait();
    while (!done) {
      const int32_t job = XlsJobOpen();
      XlsInitWorksheet(job, "churn", 9, 100, 0, 100, 0);
      XlsNewPage(job);
      XlsJobClose(job);
      retired = job;
      churned++;
    }
  });
  threads.emplace_back([&] {
    start.arrive_and_wait();
    while (!done) {
      const int32_t job = retired;
      const TXlsTextObject t{};
      XlsAddTextObject(job, &t);
      XlsFinalizeWorksheet(job);
      XlsFinalizeWorkbook(job, "never.xls");
      XlsJobClose(job);
      XlsNewPage(INT32_MAX);
    }
  });
  for (int w = 0; w < kWorkers; ++w) threads[w].join();
  done = true;
  for (size_t i = kWorkers; i < threads.size(); ++i) threads[i].join();

  EXPECT_GT(churned.load(), 0);
  for (int w = 0; w < kWorkers; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(codes[w], XLS_OK);
    EXPECT_TRUE(ReadFileBytes(dir.File("together" + std::to_string(w) + Ext(w))) == alone[w]);
  }
  // Only the finished files remain: no temporary file of any save is left behind.
  const auto files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 2 * kWorkers);
}

}  // namespace
