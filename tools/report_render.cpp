#include "report_render.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "json_fields.h"
#include "json_locate.h"
#include "main.h"
#include "model/kpaExcel.h"
#include "platform/picture_loader.h"
#include "progress.h"
#include "report_check.h"
#include "report_objects.h"
#include "report_reader.h"
#include "sheetout.h"

namespace sheetout::cli {
namespace {

namespace fs = std::filesystem;

// A library call refused what the checks let through: a fault of ours, not of the input.
void Expect(int32_t rc, const char* call) {
  if (rc != XLS_OK) throw std::runtime_error(std::string(call) + " returned " + std::to_string(rc));
}

void SetStyle(TkpaXLSFont& font, TFontStyle bit, const std::optional<bool>& on) {
  if (!on) return;
  font.Style = *on ? (font.Style | bit) : (font.Style & ~bit);
}

// The second pass: hands each sheet, page and object to the exported functions, and fills
// cells-form sheets into the workbook model.
class LibrarySink final : public ReportSink {
 public:
  LibrarySink(int32_t job, fs::path baseDir, Progress* progress)
      : job_(job), baseDir_(std::move(baseDir)), progress_(progress) {}

  const std::vector<std::string>& pictureFailures() const { return pictureFailures_; }

  void BeginSheet(size_t, const SheetHeader& h) override {
    cellsForm_ = h.form == SheetHeader::Form::Cells;
    sheetName_ = h.name;
    images_.clear();
    Expect(XlsInitWorksheet(job_, h.name.c_str(), h.paperSize, h.scale, h.landscape ? 1 : 0,
                            h.resolution, cellsForm_ ? XLS_MODE_LAYOUT : h.mode),
           "XlsInitWorksheet");
    if (h.decimalSeparator)
      Expect(XlsSetOptionString(job_, XLS_OPTION_DECIMAL_SEPARATOR, h.decimalSeparator->c_str()),
             "XlsSetOptionString");
    if (h.thousandSeparator)
      Expect(XlsSetOptionString(job_, XLS_OPTION_THOUSAND_SEPARATOR,
                                h.thousandSeparator->c_str()),
             "XlsSetOptionString");
    TkpaXLSWorkbook* workbook = JobWorkbook(job_);
    sheet_ = workbook->Sheet(workbook->SheetCount() - 1);
    if (h.pageSetup) ApplyPageSetup(*h.pageSetup, "", sheet_->PageSetup);
    if (!cellsForm_) return;
    // A cells-form sheet is laid out empty at once; its cells go straight into the model.
    Expect(XlsFinalizeWorksheet(job_), "XlsFinalizeWorksheet");
    for (const auto& [col, chars] : h.columnWidths)
      sheet_->GetCol(col)->SetWidth(static_cast<int32_t>(std::nearbyint(chars * 256)));
    for (const auto& [row, points] : h.rowHeights)
      sheet_->GetRow(row)->Height = static_cast<int32_t>(std::nearbyint(points * 20));
    for (int32_t row : h.pageBreaks) sheet_->AddPageBreak(row);
  }

  void BeginPage() override { Expect(XlsNewPage(job_), "XlsNewPage"); }

  void AddObject(const PageObject& o, const ItemPath& path) override {
    switch (o.kind) {
      case PageObject::Kind::Text: {
        TXlsTextObject t = o.text;
        t.text = o.textValue.c_str();
        t.fontName = o.fontName ? o.fontName->c_str() : nullptr;
        t.numberFormat = o.numberFormat ? o.numberFormat->c_str() : nullptr;
        Expect(XlsAddTextObject(job_, &t), "XlsAddTextObject");
        break;
      }
      case PageObject::Kind::Line:
        Expect(XlsAddLineObject(job_, &o.line), "XlsAddLineObject");
        break;
      case PageObject::Kind::Rect:
        Expect(XlsAddRectangleObject(job_, &o.rect), "XlsAddRectangleObject");
        break;
      case PageObject::Kind::Image: {
        const fs::path file = fs::path(o.path).is_absolute() ? fs::path(o.path) : baseDir_ / o.path;
        images_.push_back({file.string(), o.path, path.str()});
        TXlsImageObject im = o.image;
        im.path = images_.back().file.c_str();
        Expect(XlsAddImageObject(job_, &im), "XlsAddImageObject");
        break;
      }
    }
  }

