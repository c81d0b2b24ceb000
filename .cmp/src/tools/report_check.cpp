#include "report_check.h"

#include <stdexcept>

#include "formula/kpaExcelFormula.h"
#include "json_fields.h"

namespace sheetout::cli {
namespace {

// Compiles every formula now, so that a formula error is bad input with its path, found
// before anything is written.
class CheckingSink final : public ReportSink {
 public:
  explicit CheckingSink(Progress* progress) : progress_(progress) {}

  void AddCell(const CellItem& cell, const ItemPath&) override {
    if (!cell.formula) return;
    try {
      compiler_.Compile(*cell.formula);
    } catch (const std::runtime_error& e) {
      compiler_.Clear();
      throw ReportError("formula", e.what());
    }
    compiler_.Clear();
  }

  void Tick() override {
    if (progress_) progress_->Tick();
  }

 private:
  Progress* progress_;
  TkpaExcelFormulaCompiler compiler_;
};

template <typename Input>
ReportSummary Check(Input& input, Progress* progress) {
  CheckingSink sink(progress);
  ReportSummary summary = ReadReport(input, sink);
  // Spreadsheet programs refuse a workbook without a sheet.
  if (summary.sheets.empty()) throw ReportError("", "the report has no sheets; a workbook needs one");
  ResolveSheetNames(summary.sheets);
  return summary;
}

}  // namespace

ReportSummary CheckReport(std::istream& in, Progress* progress) { return Check(in, progress); }

ReportSummary CheckReport(std::string_view text) { return Check(text, nullptr); }

}  // namespace sheetout::cli
