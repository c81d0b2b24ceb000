#include "xlsx/xlsx_writer.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "writer/kpaCompilePass.h"
#include "formula/kpaExcelFormula.h"
#include "platform/replacing_file.h"
#include "platform/text.h"
#include "writer/kpaSharedStrings.h"
#include "writer/kpaSheetNames.h"
#include "writer/kpaFormulaTokens.h"
#include "xlsx/xlsx_drawing.h"
#include "xlsx/xlsx_formula.h"
#include "xlsx/xlsx_styles.h"
#include "xlsx/xlsx_worksheet.h"
#include "xlsx/xml_out.h"

namespace sheetout {

using xlsx::TXmlOut;
using xlsx::TZipWriter;

namespace {

constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kSheetMl = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
constexpr size_t kMaxTextUnits = 32767;  // of one cell

class TFileSink final : public xlsx::TZipSink {
 public:
  explicit TFileSink(platform::TReplacingFile& file) : file_(file) {}
  void Write(const void* data, size_t size) override { file_.Write(data, size); }

 private:
  platform::TReplacingFile& file_;
};

// The type is appended to the office prefix, so this serves only relationship types under that
// prefix. Only the target is written as attribute text.
void Relationship(TXmlOut& out, const std::string& id, const std::string& type,
                  const std::string& target) {
  out.Raw("<Relationship Id=\"").Raw(id).Raw("\" Type=\"").Raw(kOfficeRel).Raw(type);
  out.Raw("\" Target=\"").Attr(target).Raw("\"/>");
}

// What one save works from: the checked and linked ranges, the compiled formulas, the
// cell formats, and the parts that the workbook consists of.
class TPackage {
 public:
  // Nothing of one save survives into the next, also after a failure: what the save works
  // from is the package's own, and the ranges keep only their SSTIndex, numbered anew.
  TPackage(TkpaXLSWorkbook& workbook, TZipWriter& zip) : workbook_(workbook), zip_(zip) {}

  void Write() {
    // Spreadsheet programs refuse a package without a worksheet.
    if (workbook_.SheetCount() == 0)
      throw std::runtime_error("The workbook has no worksheet, which an .xlsx file must have");
    names_ = FileSheetNames(workbook_);
    Prepare();
    WriteContentTypes();
    WritePackageRelationships();
    WriteCoreProperties();
    WriteWorkbookPart();
    styles_.Write(zip_);
    WriteSharedStrings();
    int32_t drawing = 0, image = 1;
    for (int32_t s = 0; s < workbook_.SheetCount(); ++s) {
      const TkpaXLSWorksheet& ws = *workbook_.Sheet(s);
      const auto& pictures = pictures_[static_cast<size_t>(s)];
      const std::string part = "xl/worksheets/sheet" + std::to_string(s + 1) + ".xml";
      xlsx::WriteWorksheetPart(zip_, {ws, part, s == 0, merged_[static_cast<size_t>(s)],
                                      !pictures.empty(), sheetPrefixes_, styleUses_, formulas_, s});
      if (pictures.empty()) continue;
      ++drawing;
      TXmlOut rels(zip_, "xl/worksheets/_rels/sheet" + std::to_string(s + 1) + ".xml.rels");
      rels.Raw("<Relationships xmlns=\"").Raw(kRelationships).Raw("\">");
      Relationship(rels, "rId1", "drawing", "../drawings/drawing" + std::to_string(drawing) + ".xml");
      rels.Raw("</Relationships>");
      rels.Close();
      xlsx::WriteDrawingParts(zip_, ws, drawing, pictures, image);
      image += static_cast<int32_t>(pictures.size());
    }
    WriteExternalLinks();
  }

