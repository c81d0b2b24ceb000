// A workbook with a picture of every format, read back by xlrd, Apache POI and the drawing
// records reader, and drawn by LibreOffice and gnumeric: each picture is found at its place
// with its colours, its image bytes and its transparency over the cells' fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "model/kpaExcel.h"
#include "sheetout.h"
#include "pictures/picture_test_support.h"
#include "support/process.h"
#include "support/readers.h"

namespace sheetout::testing {
namespace {

using platform::TPicture;

constexpr int kColumnPx = 40, kGapPx = 8, kRowPx = 10, kRows = 4;
constexpr uint32_t kFill = 0x00FFFF;  // yellow, as 0x00BBGGRR

struct Placed {
  const char* name;
  // Half-transparent green and a transparent quadrant: drawn over the yellow cells, they
  // show yellowish green and yellow.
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
      ws->AddPicture(col, 1, col + 1, 1 + kRows, &p, true)->BorderStyle = 5;  // no frame
      // The cells under the picture are filled: transparent parts show the fill.
      TkpaXLSRange* under = ws->AddRange(col, 1, col, kRows);
      under->Restyle()->FillPattern = 1;
      under->Restyle()->FillColor = kFill;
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

std::string Md5(const std::string& path) {
  const ProcessResult r = RunCommand("md5sum " + ShellQuote(path));
  return r.output.substr(0, 32);
}

std::vector<std::string> OracleLines(const ProcessResult& r, const std::string& prefix) {
  std::istringstream lines(r.output);
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

// The images of a PDF that pdfimages lists (their soft masks not counted).
int CountImages(const std::string& pdf) {
  const ProcessResult r = RunCommand("pdfimages -list " + ShellQuote(pdf));
  std::istringstream lines(r.output);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string page, num, type;
    fields >> page >> num >> type;
    count += type == "image";
  }
  return r.exitCode == 0 ? count : -1;
}

TEST_F(PicturesFile, ApachePoiFindsEveryPictureAndBlip) {
  const std::string cp = PoiClassPath();
  const ProcessResult r = RunCommand("java -Dpoi.deserialize.escher=true -cp " + ShellQuote(cp) +
                                     " org.apache.poi.hssf.dev.BiffViewer " + ShellQuote(path_));
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(r.output.find("Exception"), std::string::npos)
      << r.output.substr(r.output.find("Exception") > 300 ? r.output.find("Exception") - 300 : 0, 2000);
  for (const char* part : {"[MSODRAWINGGROUP]", "(BStoreContainer)", "(DgContainer)", "[ftCmo]",
                           "(ClientAnchor)"})
    EXPECT_NE(r.output.find(part), std::string::npos) << part;
  EXPECT_EQ(r.output.find("IMDATA"), std::string::npos);

  // The drawing's pictures at their cells, JPEG and PNG blips byte for byte the files.
  const ProcessResult book = RunCommand(
      "java -cp " + ShellQuote(cp) + " " +
      ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/pictures_poi.java") + " " +
      ShellQuote(path_));
  ASSERT_EQ(book.exitCode, 0) << book.output.substr(0, 2000);
  std::istringstream lines(book.output);
  std::vector<std::string> pictures;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("picture ", 0) == 0) pictures.push_back(line);
  ASSERT_EQ(pictures.size(), 6u) << book.output;
  const char* mime[6] = {"image/png", "image/jpeg", "image/png", "image/png", "image/x-emf", "image/x-emf"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(kPictures[k].name);
    const int col = 1 + 2 * k;
    const std::string anchor = "picture " + std::to_string(col) + " 0 1 0 " + std::to_string(col + 1) +
                               " 0 " + std::to_string(1 + kRows) + " 0 " + mime[k] + " ";
    EXPECT_EQ(pictures[static_cast<size_t>(k)].rfind(anchor, 0), 0u) << pictures[static_cast<size_t>(k)];
    if (k == 1 || k == 2)
      EXPECT_EQ(pictures[static_cast<size_t>(k)].substr(anchor.size()), Md5(FixturePath(kPictures[k].name)));
  }
  EXPECT_NE(book.output.find("images 6"), std::string::npos) << book.output;
}

TEST_F(PicturesFile, DrawingRecordsHoldTogether) {
  const ProcessResult r = RunOracle("pictures_records.py", {path_});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("\nconsistent"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("dgg 1031 2 7 1 1:7\n"), std::string::npos) << r.output;
}

// gnumeric reads the drawing without a warning, keeps every picture with its image (in its
// own file format: four raster images and the two metafiles) and prints every raster
// picture. Its PDF output draws no metafile, not even from a file gnumeric wrote itself.
TEST_F(PicturesFile, GnumericShowsEveryPictureWithoutWarning) {
  const std::string pdf = dir_->File("gnumeric.pdf");
  const ProcessResult r = RunCommand("ssconvert " + ShellQuote(path_) + " " + ShellQuote(pdf));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("corrupt"), std::string::npos) << r.output;
  EXPECT_EQ(CountImages(pdf), 4);  // the bitmap, the JPEG, the PNG and the icon