  void AddCell(const CellItem& c, const ItemPath&) override {
    TkpaXLSRange* r = sheet_->GetRange(c.left, c.top, c.right, c.bottom);
    if (c.value) r->SetValue(*c.value);
    if (c.formula) r->Formula = *c.formula;
    TkpaXLSStyle style = r->Style();
    if (c.numberFormat) style.NumberFormat = *c.numberFormat;
    if (c.fontName) style.Font.SetName(*c.fontName);
    if (c.fontSize) style.Font.Size = *c.fontSize;
    if (c.fontCharset) style.Font.Charset = static_cast<uint8_t>(*c.fontCharset);
    if (c.fontColor) style.Font.Color = *c.fontColor;
    SetStyle(style.Font, fsBold, c.bold);
    SetStyle(style.Font, fsItalic, c.italic);
    SetStyle(style.Font, fsUnderline, c.underline);
    SetStyle(style.Font, fsStrikeOut, c.strikeOut);
    if (c.fillPattern) {
      style.FillPattern = *c.fillPattern;
      style.FillColor = *c.fillColor;
      style.FillBackColor = *c.fillBackColor;
    }
    for (const auto& [edge, border] : c.borders) style.Borders.Items(edge) = border;
    if (c.hAlign) style.HorzAlign = *c.hAlign;
    if (c.vAlign) style.VertAlign = *c.vAlign;
    if (c.wrap) style.WrapText = *c.wrap ? 1 : 0;
    if (c.rotation) style.Rotation = *c.rotation;
    r->SetStyle(style);
  }

  void EndSheet() override {
    if (cellsForm_) return;
    const int32_t rc = XlsFinalizeWorksheet(job_);
    if (rc == XLS_PICTURE_FAILED) {
      NamePictureFailures();
    } else {
      Expect(rc, "XlsFinalizeWorksheet");
    }
  }

  void Tick() override {
    if (progress_) progress_->Tick();
  }

 private:
  struct Image {
    std::string file;    // as opened
    std::string given;   // as written in the report
    std::string path;    // JSON path of the object
  };

  // The layout only says that some picture failed; find which by loading each again.
  void NamePictureFailures() {
    const size_t before = pictureFailures_.size();
    for (const Image& im : images_) {
      platform::Picture picture;
      if (!platform::LoadPicture(im.file, picture))
        pictureFailures_.push_back(im.path + ": the picture \"" + im.given +
                                   "\" could not be loaded");
    }
    if (pictureFailures_.size() == before)
      pictureFailures_.push_back("sheet \"" + sheetName_ + "\": a picture could not be loaded");
  }

