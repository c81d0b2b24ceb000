// A workbook with a picture of every format, read back by xlrd and Apache POI and drawn by
// LibreOffice: each picture is found at its place with its colours and transparency.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <unistd.h>

#include "model/kpaExcel.h"
#include "sheetout.h"
#include "pictures/picture_test_support.h"
#include "support/process.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;

constexpr int kColumnPx = 40, kGapPx = 8, kRowPx = 10, kRows = 4;

struct Placed {
  const char* name;
  // Half-transparent green and a transparent quadrant whose pixels are black: drawn over
  // the picture object's white fill, they show light green and white.
  bool transparent;
};

const Placed kPictures[] = {
    {"quad_v4_24.bmp", false}, {"quad.jpg", false}, {"quad_alpha.png", true},
    {"quad.ico", true},        {"quad.emf", false}, {"quad.wmf", false},
};

// A binary PPM (as pdftoppm writes it).
struct Image {
  int w = 0, h = 0;
  std::string px;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * w + x) * 3;
    return static_cast<uint32_t>(static_cast<uint8_t>(px[i])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(px[i + 1])) << 8 | static_cast<uint8_t>(px[i + 2]);
  }
};

Image ReadPpm(const std::string& bytes) {
  Image img;
  int maxval = 0, consumed = 0;
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &img.w, &img.h, &maxval, &consumed) != 3) return img;
  img.px = bytes.substr(static_cast<size_t>(consumed) + 1);
  if (img.px.size() < static_cast<size_t>(img.w) * img.h * 3) img.w = img.h = 0;
  return img;
}