  const std::string own = dir_->File("pictures.gnumeric");
  ASSERT_EQ(RunCommand("ssconvert " + ShellQuote(path_) + " " + ShellQuote(own)).exitCode, 0);
  const std::string xml = RunCommand("zcat " + ShellQuote(own)).output;
  auto count = [&](const std::string& what) {
    int n = 0;
    for (size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<gnm:SheetObjectImage "), 6);
  EXPECT_EQ(count("type=\"GOPixbuf\""), 4);
  EXPECT_EQ(count("type=\"GOEmf\""), 2);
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
      want[1] = 0x80FF00;  // half-transparent green over yellow
      want[3] = 0xFFFF00;  // the yellow fill through the transparent quadrant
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

// Every picture file of the tests and of the examples in one workbook: the drawing holds
// together, POI finds each picture with the JPEG and PNG files byte for byte, and gnumeric
// (without a warning) and LibreOffice print every raster picture.
TEST(EveryPictureFile, ShowsInEveryReader) {
  TempDir dir;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(FixturePath("")))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  files.push_back(std::string(SHEETOUT_SOURCE_DIR) + "/examples/logo.bmp");
  const size_t raster = files.size();
  const std::vector<uint8_t> emf = QuadEmf(), wmf = QuadWmf();
  WriteFileBytes(dir.File("quad.emf"), std::string(emf.begin(), emf.end()));
  WriteFileBytes(dir.File("quad.wmf"), std::string(wmf.begin(), wmf.end()));
  files.push_back(dir.File("quad.emf"));
  files.push_back(dir.File("quad.wmf"));

  TkpaXLSWorkbook book;
  TkpaXLSWorksheet* ws = book.AddWorksheet();
  for (int c = 0; c <= 16; ++c) ws->GetCol(c)->SetWidth(20 * 256 / 7 + 1);  // one page wide
  for (size_t k = 0; k < files.size(); ++k) {
    TPicture p;
    ASSERT_TRUE(platform::LoadPicture(files[k], p)) << files[k];
    const int32_t col = static_cast<int32_t>(k % 8) * 2, row = static_cast<int32_t>(k / 8) * 6;
    ws->AddPicture(col, row, col + 2, row + 5, &p, true);
  }
  ws->AddRange(16, 18, 16, 18)->SetText("end");  // the printed area reaches every picture
  const std::string path = dir.File("every.xls");
  book.SaveToFile(path);

  const ProcessResult records = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(records.exitCode, 0) << records.output;
  EXPECT_EQ(OracleLines(records, "shape ").size(), files.size());
  // The four opaque bitmaps hold the same pixels: one PNG serves them.
  EXPECT_EQ(OracleLines(records, "blip ").size(), files.size() - 3);

  const ProcessResult poi = RunCommand("java -cp " + ShellQuote(PoiClassPath()) + " " +
                                       ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/pictures_poi.java") +
                                       " " + ShellQuote(path));
  ASSERT_EQ(poi.exitCode, 0) << poi.output;
  const auto pictures = OracleLines(poi, "picture ");
  ASSERT_EQ(pictures.size(), files.size()) << poi.output;
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string ext = files[k].substr(files[k].rfind('.') + 1);
    if (ext == "jpg" || ext == "png")
      EXPECT_EQ(pictures[k].substr(pictures[k].rfind(' ') + 1), Md5(files[k])) << files[k];
  }

  const ProcessResult gnumeric = RunCommand("ssconvert " + ShellQuote(path) + " " + ShellQuote(dir.File("g.pdf")));
  ASSERT_EQ(gnumeric.exitCode, 0) << gnumeric.output;
  EXPECT_EQ(gnumeric.output.find("WARNING"), std::string::npos) << gnumeric.output;
  EXPECT_EQ(CountImages(dir.File("g.pdf")), static_cast<int>(raster));
  const ProcessResult lo = ConvertWithLibreOffice(path, dir.path(), "pdf");
  ASSERT_EQ(lo.exitCode, 0) << lo.output;
  EXPECT_EQ(CountImages(dir.File("every.pdf")), static_cast<int>(raster));
}

// A picture with a frame shows its line; one without (style 5) shows none, not even a
// hairline: on a page of the picture alone no pixel is dark.
TEST(PictureFrames, LibreOfficeDrawsFramesAndNoneForStyleFive) {
  TempDir dir;
  TkpaXLSWorkbook book;
  TPicture p;
  ASSERT_TRUE(platform::LoadPicture(FixturePath("quad.jpg"), p));
  for (const uint8_t style : {0, 5}) {
    TkpaXLSWorksheet* ws = book.AddWorksheet();
    for (int r = 1; r <= kRows; ++r) ws->GetRow(r)->Height = kRowPx * 15;
    ws->GetCol(1)->SetWidth(kColumnPx * 256 / 7 + 1);
    TkpaImage* image = ws->AddPicture(1, 1, 2, 1 + kRows, &p, true);
    image->BorderStyle = style;
    image->BorderWeight = 3;  // thick
    image->BorderColor = 0x000000;
  }
  const std::string path = dir.File("frames.xls");
  book.SaveToFile(path);
  const ProcessResult pdf = ConvertWithLibreOffice(path, dir.path(), "pdf");
  ASSERT_EQ(pdf.exitCode, 0) << pdf.output;
  const ProcessResult ppm =
      RunCommand("pdftoppm -r 96 " + ShellQuote(dir.File("frames.pdf")) + " " + ShellQuote(dir.File("page")));
  ASSERT_EQ(ppm.exitCode, 0) << ppm.output;
  int dark[2] = {0, 0};
  for (int page = 0; page < 2; ++page) {
    const Image img = ReadPpm(ReadFileBytes(dir.File("page-" + std::to_string(page + 1) + ".ppm")));
    ASSERT_GT(img.w, 0);
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const uint32_t c = img.At(x, y);
        dark[page] += ((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100;
      }
  }
  EXPECT_GT(dark[0], 4 * (kColumnPx + kRows * kRowPx));  // a thick line all around
  EXPECT_EQ(dark[1], 0);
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
  std::vector<std::string> shapes, objs;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("shape", 0) == 0) shapes.push_back(line);
    if (line.rfind("obj", 0) == 0) objs.push_back(line);
  }
  ASSERT_EQ(shapes.size(), 5u) << r.output;
  const int firstCols[] = {1, 3, 7, 9, 11};  // the picture at column 5 failed
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(shapes[static_cast<size_t>(i)],
              "shape " + std::to_string(1025 + i) + " blip=" + std::to_string(i + 1) + " line=0 anchor " +
                  std::to_string(firstCols[i]) + " 0 1 0 " + std::to_string(firstCols[i] + 1) + " 0 2 0");
    EXPECT_EQ(objs[static_cast<size_t>(i)], "obj 8 " + std::to_string(i + 1));
  }
  EXPECT_NE(r.output.find("consistent"), std::string::npos) << r.output;

