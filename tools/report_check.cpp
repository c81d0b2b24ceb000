#include "report_check.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "formula/kpaExcelFormula.h"
#include "json_fields.h"
#include "platform/text.h"

namespace sheetout::cli {
namespace {

// Compiles every formula now, so that a formula error is bad input with its path, found
// before anything is written. Remembers the sheets of this workbook that formulas name, to
// be looked up once all sheet names are known.
class CheckingSink final : public ReportSink {
 public:
  struct SheetReference {
    std::string path;   // of the formula
    std::string sheet;  // as written
  };

  CheckingSink(Diagnostics& diag, Progress* progress) : diag_(diag), progress_(progress) {}

  const std::vector<SheetReference>& sheetReferences() const { return references_; }

  void BeginSheet(size_t, const SheetHeader&) override {
    for (Misplaced& m : misplaced_) m = Misplaced();
  }

  // A text or picture placed only for one mode; whether that is the sheet's mode is known
  // at the sheet's end.
  void AddObject(const PageObject& o, const ItemPath& path) override {
    if (o.kind != PageObject::Kind::Text && o.kind != PageObject::Kind::Image) return;
    const bool rect = o.keys & kKeyRect, cell = o.keys & kKeyCell;
    if (rect == cell) return;
    Misplaced& m = misplaced_[rect ? 1 : 0];
    if (m.shown.size() < Diagnostics::kShown)
      m.shown.push_back({path.str(), o.kind == PageObject::Kind::Text ? "a text" : "a picture"});
    else
      ++m.more;
  }

  void EndSheet(const SheetHeader& h) override {
    const bool layout = h.mode == XLS_MODE_LAYOUT;
    const Misplaced& m = misplaced_[layout ? 0 : 1];
    for (const auto& [path, kind] : m.shown)
      diag_.Error(path, std::string(kind) + " of a " + (layout ? "layout" : "cell") +
                            "-mode sheet needs \"" + (layout ? "rect" : "cell") + "\"");
    diag_.CountErrors(m.more);
  }

  void AddCell(const CellItem& cell, const ItemPath& path) override {
    if (!cell.formula) return;
    try {
      compiler_.Compile(*cell.formula);
    } catch (const std::runtime_error& e) {
      compiler_.Clear();
      throw ReportError("formula", e.what());
    }
    const TkpaExtRefs& refs = compiler_.ExtRefs;
    for (int32_t i = 0; i < refs.SheetCount(); ++i) {
      const TkpaExtSheet& sheet = *refs.Sheet(i);
      if (refs.Workbook(sheet.WorkbookIndex)->Name.empty())
        references_.push_back({JoinPath(path.str(), "formula"), sheet.Name});
    }
    compiler_.Clear();
  }

  void Tick() override {
    if (progress_) progress_->Tick();
  }

 private:
  struct Misplaced {
    std::vector<std::pair<std::string, const char*>> shown;  // path, "a text" or "a picture"
    size_t more = 0;
  };

  Diagnostics& diag_;
  Progress* progress_;
  Misplaced misplaced_[2];  // placed by "cell" only, by "rect" only
  TkpaExcelFormulaCompiler compiler_;
  std::vector<SheetReference> references_;
};

// A formula's sheet must be one of the report's, spelled exactly: spreadsheet programs
// show a reference to any other as #REF!.
void CheckSheetReferences(const std::vector<CheckingSink::SheetReference>& references,
                          const std::vector<SheetHeader>& sheets, Diagnostics& diag) {
  for (const auto& ref : references) {
    const SheetHeader* alike = nullptr;
    bool exact = false;
    for (const SheetHeader& s : sheets) {
      exact = exact || s.name == ref.sheet;
      if (!alike && platform::SameTextCI(s.name, ref.sheet)) alike = &s;
    }
    if (exact) continue;
    diag.Error(ref.path,
               alike ? "the sheet \"" + ref.sheet + "\" is written \"" + alike->name +
                           "\" (sheet names in formulas match exactly, also in case)"
                     : "the report has no sheet \"" + ref.sheet + "\"");
  }
}

template <typename Input>
ReportSummary Check(Input& input, Diagnostics& diag, Progress* progress) {
  CheckingSink sink(diag, progress);
  ReportSummary summary = ReadReport(input, sink, diag);
  if (diag.readingEnded()) return summary;  // the sheets are incomplete
  // Spreadsheet programs refuse a workbook without a sheet (unless "sheets" itself is wrong).
  if (summary.sheets.empty() && diag.errors() == 0)
    diag.Error("", "the report has no sheets; a workbook needs one");
  ResolveSheetNames(summary.sheets, diag);
  CheckSheetReferences(sink.sheetReferences(), summary.sheets, diag);
  return summary;
}

}  // namespace

ReportSummary CheckReport(std::istream& in, Diagnostics& diag, Progress* progress) {
  return Check(in, diag, progress);
}

ReportSummary CheckReport(std::string_view text, Diagnostics& diag) {
  return Check(text, diag, nullptr);
}

ReportSummary CheckReport(std::string_view text) {
  Diagnostics diag;
  ReportSummary summary = Check(text, diag, nullptr);
  if (!diag.entries().empty())
    throw ReportError(diag.entries().front().path, diag.entries().front().message);
  return summary;
}

}  // namespace sheetout::cli
