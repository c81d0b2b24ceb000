// Whole-job benchmark: a report whose every page carries the same pictures (a bitmap logo
// and a JPEG), as letterheads do, driven through the C interface. The job is timed as a
// whole (add, finalize, save); its peak memory and file size are reported.
//
//   sheetout_job_pictures [--pages N] [--out FILE]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheetout.h"

int main(int argc, char** argv) {
  int pages = 1000;
  std::string out = "job_pictures.xls";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pages") == 0) pages = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  const std::string logo = std::string(SHEETOUT_SOURCE_DIR) + "/examples/logo.bmp";
  const std::string photo = std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/quad.jpg";
  const auto start = std::chrono::steady_clock::now();
  const int32_t job = XlsJobOpen();
  XlsInitWorksheet(job, "Letters", 9, 100, 0, 100, 0);
  for (int p = 0; p < pages; ++p) {
    XlsNewPage(job);
    TXlsImageObject image{};
    image.x1 = 15000, image.x2 = 65000, image.y1 = 12000, image.y2 = 28000;
    image.frameStyle = 5;
    image.path = logo.c_str();
    XlsAddImageObject(job, &image);
    image.x1 = 150000, image.x2 = 190000, image.y1 = 12000, image.y2 = 52000;
    image.path = photo.c_str();
    XlsAddImageObject(job, &image);
    TXlsTextObject text{};
    text.x1 = 15000, text.x2 = 195000, text.y1 = 70000, text.y2 = 78000;
    text.text = "Letter";
    text.fontName = "Arial";
    text.fontSize = 10;
    XlsAddTextObject(job, &text);
  }
  const int32_t laid = XlsFinalizeWorksheet(job);
  const int32_t saved = XlsFinalizeWorkbook(job, out.c_str());
  XlsJobClose(job);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  FILE* f = std::fopen(out.c_str(), "rb");
  long size = -1;
  if (f) {
    std::fseek(f, 0, SEEK_END);
    size = std::ftell(f);
    std::fclose(f);
  }
  std::printf("pages %d: layout %d, save %d, %.3f s, peak %ld KiB, file %ld bytes\n", pages, laid, saved,
              seconds, usage.ru_maxrss, size);
  return laid == XLS_OK && saved == XLS_OK ? 0 : 1;
}