::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 40) {
  for (int s : {16, 8, 0}) {
    if (std::abs(static_cast<int>((got >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << got << " instead of " << want;
  }
  return ::testing::AssertionSuccess();
}

class PicturesFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    path_ = dir_->File("pictures.xls");
    const std::vector<uint8_t> emf = QuadEmf(), wmf = QuadWmf();
    WriteFileBytes(dir_->File("quad.emf"), std::string(emf.begin(), emf.end()));
    WriteFileBytes(dir_->File("quad.wmf"), std::string(wmf.begin(), wmf.end()));

    TkpaXLSWorkbook book;
    TkpaXLSWorksheet* ws = book.AddWorksheet();
    ws->SetName("Pictures");
    for (int r = 1; r <= kRows; ++r) ws->GetRow(r)->Height = kRowPx * 15;
    for (int k = 0; k < 6; ++k) {
      const int col = 1 + 2 * k;
      ws->GetCol(col - 1)->SetWidth(kGapPx * 256 / 7 + 1);
      ws->GetCol(col)->SetWidth(kColumnPx * 256 / 7 + 1);
      const bool generated = k >= 4;  // the metafiles, written above
      const std::string file =
          generated ? dir_->File(kPictures[k].name) : FixturePath(kPictures[k].name);
      TPicture p;
      if (!platform::LoadPicture(file, p)) ADD_FAILURE() << file;
      ws->AddPicture(col, 1, col + 1, 1 + kRows, &p, true);
    }
    TPicture missing;  // a picture whose file failed to load is left out
    ws->AddPicture(0, 6, 1, 7, &missing, true);
    book.SaveToFile(path_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir* dir_;
  static std::string path_;
};

TempDir* PicturesFile::dir_ = nullptr;
std::string PicturesFile::path_;

TEST_F(PicturesFile, XlrdOpensIt) {
  const ProcessResult r = RunOracle("pictures_xlrd.py", {path_});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.rfind("Pictures ", 0), 0u) << r.output;
}

TEST_F(PicturesFile, ApachePoiWalksEveryRecord) {
  std::string cp;
  for (const char* jar : {"poi.jar", "commons-collections4.jar", "commons-math3.jar",
                          "commons-codec.jar", "commons-io.jar", "log4j-api.jar"})
    cp += std::string("/usr/share/java/") + jar + ":";
  const ProcessResult r =
      RunCommand("java -cp " + ShellQuote(cp) + " org.apache.poi.hssf.dev.BiffViewer " + ShellQuote(path_));
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(r.output.find("Exception"), std::string::npos)
      << r.output.substr(r.output.find("Exception") > 300 ? r.output.find("Exception") - 300 : 0, 2000);
  EXPECT_NE(r.output.find("[OBJ]"), std::string::npos);
  EXPECT_NE(r.output.find("IMDATA"), std::string::npos);

  const ProcessResult book = RunCommand(
      "java -cp " + ShellQuote(cp) + " " +
      ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/pictures_poi.java") + " " +
      ShellQuote(path_));
  ASSERT_EQ(book.exitCode, 0) << book.output.substr(0, 2000);
  EXPECT_NE(book.output.find("Pictures "), std::string::npos) << book.output.substr(0, 2000);
}

TEST_F(PicturesFile, LibreOfficeDrawsEveryPictureAtItsPlace) {
  const std::string profile = "file:///tmp/lo-pictures-" + std::to_string(::getpid());
  const ProcessResult pdf = RunCommand("soffice -env:UserInstallation=" + profile +
                                       " --headless --convert-to pdf --outdir " +
                                       ShellQuote(dir_->path()) + " " + ShellQuote(path_));
  ASSERT_EQ(pdf.exitCode, 0) << pdf.output;
  const ProcessResult ppm = RunCommand("pdftoppm -r 96 -f 1 -l 1 " + ShellQuote(dir_->File("pictures.pdf")) +
                                       " " + ShellQuote(dir_->File("page")));
  ASSERT_EQ(ppm.exitCode, 0) << ppm.output;
  const Image page = ReadPpm(ReadFileBytes(dir_->File("page-1.ppm")));
  ASSERT_GT(page.w, 0);

  // Every picture has a red top-left quadrant. The first red pixel with red below it
  // (a stray line of resampling aside) finds the row of pictures; the red runs along a line
  // just below start the six pictures.
  auto red = [&](int x, int y) { return y < page.h && Near(page.At(x, y), 0xFF0000, 30); };
  int y0 = -1;
  for (int y = 0; y < page.h && y0 < 0; ++y)
    for (int x = 0; x < page.w; ++x)
      if (red(x, y) && red(x, y + 1) && red(x, y + 2) && red(x, y + 3)) {
        y0 = y;
        break;
      }
  ASSERT_GE(y0, 0) << "no picture drawn";
  const int line = y0 + 3;
  std::vector<std::pair<int, int>> reds;  // start and length of each red run
  for (int x = 0; x < page.w; ++x) {
    if (!red(x, line)) continue;
    int end = x;
    while (end < page.w && red(end, line)) ++end;
    reds.push_back({x, end - x});
    x = end;
  }
  ASSERT_EQ(reds.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(kPictures[k].name);
    const auto [left, qw] = reds[static_cast<size_t>(k)];
    int top = line, qh = 0;
    while (red(left + qw / 2, top - 1)) --top;
    while (red(left + qw / 2, top + qh)) ++qh;
    // Drawn over the picture's full area: half its column and half its four rows.
    EXPECT_NEAR(qw, kColumnPx / 2, 6);
    EXPECT_NEAR(qh, kRows * kRowPx / 2, 6);
    uint32_t want[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    if (kPictures[k].transparent) {
      // Half-transparent green over white: 80FF80 as the premultiplied bits mean it;
      // LibreOffice takes them as not premultiplied and shows 80BF80.
      want[1] = 0x80DF80;
    }
    for (int q = 0; q < 4; ++q) {
      const int x = left + qw / 2 + (q % 2) * qw, y = top + qh / 2 + (q / 2) * qh;
      EXPECT_TRUE(Near(page.At(x, y), want[q])) << "quadrant " << q << " at " << x << ", " << y;
    }
    if (k > 0) {  // the gap column between two pictures stays white
      EXPECT_TRUE(Near(page.At(left - 3, top + qh), 0xFFFFFF)) << "beside the picture";
    }
  }
}

// Through the exported functions: the layout loads each picture file, the one that fails
// is reported and left out of the file, and the others keep their places and numbers.
TEST(PicturesThroughTheInterface, FailedPictureIsReportedAndLeftOut) {
  TempDir dir;
  const std::vector<uint8_t> wmf = QuadWmf();
  WriteFileBytes(dir.File("quad.wmf"), std::string(wmf.begin(), wmf.end()));
  const std::string files[] = {FixturePath("quad_v4_24.bmp"), FixturePath("quad.jpg"),
                               dir.File("missing.png"),        FixturePath("quad_alpha.png"),
                               FixturePath("quad.ico"),        dir.File("quad.wmf")};
  const int32_t job = XlsJobOpen();
  ASSERT_EQ(XlsInitWorksheet(job, "Pictures", 9, 100, 0, 1000, 0), XLS_OK);  // 1 mm grid
  ASSERT_EQ(XlsNewPage(job), XLS_OK);
  for (int k = 0; k < 6; ++k) {
    TXlsImageObject image{};
    image.x1 = 10000 + 20000 * k, image.x2 = image.x1 + 15000;
    image.y1 = 10000, image.y2 = 25000;
    image.frameStyle = 5;  // no frame
    image.path = files[k].c_str();
    ASSERT_EQ(XlsAddImageObject(job, &image), XLS_OK);
  }
  EXPECT_EQ(XlsFinalizeWorksheet(job), XLS_PICTURE_FAILED);
  const std::string path = dir.File("interface.xls");
  ASSERT_EQ(XlsFinalizeWorkbook(job, path.c_str()), XLS_OK);
  XlsJobClose(job);

  const ProcessResult r = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Columns start every 1 mm boundary: 0, 10, 25, 30, 45, ... The pictures cover columns
  // (1..1), (3..3), ... one column each; the missing one (third) is not in the file.
  std::istringstream lines(r.output);
  std::vector<std::string> objs, imdata;
  for (std::string line; std::getline(lines, line);)
    (line.rfind("obj", 0) == 0 ? objs : imdata).push_back(line);
  ASSERT_EQ(objs.size(), 5u) << r.output;
  ASSERT_EQ(imdata.size(), 5u) << r.output;
  const int firstCols[] = {1, 3, 7, 9, 11};  // the picture at column 5 failed
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(objs[static_cast<size_t>(i)],
              "obj 5 " + std::to_string(i + 1) + " " + std::to_string(firstCols[i]) + " 1 " +
                  std::to_string(firstCols[i] + 1) + " 2");
    EXPECT_EQ(imdata[static_cast<size_t>(i)].rfind("imdata 2 ", 0), 0u);
    EXPECT_NE(imdata[static_cast<size_t>(i)].find(" ok"), std::string::npos) << imdata[static_cast<size_t>(i)];
  }
}

}  // namespace
}  // namespace sheetout::testing
