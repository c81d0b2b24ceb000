#include "library_sink.h"
#include "utf8_path.h"

#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "json_fields.h"
#include "exports/main.h"
#include "model/kpaExcel.h"
#include "picture_diagnosis.h"
#include "codecs/picture_loader.h"
#include "report_objects.h"
#include "sheetout.h"
#include "xlsx/save_check.h"

namespace sheetout::cli {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kDefaultFontSize = 10;  // points

// A library call refused what the checks let through: a fault of ours, not of the input.
void Expect(int32_t rc, const char* call) {
  if (rc != XLS_OK) throw std::runtime_error(std::string(call) + " returned " + std::to_string(rc));
}

void SetStyle(TkpaXLSFont& font, TFontStyle bit, const std::optional<bool>& on) {
  if (!on) return;
  font.Style = *on ? (font.Style | bit) : (font.Style & ~bit);
}

// The margins a spreadsheet program gives a new sheet, in inches: data tables print with
// them, where laid-out pages carry their own.
void SetSpreadsheetMargins(TkpaXLSPageSetup& setup) {
  setup.MarginLeft = setup.MarginRight = 0.75;
  setup.MarginTop = setup.MarginBottom = 1.0;
  setup.MarginHeader = setup.MarginFooter = 0.5;
}

// The height a spreadsheet program gives a row of one line in an Arial font of this size:
// 1.275 times the size, up to whole pixels at 96 ppi (12.75 pt for 10 pt).
int32_t RowTwipsForFont(int32_t points) {
  return static_cast<int32_t>(std::ceil(points * 1.275 / 0.75 - 1e-9)) * 15;
}

}  // namespace

LibrarySink::LibrarySink(int32_t job, fs::path baseDir, std::string saveName, Diagnostics& diag,
                         Progress* progress)
    : job_(job), baseDir_(std::move(baseDir)), saveName_(std::move(saveName)), diag_(diag),
      progress_(progress) {}

LibrarySink::~LibrarySink() = default;

void LibrarySink::BeginSheet(size_t index, const SheetHeader& h) {
  header_ = &h;
  sheetPath_ = IndexPath("sheets", index);
  images_.clear();
  const bool cellsForm = h.form == SheetHeader::Form::Cells;
  checks_ = cellsForm ? nullptr : std::make_unique<PageChecks>(diag_, index, h);
  Expect(XlsInitWorksheet(job_, h.name.c_str(), h.paperSize, h.scale, h.landscape ? 1 : 0,
                          h.resolution, cellsForm ? XLS_MODE_LAYOUT : h.mode),
         "XlsInitWorksheet");
  if (h.decimalSeparator)
    Expect(XlsSetOptionString(job_, XLS_OPTION_DECIMAL_SEPARATOR, h.decimalSeparator->c_str()),
           "XlsSetOptionString");
  if (h.thousandSeparator)
    Expect(XlsSetOptionString(job_, XLS_OPTION_THOUSAND_SEPARATOR, h.thousandSeparator->c_str()),
           "XlsSetOptionString");
  TkpaXLSWorkbook* workbook = JobWorkbook(job_);
  sheet_ = workbook->Sheet(workbook->SheetCount() - 1);
  if (cellsForm || h.mode == XLS_MODE_CELL) SetSpreadsheetMargins(sheet_->PageSetup);
  if (h.pageSetup) ApplyPageSetup(*h.pageSetup, "", sheet_->PageSetup);
  if (!cellsForm) return;
  // A cells-form sheet is laid out empty at once; its cells go straight into the model.
  Expect(XlsFinalizeWorksheet(job_), "XlsFinalizeWorksheet");
  for (const auto& [col, chars] : h.columnWidths)
    sheet_->GetCol(col)->SetWidth(static_cast<int32_t>(std::nearbyint(chars * 256)));
  for (const auto& [row, points] : h.rowHeights)
    sheet_->GetRow(row)->Height = static_cast<int32_t>(std::nearbyint(points * 20));
  for (int32_t row : h.pageBreaks) sheet_->AddPageBreak(row);
}

