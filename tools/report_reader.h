// The streaming reader of JSON reports.
//
// The document is parsed event by event (SAX); only one small value at a time is built as a
// JSON tree: a page object, a cell, or one sheet setting. So a report of any length needs
// memory for one object, not for the document. The settings of a sheet may stand after its
// pages, so a first pass checks the document and collects every sheet's settings, and a
// second pass, given them, drives the sink object by object.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "report_model.h"

namespace sheetout::cli {

// The JSON path of the item being handed to the sink, built only when asked for.
class ItemPath {
 public:
  virtual ~ItemPath() = default;
  virtual std::string str() const = 0;
};

// Receives a report in document order. A ReportError thrown by AddObject or AddCell names a
// path relative to the item ("formula"); the reader puts the item's path in front.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // header: the sheet's complete settings in the second pass; defaults in the first.
  virtual void BeginSheet(size_t /*index*/, const SheetHeader& /*header*/) {}
  virtual void BeginPage() {}
  virtual void AddObject(const PageObject& /*object*/, const ItemPath& /*path*/) {}
  virtual void AddCell(const CellItem& /*cell*/, const ItemPath& /*path*/) {}
  // header: the sheet's settings as read in this pass, complete.
  virtual void EndSheet(const SheetHeader& /*header*/) {}
  // Called after every page object and cell, for progress reports.
  virtual void Tick() {}
};

struct ReportSummary {
  std::optional<std::string> author;
  std::vector<SheetHeader> sheets;
  size_t items = 0;  // page objects and cells
};

// Reads the whole report and drives the sink. Malformed JSON ends the reading; a wrong key,
// type or value (a ReportError of json_fields.h, also one thrown by the sink) is recorded
// in diag, and the reading goes on after the value. sheets: the settings found by a first
// pass, or null in the first pass.
ReportSummary ReadReport(std::istream& in, ReportSink& sink, Diagnostics& diag,
                         const std::vector<SheetHeader>* sheets = nullptr);
ReportSummary ReadReport(std::string_view text, ReportSink& sink, Diagnostics& diag,
                         const std::vector<SheetHeader>* sheets = nullptr);

// Gives unnamed sheets the name "SheetN" (N from the sheet's number, unique ignoring case)
// and refuses two sheets with the same name, ignoring case.
void ResolveSheetNames(std::vector<SheetHeader>& sheets, Diagnostics& diag);

}  // namespace sheetout::cli
