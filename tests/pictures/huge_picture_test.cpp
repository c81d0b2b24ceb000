// A small file of a huge picture, placed several times: loaded once per job, stored once,
// never decoded into pixels; the command line renders it in little memory.
#include <gtest/gtest.h>

#if !defined(_WIN32)  // a child process's peak memory, through POSIX calls
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include "model/kpaExcel.h"
#include "pictures/picture_test_support.h"
#include "exports/main.h"
#include "sheetout.h"
#include "support/process.h"

namespace sheetout::testing {
namespace {

// A grey PNG of side x side pixels, all one value: a few hundred kilobytes for 10,000.
std::string GreyPng(uint32_t side) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  auto chunk = [&](const char* type, const std::string& body) {
    std::string c(type, 4);
    c += body;
    const uint32_t n = static_cast<uint32_t>(body.size());
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(c.data()), static_cast<uInt>(c.size()));
    for (uint32_t v : {n}) out += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out += c;
    out += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
  };
  std::string ihdr;
  for (uint32_t v : {side, side}) ihdr += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  ihdr += {8, 0, 0, 0, 0};  // 8-bit grey
  chunk("IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::string row(side + 1, '\x80');
  row[0] = 0;  // no filter
  std::string idat;
  std::vector<Bytef> buffer(1 << 16);
  for (uint32_t y = 0; y < side; ++y) {
    z.next_in = reinterpret_cast<Bytef*>(row.data());
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, flush);
      idat.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  chunk("IDAT", idat);
  chunk("IEND", "");
  return out;
}

// Runs the command and returns the peak resident memory of it and its children, in KiB.
long PeakMemoryKiB(const std::string& command, int& exitCode) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return usage.ru_maxrss;
}

TEST(HugePicture, PlacedThreeTimesIsLoadedOnceAndStoredOnce) {
  TempDir dir;
  const std::string png = GreyPng(10000);
  ASSERT_LT(png.size(), 1u << 20);
  WriteFileBytes(dir.File("grey.png"), png);

  // Through the exported functions: the three images share the one loaded picture.
  const std::string path = dir.File("huge.xls");
  const std::string file = dir.File("grey.png");
  const int32_t job = XlsJobOpen();
  ASSERT_EQ(XlsInitWorksheet(job, "Huge", 9, 100, 0, 1000, 0), XLS_OK);
  for (int k = 0; k < 3; ++k) {
    TXlsImageObject image{};
    image.x1 = 10000 + 60000 * k, image.x2 = image.x1 + 50000;
    image.y1 = 10000, image.y2 = 60000;
    image.path = file.c_str();
    ASSERT_EQ(XlsAddImageObject(job, &image), XLS_OK);
  }
  ASSERT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  const TkpaImages& images = JobWorkbook(job)->Sheet(0)->Images;
  ASSERT_EQ(images.Count(), 3);
  EXPECT_EQ(images.Items(0)->SourceKind(), platform::TPicture::Kind::Png);
  EXPECT_EQ(images.Items(0)->Picture().Width(), 10000);
  for (int k = 1; k < 3; ++k)
    EXPECT_EQ(images.Items(k)->Picture().DataId(), images.Items(0)->Picture().DataId());
  ASSERT_EQ(XlsFinalizeWorkbook(job, path.c_str()), XLS_OK);
  XlsJobClose(job);
  EXPECT_LT(ReadFileBytes(path).size(), png.size() + 64 * 1024);
  const ProcessResult r = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("blip 1 png 3 "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("blip 2"), std::string::npos) << r.output;

  // The command line renders it in far less memory than one decoded copy (400 MB).
  WriteFileBytes(dir.File("huge.json"), R"({"sheets": [{"name": "Huge", "pages": [[
      {"type": "image", "rect": [10000, 10000, 60000, 60000], "path": "grey.png"},
      {"type": "image", "rect": [70000, 10000, 120000, 60000], "path": "grey.png"},
      {"type": "image", "rect": [130000, 10000, 180000, 60000], "path": "grey.png"}]]}]})");
  int exitCode = -1;
  const long peak = PeakMemoryKiB(ShellQuote(SHEETOUT_CLI_PATH) + " render " + ShellQuote(dir.File("huge.json")) +
                                      " " + ShellQuote(dir.File("cli.xls")),
                                  exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_LT(peak, 600 * 1024);
  EXPECT_LT(ReadFileBytes(dir.File("cli.xls")).size(), 5u << 20);
}

}  // namespace
}  // namespace sheetout::testing

#endif
