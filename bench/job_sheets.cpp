// Whole-job benchmark: many worksheets, as a report that puts every page or every customer
// on a sheet of its own makes them.
//
//   sheetout_job_sheets [--sheets N] [--content empty|text] [--names alike|distinct]
//                       [--out FILE]
//
// Each worksheet is laid out from nothing (empty) or from one text (text). With alike names
// every sheet is called "Page", so the save repairs N - 1 repeated names. Printed: the time
// of adding (with finalizing) and of saving, the peak memory, and the peak above the
// process's start divided by the sheets: a worksheet's fixed cost.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheetout.h"

namespace {

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: sheetout_job_sheets [--sheets N] [--content empty|text] "
               "[--names alike|distinct] [--out FILE]\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  long sheets = 1000;
  bool withText = true, alike = false;
  std::string out = "sheets.xls";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    const std::string value = argv[++i];
    if (arg == "--sheets") sheets = std::atol(value.c_str());
    else if (arg == "--content" && (value == "empty" || value == "text")) withText = value == "text";
    else if (arg == "--names" && (value == "alike" || value == "distinct")) alike = value == "alike";
    else if (arg == "--out") out = value;
    else Usage();
  }
  if (sheets < 1) Usage();

  const long startKiB = PeakRssKiB();
  const auto start = std::chrono::steady_clock::now();
  const int32_t job = XlsJobOpen();
  TXlsTextObject text{};
  text.x1 = 10000;
  text.y1 = 10000;
  text.x2 = 60000;
  text.y2 = 15000;
  text.fontName = "Arial";
  text.fontSize = 10;
  text.text = "Customer";
  text.rotation = -1;
  for (long s = 0; s < sheets; ++s) {
    const std::string name = alike ? "Page" : "Page " + std::to_string(s + 1);
    if (XlsInitWorksheet(job, name.c_str(), 9, 100, 0, 100, XLS_MODE_LAYOUT) != XLS_OK ||
        (withText && XlsAddTextObject(job, &text) != XLS_OK) ||
        XlsFinalizeWorksheet(job) != XLS_OK) {
      std::fprintf(stderr, "worksheet %ld refused\n", s + 1);
      return 1;
    }
  }
  const double added = Seconds(start);
  const long beforeSaveKiB = PeakRssKiB();
  const auto saveStart = std::chrono::steady_clock::now();
  const int32_t saved = XlsFinalizeWorkbook(job, out.c_str());
  const double save = Seconds(saveStart);
  XlsJobClose(job);
  if (saved != XLS_OK) {
    std::fprintf(stderr, "save failed: %d\n", saved);
    return 1;
  }
  const long peakKiB = PeakRssKiB();
  std::printf("sheets %ld  content %s  names %s\n", sheets, withText ? "text" : "empty",
              alike ? "alike" : "distinct");
  std::printf("add+finalize    %.3f s\nsave            %.3f s\n", added, save);
  std::printf("peak before save %ld KiB\npeak memory     %ld KiB\n", beforeSaveKiB, peakKiB);
  std::printf("per worksheet   %.1f KiB\n",
              static_cast<double>(peakKiB - startKiB) / static_cast<double>(sheets));
  return 0;
}