  int32_t job_;
  fs::path baseDir_;
  Progress* progress_;
  bool cellsForm_ = false;
  std::string sheetName_;
  TkpaXLSWorksheet* sheet_ = nullptr;
  std::vector<Image> images_;
  std::vector<std::string> pictureFailures_;
};

// Closes the job on every way out.
class Job {
 public:
  Job() : id_(XlsJobOpen()) {}
  ~Job() { XlsJobClose(id_); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  int32_t id() const { return id_; }

 private:
  int32_t id_;
};

void PrintBadInput(const std::string& reportPath, const BadReport& e) {
  if (const auto* syntax = dynamic_cast<const SyntaxError*>(&e)) {
    std::fprintf(stderr, "sheetout: %s:%zu:%zu: %s\n", reportPath.c_str(), syntax->line(),
                 syntax->column(), syntax->what());
    return;
  }
  const auto* bad = dynamic_cast<const ReportError*>(&e);
  std::string where = reportPath;
  if (bad) {
    std::ifstream again(reportPath, std::ios::binary);
    if (const auto pos = LocatePath(again, bad->path()))
      where += ":" + std::to_string(pos->line) + ":" + std::to_string(pos->column);
    if (!bad->path().empty()) where += ": " + bad->path();
  }
  std::fprintf(stderr, "sheetout: %s: %s\n", where.c_str(), e.what());
}

bool OpenReport(const std::string& reportPath, std::ifstream& in, uint64_t& size) {
  std::error_code ec;
  if (fs::is_directory(reportPath, ec)) {
    std::fprintf(stderr, "sheetout: %s: is a folder, not a report\n", reportPath.c_str());
    return false;
  }
  in.open(reportPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sheetout: cannot open %s: %s\n", reportPath.c_str(),
                 std::strerror(errno));
    return false;
  }
  size = fs::file_size(reportPath, ec);
  if (ec) size = 0;
  return true;
}

}  // namespace

int CheckReportFile(const std::string& reportPath) {
  std::ifstream in;
  uint64_t size = 0;
  if (!OpenReport(reportPath, in, size)) return kExitBadInput;
  Progress progress(in, size);
  progress.Begin("checking");
  try {
    const ReportSummary summary = CheckReport(in, &progress);
    progress.Done();
    std::printf("%s: %zu sheet%s, %zu objects and cells\n", reportPath.c_str(),
                summary.sheets.size(), summary.sheets.size() == 1 ? "" : "s", summary.items);
    return kExitWritten;
  } catch (const BadReport& e) {
    progress.Done();
    PrintBadInput(reportPath, e);
  }
  return kExitBadInput;
}

int RenderReport(const std::string& reportPath, const std::string& outPath) {
  std::ifstream in;
  uint64_t size = 0;
  if (!OpenReport(reportPath, in, size)) return kExitBadInput;
  Progress progress(in, size);

  // First pass: nothing is handed to the library before the whole report is known good.
  ReportSummary summary;
  try {
    progress.Begin("checking");
    summary = CheckReport(in, &progress);
  } catch (const BadReport& e) {
    progress.Done();
    PrintBadInput(reportPath, e);
    return kExitBadInput;
  }
  in.clear();
  if (!in.seekg(0)) {
    progress.Done();
    std::fprintf(stderr, "sheetout: %s: the report must be a file that can be read twice\n",
                 reportPath.c_str());
    return kExitBadInput;
  }

  Job job;
  LibrarySink sink(job.id(), fs::path(reportPath).parent_path(), &progress);
  try {
    if (summary.author) JobWorkbook(job.id())->SetUserName(*summary.author);
    progress.Begin("laying out");
    ReadReport(in, sink, &summary.sheets);
  } catch (const BadReport& e) {  // the file changed after the first pass
    progress.Done();
    PrintBadInput(reportPath, e);
    return kExitBadInput;
  } catch (const std::exception& e) {
    progress.Done();
    std::fprintf(stderr, "sheetout: cannot write %s: %s\n", outPath.c_str(), e.what());
    return kExitWriteFailed;
  }

  progress.Step("writing");
  const int32_t rc = XlsFinalizeWorkbook(job.id(), outPath.c_str());
  progress.Done();
  if (rc != XLS_OK) {
    // The library's message names the file: "cannot write OUT: permission denied".
    const std::string message = JobLastError(job.id());
    std::fprintf(stderr, "sheetout: %s\n", message.c_str());
    return kExitWriteFailed;
  }
  for (const std::string& failure : sink.pictureFailures())
    std::fprintf(stderr, "sheetout: %s: %s\n", reportPath.c_str(), failure.c_str());
  return sink.pictureFailures().empty() ? kExitWritten : kExitPictureFailed;
}

}  // namespace sheetout::cli