  // POI and gnumeric open the file and find the five pictures.
  const ProcessResult book = RunCommand("java -cp " + ShellQuote(PoiClassPath()) + " " +
                                        ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/pictures_poi.java") +
                                        " " + ShellQuote(path));
  ASSERT_EQ(book.exitCode, 0) << book.output;
  EXPECT_NE(book.output.find("images 5"), std::string::npos) << book.output;
  const ProcessResult gnumeric = RunCommand("ssconvert " + ShellQuote(path) + " " + ShellQuote(dir.File("g.pdf")));
  EXPECT_EQ(gnumeric.exitCode, 0) << gnumeric.output;
  EXPECT_EQ(gnumeric.output.find("WARNING"), std::string::npos) << gnumeric.output;
}

// Places each of the files at its own area, one after the other along the page, through
// the exported functions; returns XlsFinalizeWorksheet's result.
int32_t PlacePictures(const std::string& target, const std::vector<std::string>& files, int perRow = 1000) {
  const int32_t job = XlsJobOpen();
  XlsInitWorksheet(job, "Pictures", 9, 100, 0, 1000, 0);
  XlsNewPage(job);
  for (size_t k = 0; k < files.size(); ++k) {
    TXlsImageObject image{};
    image.x1 = 1000 + 2000 * static_cast<int32_t>(k % perRow), image.x2 = image.x1 + 1500;
    image.y1 = 1000 + 2000 * static_cast<int32_t>(k / perRow), image.y2 = image.y1 + 1500;
    image.frameStyle = 5;
    image.path = files[k].c_str();
    XlsAddImageObject(job, &image);
  }
  const int32_t result = XlsFinalizeWorksheet(job);
  if (XlsFinalizeWorkbook(job, target.c_str()) != XLS_OK) ADD_FAILURE() << "save failed";
  XlsJobClose(job);
  return result;
}