 private:
  // The one walk over every range before anything is written: the limits, the cell
  // formats, the merged areas and the formulas. A formula's error waits until every
  // worksheet's limits were checked, as in the 97-2003 file.
  void Prepare() {
    std::exception_ptr formulaError;
    for (int32_t s = 0; s < workbook_.SheetCount(); ++s) {
      TkpaXLSWorksheet& ws = *workbook_.Sheet(s);
      xlsx::CheckUsedAreaLimits(ws);
      styleUses_.BeginSheet(ws);
      const int32_t firstUse = styleUses_.Count();
      size_t merged = 0;
      ws.ForEachWriterRange([&](const TkpaXLSRange& range) {
        xlsx::CheckRangeLimits(ws, range);
        styleUses_.Meet(range);
        if (range.Left != range.Right || range.Top != range.Bottom) ++merged;
        if (formulaError || range.GetCellKind() != ckFormula) return;
        try {
          CompileRangeFormula(range, compiler_, formulas_);
        } catch (...) {
          formulaError = std::current_exception();
        }
      });
      // The cell formats in the order their styles were first met.
      for (int32_t u = firstUse; u < styleUses_.Count(); ++u)
        styleUses_[u].XFIndex = styles_.CellFormatOf(*styleUses_[u].Style);
      xlsx::CheckRecordLimits(ws);
      merged_.push_back(merged);
      pictures_.push_back(xlsx::DrawnPictures(ws));
    }
    if (formulaError) std::rethrow_exception(formulaError);
    MakeSheetPrefixes();
  }

  // The text before the cells of each 3-D reference: the sheet's name as the package
  // carries it for a sheet of this workbook (none when it has no such sheet), "[n]" and
  // the sheet's name for the n-th other workbook.
  void MakeSheetPrefixes() {
    const TkpaExtRefs& refs = compiler_.ExtRefs;
    if (refs.SheetCount() > kMaxExternSheets)
      throw std::runtime_error("Too many sheet references [" + std::to_string(refs.SheetCount()) + "]");
    std::vector<int32_t> linkOf(static_cast<size_t>(refs.WorkbookCount()), 0);
    // A workbook entry without a name stands for this workbook and keeps link 0; the named ones
    // are numbered from 1. One unnamed entry followed by "a.xls" and "b.xls" gives 0, 1, 2.
    // WriteExternalLinks skips and numbers by the same rule, so "[2]" and externalLink2 mean the
    // same file.
    for (int32_t w = 0; w < refs.WorkbookCount(); ++w)
      if (!refs.Workbook(w)->Name.empty()) linkOf[static_cast<size_t>(w)] = ++externalBooks_;
    for (int32_t i = 0; i < refs.SheetCount(); ++i) {
      const TkpaExtSheet& sheet = *refs.Sheet(i);
      const int32_t link = linkOf[static_cast<size_t>(sheet.WorkbookIndex)];
      if (link == 0) {
        // Looks the sheet up by the name in the reference but writes the name the package gives
        // that sheet, which may differ.
        const int32_t position = workbook_.IndexOfSheet(sheet.Name);
        sheetPrefixes_.push_back(
            position < 0 ? "" : xlsx::QuotedSheetName(names_[static_cast<size_t>(position)]) + "!");
        continue;
      }
      const std::string quoted = xlsx::QuotedSheetName(sheet.Name);
      const std::string book = "[" + std::to_string(link) + "]";
      // The book number belongs inside the quotes. With link 2, Sheet1 gives [2]Sheet1! and 'My
      // Data' gives '[2]My Data'!.
      sheetPrefixes_.push_back(quoted.front() == '\'' ? "'" + book + quoted.substr(1) + "!"
                                                      : book + quoted + "!");
    }
  }