void LibrarySink::BeginPage() {
  if (checks_) checks_->BeginPage();
  Expect(XlsNewPage(job_), "XlsNewPage");
}

void LibrarySink::AddObject(const PageObject& o, const ItemPath& path) {
  checks_->AddObject(o);
  // Cell mode places by cell alone: the library would count the rows of rectangles, lines
  // and boxes as a page's height and break the sheet at that row.
  const bool cellMode = header_->mode == XLS_MODE_CELL;
  auto placeByCell = [&](auto& record) {
    if (cellMode) record.x1 = record.y1 = record.x2 = record.y2 = 0;
  };
  if (cellMode && (o.kind == PageObject::Kind::Line || o.kind == PageObject::Kind::Rect)) return;
  switch (o.kind) {
    case PageObject::Kind::Text: {
      TXlsTextObject t = o.text;
      placeByCell(t);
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
      const fs::path given = PathOfUtf8(o.path);
      const fs::path file = given.is_absolute() ? given : baseDir_ / given;
      images_.push_back({Utf8OfPath(file), o.path, path.str()});
      TXlsImageObject im = o.image;
      placeByCell(im);
      im.path = images_.back().file.c_str();
      Expect(XlsAddImageObject(job_, &im), "XlsAddImageObject");
      break;
    }
  }
}

void LibrarySink::AddCell(const CellItem& c, const ItemPath&) {
  TkpaXLSRange* r = sheet_->GetRange(c.left, c.top, c.right, c.bottom);
  if (c.value) r->SetValue(*c.value);
  if (c.formula) r->SetFormula(*c.formula);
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

void LibrarySink::EndSheet(const SheetHeader&) {
  if (!checks_) {
    GrowRowsForFonts();
  } else {
    checks_->EndSheet();
    const int32_t rc = XlsFinalizeWorksheet(job_);
    if (rc == XLS_PICTURE_FAILED) {
      NamePictureFailures();
    } else if (rc == XLS_INVALID_ARGUMENT) {
      diag_.Error(sheetPath_, "the pages could not be laid out: they need more rows or columns "
                              "than a worksheet can hold");
      return;
    } else {
      Expect(rc, "XlsFinalizeWorksheet");
    }
    for (const auto& [col, chars] : header_->columnWidths)
      sheet_->GetCol(col)->SetWidth(static_cast<int32_t>(std::nearbyint(chars * 256)));
  }
  const std::string problem = CheckWorksheetSaveAs(*sheet_, saveName_);
  if (!problem.empty()) diag_.Error(sheetPath_, "the sheet does not fit the file format: " + problem);
}

void LibrarySink::Tick() {
  if (progress_) progress_->Tick();
}

// A single-row cell whose font is larger than the default makes its row tall enough, unless
// the report gives the row's height.
void LibrarySink::GrowRowsForFonts() {
  std::unordered_set<int32_t> given;
  for (const auto& [row, points] : header_->rowHeights) given.insert(row);
  std::unordered_map<int32_t, int32_t> largest;
  for (int32_t i = 0, n = sheet_->RangeCount(); i < n; ++i) {
    const TkpaXLSRange& r = *sheet_->Range(i);
    const int32_t size = r.Style().Font.Size;
    if (r.Top != r.Bottom || size <= kDefaultFontSize || given.count(r.Top)) continue;
    int32_t& top = largest[r.Top];
    top = std::max(top, size);
  }
  for (const auto& [row, size] : largest) sheet_->GetRow(row)->Height = RowTwipsForFont(size);
}

// The layout only says that some picture failed; find which by loading each again.
void LibrarySink::NamePictureFailures() {
  const size_t before = pictureFailures_.size();
  for (const Image& im : images_) {
    platform::TPicture picture;
    if (!platform::LoadPicture(im.file, picture))
      pictureFailures_.push_back(im.path + ": the picture \"" + im.given +
                                 "\" could not be loaded: " + WhyPictureFails(im.file));
  }
  if (pictureFailures_.size() == before)
    pictureFailures_.push_back(sheetPath_ + ": a picture could not be loaded");
}

}  // namespace sheetout::cli