// The same file placed three times and an equal copy of it under another name: one blip,
// referenced four times; another picture its own.
TEST(PicturesThroughTheInterface, EqualPicturesAreStoredOnce) {
  TempDir dir;
  const std::string png = ReadFileBytes(FixturePath("quad_alpha.png"));
  WriteFileBytes(dir.File("copy.png"), png);
  const std::string path = dir.File("equal.xls");
  const std::string first = FixturePath("quad_alpha.png");
  EXPECT_EQ(PlacePictures(path, {first, dir.File("copy.png"), FixturePath("quad.jpg"), first, first}), XLS_OK);
  const ProcessResult r = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto blips = OracleLines(r, "blip ");
  ASSERT_EQ(blips.size(), 2u) << r.output;
  EXPECT_EQ(blips[0], "blip 1 png 4 " + Md5(first));
  EXPECT_EQ(blips[1], "blip 2 jpeg 1 " + Md5(FixturePath("quad.jpg")));
  EXPECT_EQ(OracleLines(r, "shape ").size(), 5u);
}

// A thousand pictures on one sheet, one damaged picture among them: the ids and counts hold
// together and POI finds them all.
TEST(PicturesThroughTheInterface, ThousandsOfPicturesKeepTheirIdsAndCounts) {
  TempDir dir;
  std::string bad = ReadFileBytes(FixturePath("quad.jpg"));
  bad.resize(bad.size() / 2);
  WriteFileBytes(dir.File("damaged.jpg"), bad);
  std::vector<std::string> files;
  for (int k = 0; k < 1000; ++k) files.push_back(FixturePath(k % 2 ? "quad.jpg" : "quad_v4_24.bmp"));
  files[500] = dir.File("damaged.jpg");
  const std::string path = dir.File("many.xls");
  EXPECT_EQ(PlacePictures(path, files, 100), XLS_PICTURE_FAILED);
  const ProcessResult r = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
  EXPECT_EQ(OracleLines(r, "shape ").size(), 999u);
  EXPECT_EQ(OracleLines(r, "blip ").size(), 2u);
  EXPECT_EQ(OracleLines(r, "dgg ").at(0), "dgg 2024 2 1000 1 1:1000");
  EXPECT_NE(r.output.find("\nconsistent"), std::string::npos);
  const ProcessResult book = RunCommand("java -cp " + ShellQuote(PoiClassPath()) + " " +
                                        ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/pictures_poi.java") +
                                        " " + ShellQuote(path));
  ASSERT_EQ(book.exitCode, 0) << book.output.substr(0, 2000);
  std::istringstream lines(book.output);
  int pictures = 0;
  for (std::string line; std::getline(lines, line);) pictures += line.rfind("picture ", 0) == 0;
  EXPECT_EQ(pictures, 999);
}

// A drawing of more shapes than one cluster of 1024 ids spreads over two; the next
// worksheet's drawing starts a cluster of its own.
TEST(PicturesFileModel, DrawingsBeyondOneClusterOfShapeIds) {
  TempDir dir;
  TkpaXLSWorkbook book;
  TPicture p;
  ASSERT_TRUE(platform::LoadPicture(FixturePath("quad.jpg"), p));
  TkpaXLSWorksheet* big = book.AddWorksheet();
  for (int k = 0; k < 1100; ++k) big->AddPicture(k % 100, k / 100, k % 100 + 1, k / 100 + 1, &p, true);
  book.AddWorksheet()->AddPicture(0, 0, 1, 1, &p, true);
  const std::string path = dir.File("clusters.xls");
  book.SaveToFile(path);
  const ProcessResult r = RunOracle("pictures_records.py", {path});
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
  EXPECT_EQ(OracleLines(r, "dgg ").at(0), "dgg 3074 4 1103 2 1:1024 1:77 2:2");
  EXPECT_EQ(OracleLines(r, "blip ").size(), 1u);
  EXPECT_NE(r.output.find("\nconsistent"), std::string::npos);
}

}  // namespace
}  // namespace sheetout::testing
