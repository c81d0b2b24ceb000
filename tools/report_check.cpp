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

  explicit CheckingSink(Progress* progress) : progress_(progress) {}

  const std::vector<SheetReference>& sheetReferences() const { return references_; }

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
  Progress* progress_;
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
  CheckingSink sink(progress);
  ReportSummary summary = ReadReport(input, sink, diag);
  if (diag.readingEnded()) return summary;  // the sheets are incomplete
  // Spreadsheet programs refuse a workbook without a sheet.
  if (summary.sheets.empty()) diag.Error("", "the report has no sheets; a workbook needs one");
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