  void WriteContentTypes() {
    TXmlOut out(zip_, "[Content_Types].xml");
    out.Raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
    // One default content type per image extension in use, in a fixed order.
    bool used[3] = {false, false, false};
    static const char* const kExtension[3] = {"emf", "jpeg", "png"};
    static const char* const kType[3] = {"image/x-emf", "image/jpeg", "image/png"};
    for (const auto& pictures : pictures_)
      for (const TkpaImage* image : pictures)
        for (int k = 0; k < 3; ++k) used[k] = used[k] || std::string(xlsx::ImageExtension(*image)) == kExtension[k];
    for (int k = 0; k < 3; ++k)
      if (used[k])
        out.Raw("<Default Extension=\"").Raw(kExtension[k]).Raw("\" ContentType=\"").Raw(kType[k]).Raw("\"/>");
    out.Raw("<Override PartName=\"/xl/workbook.xml\" ContentType=\"").Raw(kSheetMl).Raw("sheet.main+xml\"/>");
    out.Raw("<Override PartName=\"/xl/styles.xml\" ContentType=\"").Raw(kSheetMl).Raw("styles+xml\"/>");
    out.Raw("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"").Raw(kSheetMl).Raw("sharedStrings+xml\"/>");
    out.Raw("<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>");
    int32_t drawing = 0;
    for (int32_t s = 0; s < workbook_.SheetCount(); ++s) {
      out.Raw("<Override PartName=\"/xl/worksheets/sheet").Int(s + 1);
      out.Raw(".xml\" ContentType=\"").Raw(kSheetMl).Raw("worksheet+xml\"/>");
      if (pictures_[static_cast<size_t>(s)].empty()) continue;
      out.Raw("<Override PartName=\"/xl/drawings/drawing").Int(++drawing);
      out.Raw(".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
    }
    for (int32_t k = 1; k <= externalBooks_; ++k) {
      out.Raw("<Override PartName=\"/xl/externalLinks/externalLink").Int(k);
      out.Raw(".xml\" ContentType=\"").Raw(kSheetMl).Raw("externalLink+xml\"/>");
    }
    out.Raw("</Types>");
    out.Close();
  }

  void WritePackageRelationships() {
    TXmlOut out(zip_, "_rels/.rels");
    out.Raw("<Relationships xmlns=\"").Raw(kRelationships).Raw("\">");
    Relationship(out, "rId1", "officeDocument", "xl/workbook.xml");
    // Written out by hand, because this type lies under the package namespace and not under the
    // prefix that Relationship adds.
    out.Raw("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>");
    out.Raw("</Relationships>");
    out.Close();
  }

  // The author, as the 97-2003 file names the user; no dates, so that equal jobs give
  // equal bytes.
  void WriteCoreProperties() {
    TXmlOut out(zip_, "docProps/core.xml");
    out.Raw("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>");
    out.Text(workbook_.UserName).Raw("</dc:creator><cp:lastModifiedBy>").Text(workbook_.UserName);
    out.Raw("</cp:lastModifiedBy></cp:coreProperties>");
    out.Close();
  }

  // Worksheets are rId1..rIdN, then styles, shared strings and the external links.
  void WriteWorkbookPart() {
    const int32_t sheets = workbook_.SheetCount();
    {
      TXmlOut out(zip_, "xl/workbook.xml");
      out.Raw("<workbook xmlns=\"").Raw(kMain).Raw("\" xmlns:r=\"");
      out.Raw("http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
      out.Raw("<bookViews><workbookView/></bookViews><sheets>");
      for (int32_t s = 0; s < sheets; ++s) {
        out.Raw("<sheet name=\"").Attr(names_[static_cast<size_t>(s)]).Raw("\" sheetId=\"").Int(s + 1);
        out.Raw("\" r:id=\"rId").Int(s + 1).Raw("\"/>");
      }
      out.Raw("</sheets>");
      if (externalBooks_ > 0) {
        out.Raw("<externalReferences>");
        // With 3 worksheets, styles take rId4, shared strings rId5 and the first link rId6 (3 + 2
        // + 1). The relationships part below repeats this arithmetic. The order of these elements
        // is what gives "[1]" and "[2]" in formulas their meaning.
        for (int32_t k = 1; k <= externalBooks_; ++k)
          out.Raw("<externalReference r:id=\"rId").Int(sheets + 2 + k).Raw("\"/>");
        out.Raw("</externalReferences>");
      }
      // The 97-2003 file asks for every formula to be calculated again on loading.
      out.Raw("<calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>");
      out.Close();
    }
    TXmlOut out(zip_, "xl/_rels/workbook.xml.rels");
    out.Raw("<Relationships xmlns=\"").Raw(kRelationships).Raw("\">");
    for (int32_t s = 0; s < sheets; ++s)
      Relationship(out, "rId" + std::to_string(s + 1), "worksheet",
                   "worksheets/sheet" + std::to_string(s + 1) + ".xml");
    Relationship(out, "rId" + std::to_string(sheets + 1), "styles", "styles.xml");
    Relationship(out, "rId" + std::to_string(sheets + 2), "sharedStrings", "sharedStrings.xml");
    for (int32_t k = 1; k <= externalBooks_; ++k)
      Relationship(out, "rId" + std::to_string(sheets + 2 + k), "externalLink",
                   "externalLinks/externalLink" + std::to_string(k) + ".xml");
    out.Raw("</Relationships>");
    out.Close();
  }

  // One string per text cell, in the order of the 97-2003 file's table (no sharing).
  void WriteSharedStrings() {
    TXmlOut out(zip_, "xl/sharedStrings.xml");
    out.Raw("<sst xmlns=\"").Raw(kMain).Raw("\">");
    NumberSharedStrings(workbook_, [&](const TkpaXLSWorksheet& sheet, const TkpaXLSRange& range,
                                       std::string_view text) {
      if (text.size() > kMaxTextUnits && platform::Utf16Length(text) > kMaxTextUnits)
        throw std::runtime_error("Text of the cell at row " + std::to_string(range.Top) +
                                 ", column " + std::to_string(range.Left) + " of worksheet [" +
                                 sheet.Name + "] has more than 32767 characters");
      out.Raw(xlsx::NeedsSpacePreserved(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>");
      out.Text(text).Raw("</t></si>");
    });
    out.Raw("</sst>");
    out.Close();
  }

  // One part per other workbook, with its referenced sheets in order; its relationship
  // names the file.
  void WriteExternalLinks() {
    const TkpaExtRefs& refs = compiler_.ExtRefs;
    int32_t k = 0;
    for (int32_t w = 0; w < refs.WorkbookCount(); ++w) {
      const TkpaExtWorkbook& book = *refs.Workbook(w);
      if (book.Name.empty()) continue;
      const std::string number = std::to_string(++k);
      {
        TXmlOut out(zip_, "xl/externalLinks/externalLink" + number + ".xml");
        out.Raw("<externalLink xmlns=\"").Raw(kMain).Raw("\" xmlns:r=\"");
        out.Raw("http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
        out.Raw("<externalBook r:id=\"rId1\"><sheetNames>");
        for (int32_t i = 0; i < book.SheetCount(); ++i)
          out.Raw("<sheetName val=\"").Attr(book.Sheet(i)->Name).Raw("\"/>");
        out.Raw("</sheetNames></externalBook></externalLink>");
        out.Close();
      }
      TXmlOut out(zip_, "xl/externalLinks/_rels/externalLink" + number + ".xml.rels");
      out.Raw("<Relationships xmlns=\"").Raw(kRelationships).Raw("\">");
      // The target lies outside the package, which TargetMode has to declare; Relationship writes
      // no such attribute.
      out.Raw("<Relationship Id=\"rId1\" Type=\"").Raw(kOfficeRel).Raw("externalLinkPath\" Target=\"");
      out.Attr(book.Name).Raw("\" TargetMode=\"External\"/></Relationships>");
      out.Close();
    }
  }

  TkpaXLSWorkbook& workbook_;
  TZipWriter& zip_;
  std::vector<std::string> names_;
  xlsx::TXlsxStyles styles_;
  TkpaStyleUses styleUses_;  // with their cell formats
  TkpaExcelFormulaCompiler compiler_;
  TkpaFormulaTokens formulas_;  // the compiled formula ranges
  std::vector<size_t> merged_;  // per worksheet: its ranges of more than one cell
  std::vector<std::vector<const TkpaImage*>> pictures_;  // per worksheet: those drawn
  // One per sheet reference in compiler_.ExtRefs, in its order; empty for a sheet this workbook
  // does not have.
  std::vector<std::string> sheetPrefixes_;
  int32_t externalBooks_ = 0;
};

}  // namespace

// Compares the last five bytes, folding only A-Z by hand, so the result does not depend on the
// locale. "Report.XLSX" matches; "a.xls" does not, and neither does a name shorter than the
// ending.
bool IsXlsxFileName(const std::string& fileName) {
  static constexpr std::string_view kEnding = ".xlsx";
  if (fileName.size() < kEnding.size()) return false;
  for (size_t i = 0; i < kEnding.size(); ++i) {
    char c = fileName[fileName.size() - kEnding.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kEnding[i]) return false;
  }
  return true;
}

// Commit is reached only when the whole package has been written and the zip finished; an
// exception on the way leaves without it.
void TkpaXlsxWriter::Save(TkpaXLSWorkbook& workbook, const std::string& fileName) {
  platform::TReplacingFile file(fileName);
  TFileSink sink(file);
  TZipWriter zip(sink);
  WritePackage(workbook, zip);
  file.Commit();
}

// The temporary ends with its statement, so the ranges are unlinked from their entries before
// Finish, which must follow the last part.
void TkpaXlsxWriter::WritePackage(TkpaXLSWorkbook& workbook, TZipWriter& zip) {
  TPackage(workbook, zip).Write();
  zip.Finish();
}

}  // namespace sheetout
