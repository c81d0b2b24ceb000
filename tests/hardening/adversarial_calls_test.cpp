// Call sequences that once cost gigabytes or wrote files that readers refuse, through the
// exported functions: each behaves as a report generator can rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exports/main.h"
#include "model/kpaExcel.h"
#include "sheetout.h"
#include "support/process.h"
#include "support/readers.h"

namespace sheetout::testing {
namespace {

TXlsTextObject Text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text = "t") {
  TXlsTextObject t{};
  t.x1 = x1, t.y1 = y1, t.x2 = x2, t.y2 = y2;
  t.rotation = -1;
  t.fontSize = 10;
  t.text = text;
  return t;
}

// n tiny texts on a diagonal at resolution 1: n columns and n rows.
int32_t DiagonalJob(int32_t n, bool withFill) {
  const int32_t job = XlsJobOpen();
  EXPECT_EQ(XlsInitWorksheet(job, "Diagonal", 9, 100, 0, 1, XLS_MODE_LAYOUT), XLS_OK);
  for (int32_t i = 0; i < n; ++i) {
    const TXlsTextObject t = Text(i, i, i + 1, i + 1);
    EXPECT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  if (withFill) {
    TXlsRectangleObject fill{};
    fill.x2 = n, fill.y2 = n;
    fill.frameStyle = 5;  // no frame
    fill.fillPattern = 1, fill.fillColor = 0x00FFFF;
    EXPECT_EQ(XlsAddRectangleObject(job, &fill), XLS_OK);
  }
  return job;
}

// A fill over a grid larger than any file format would cost a range per cell: such a layout
// gets its column and row sizes only and its save fails naming the first column outside.
// Up to the largest grid, everything is laid out.
TEST(AdversarialCalls, AFillOverAGridBeyondEveryFormatFailsFast) {
  const int32_t huge = DiagonalJob(20000, true);
  ASSERT_EQ(XlsFinalizeWorksheet(huge), XLS_OK);
  const TkpaXLSWorksheet& sheet = *JobWorkbook(huge)->Sheet(0);
  EXPECT_EQ(sheet.RangeCount(), 0);
  EXPECT_EQ(sheet.ColCount(), 20000);
  TempDir dir;
  EXPECT_EQ(XlsFinalizeWorkbook(huge, dir.File("huge.xls").c_str()), XLS_WRITE_FAILED);
  EXPECT_NE(JobLastError(huge).find("column 19999"), std::string::npos) << JobLastError(huge);
  EXPECT_FALSE(std::filesystem::exists(dir.File("huge.xls")));
  XlsJobClose(huge);

  for (const int32_t n : {kMaxSheetColumns, kMaxSheetColumns + 1}) {
    const int32_t job = DiagonalJob(n, false);
    ASSERT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
    EXPECT_EQ(JobWorkbook(job)->Sheet(0)->RangeCount(), n <= kMaxSheetColumns ? n : 0) << n;
    XlsJobClose(job);
  }
}

// Texts each with a format of their own: the most the file format can number save and open
// in xlrd, together with a sheet of more pages than one break record holds (its first 1026
// breaks are written); one more format fails the save and says why.
TEST(AdversarialCalls, CellFormatsUpToTheLimitAndManyPagesOpenInXlrd) {
  constexpr int32_t kDistinct = 32768 - 15 - 6;  // besides the style XFs and the fixed cell XFs
  auto addFormatsSheet = [](int32_t job, int32_t distinct) {
    ASSERT_EQ(XlsInitWorksheet(job, "Formats", 9, 100, 0, 100, XLS_MODE_LAYOUT), XLS_OK);
    for (int32_t i = 0; i < distinct + 500; ++i) {  // the last 500 reuse formats
      TXlsTextObject t = Text(i % 100 * 2000, i / 100 * 2000, i % 100 * 2000 + 2000,
                              i / 100 * 2000 + 2000);
      int32_t digits = i % distinct;
      for (int32_t& style : t.borderStyle) {
        style = 1 + digits % 13;
        digits /= 13;
      }
      t.horzAlign = digits % 7;
      ASSERT_EQ(XlsAddTextObject(job, &t), XLS_OK);
    }
    ASSERT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  };
  TempDir dir;

  const int32_t over = XlsJobOpen();
  addFormatsSheet(over, kDistinct + 1);
  EXPECT_EQ(XlsFinalizeWorkbook(over, dir.File("over.xls").c_str()), XLS_WRITE_FAILED);
  EXPECT_NE(JobLastError(over).find("Too many cell formats"), std::string::npos)
      << JobLastError(over);
  EXPECT_NE(JobLastError(over).find("32767"), std::string::npos);
  XlsJobClose(over);

  const int32_t job = XlsJobOpen();
  addFormatsSheet(job, kDistinct);
  ASSERT_EQ(XlsInitWorksheet(job, "Pages", 9, 100, 0, 100, XLS_MODE_LAYOUT), XLS_OK);
  for (int32_t page = 0; page < 1400; ++page) {
    if (page > 0) ASSERT_EQ(XlsNewPage(job), XLS_OK);
    TXlsTextObject t = Text(10000, 10000, 50000, 15000, "page");
    for (int32_t& style : t.borderStyle) style = 1;  // the first format again
    ASSERT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  }
  ASSERT_EQ(XlsFinalizeWorksheet(job), XLS_OK);
  ASSERT_EQ(JobWorkbook(job)->Sheet(1)->PageBreakCount(), 1399);
  const std::string path = dir.File("limits.xls");
  ASSERT_EQ(XlsFinalizeWorkbook(job, path.c_str()), XLS_OK) << JobLastError(job);
  XlsJobClose(job);

  const nlohmann::json book = ReadWithXlrd(path);
  EXPECT_EQ(book["sheets"][0]["cells"].size(), size_t(kDistinct + 500));
  const nlohmann::json& breaks = book["sheets"][1]["page_breaks"];
  ASSERT_EQ(breaks.size(), 1026u);
  EXPECT_EQ(book["sheets"][1]["cells"].size(), 1400u);
}

// A metafile whose reference device passes what the header's 32-bit micrometres hold fails to
// load (-5); the rest of the sheet is written.
TEST(AdversarialCalls, AMetafileWithAHugeReferenceDeviceIsReportedAndTheRestWritten) {
  TempDir dir;
  const std::string emf = dir.File("huge-device.emf");
  std::filesystem::copy_file(std::string(SHEETOUT_SOURCE_DIR) +
                                 "/fuzz/regressions/picture_emf/reference-device-past-32-bit-micrometres",
                             emf);
  const int32_t job = XlsJobOpen();
  ASSERT_EQ(XlsInitWorksheet(job, "Pictures", 9, 100, 0, 100, XLS_MODE_LAYOUT), XLS_OK);
  const TXlsTextObject t = Text(10000, 10000, 50000, 15000, "caption");
  ASSERT_EQ(XlsAddTextObject(job, &t), XLS_OK);
  TXlsImageObject image{};
  image.x1 = 10000, image.y1 = 20000, image.x2 = 60000, image.y2 = 60000;
  image.frameStyle = 5;
  image.path = emf.c_str();
  ASSERT_EQ(XlsAddImageObject(job, &image), XLS_OK);
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_PICTURE_FAILED);
  const std::string path = dir.File("pictures.xls");
  ASSERT_EQ(XlsFinalizeWorkbook(job, path.c_str()), XLS_OK);
  XlsJobClose(job);
  const nlohmann::json book = ReadWithXlrd(path);
  EXPECT_EQ(book["sheets"][0]["cells"][0][3], "caption");
}

}  // namespace
}  // namespace sheetout::testing
