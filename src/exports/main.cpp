// The exported functions and the two job tables behind them.
//
// The workbook table and the exporter table grow together, one slot per job; a retired
// slot stays empty for ever, so job indexes never move and are never reissued. One lock
// guards the tables and is held only for the table operations themselves.
#include "exports/main.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "model/kpaExcel.h"
#include "sheetout.h"

namespace sheetout {
namespace {

struct WorkbookSlot {
  std::unique_ptr<TkpaXLSWorkbook> workbook;
  std::string lastError;
};

class JobTables {
 public:
  ~JobTables() {
    // Unload: exporters first, then the workbooks their worksheets belong to.
    exporters_.clear();
    workbooks_.clear();
  }

  int32_t Append(std::unique_ptr<TkpaXLSWorkbook> workbook) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto slot = std::make_unique<WorkbookSlot>();
    slot->workbook = std::move(workbook);
    workbooks_.push_back(std::move(slot));
    exporters_.emplace_back();
    return static_cast<int32_t>(workbooks_.size() - 1);
  }

  WorkbookSlot* FindWorkbook(int32_t job) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!InRange(job) || !workbooks_[Index(job)]->workbook) return nullptr;
    return workbooks_[Index(job)].get();
  }

  TXlsExporter* FindExporter(int32_t job) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return InRange(job) ? exporters_[Index(job)].get() : nullptr;
  }

  // Stores the exporter and hands back the one it replaces, to be released by the caller.
  std::unique_ptr<TXlsExporter> StoreExporter(int32_t job, std::unique_ptr<TXlsExporter> e) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!InRange(job)) return e;
    std::swap(exporters_[Index(job)], e);
    return e;
  }

  std::unique_ptr<TXlsExporter> TakeExporter(int32_t job) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!InRange(job)) return nullptr;
    return std::move(exporters_[Index(job)]);
  }

  std::unique_ptr<TkpaXLSWorkbook> TakeWorkbook(int32_t job) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!InRange(job)) return nullptr;
    return std::move(workbooks_[Index(job)]->workbook);
  }

 private:
  bool InRange(int32_t job) const {
    return job >= 0 && static_cast<size_t>(job) < workbooks_.size();
  }
  static size_t Index(int32_t job) { return static_cast<size_t>(job); }

  std::recursive_mutex mutex_;
  // Slots are heap objects so that a slot found under the lock stays put while the tables
  // grow for other jobs.
  std::vector<std::unique_ptr<WorkbookSlot>> workbooks_;
  std::vector<std::unique_ptr<TXlsExporter>> exporters_;
};

JobTables& Tables() {
  static JobTables tables;
  return tables;
}

// Exceptions never cross the C interface. Inside the add and layout calls only resource
// exhaustion or a refused argument can raise; both report as an invalid argument.
template <typename F>
int32_t Guarded(F&& f) {
  try {
    return f();
  } catch (...) {
    return XLS_INVALID_ARGUMENT;
  }
}

// The four object calls: the job's exporter, then the record, then the exporter's answer.
template <typename Record, typename Add>
int32_t AddObject(int32_t job, const Record* record, Add add) {
  return Guarded([&] {
    TXlsExporter* e = Tables().FindExporter(job);
    if (!e) return XLS_NO_EXPORTER;
    if (!record) return XLS_INVALID_ARGUMENT;
    return (e->*add)(record);
  });
}

}  // namespace

TkpaXLSWorkbook* JobWorkbook(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  return slot ? slot->workbook.get() : nullptr;
}

std::string JobLastError(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  return slot ? slot->lastError : std::string();
}

}  // namespace sheetout

using namespace sheetout;

extern "C" {

SHEETOUT_API int32_t SHEETOUT_CALL XlsJobOpen(void) {
  return Guarded([] { return Tables().Append(std::make_unique<TkpaXLSWorkbook>()); });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsInitWorksheet(int32_t job, const char* sheetName,
                                                    int32_t paperSize, int32_t scale,
                                                    int32_t landscape, int32_t resolution,
                                                    int32_t mode) {
  return Guarded([&] {
    WorkbookSlot* slot = Tables().FindWorkbook(job);
    if (!slot) return XLS_NO_WORKBOOK;
    if (resolution < 1) return XLS_INVALID_ARGUMENT;
    TkpaXLSWorksheet* sheet = slot->workbook->AddWorksheet(sheetName ? sheetName : "");
    auto exporter = std::make_unique<TXlsExporter>(sheet, resolution, mode == XLS_MODE_CELL);
    TXlsExporter* e = exporter.get();
    Tables().StoreExporter(job, std::move(exporter));  // the replaced one is released here
    e->SetupPage(paperSize, scale, landscape);
    return XLS_OK;
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsSetOptionString(int32_t job, int32_t option,
                                                      const char* value) {
  return Guarded([&] {
    TXlsExporter* e = Tables().FindExporter(job);
    if (!e) return XLS_NO_EXPORTER;
    const char* v = value ? value : "";
    switch (option) {
      case XLS_OPTION_DECIMAL_SEPARATOR: e->SetDecimalSeparator(v); return XLS_OK;
      case XLS_OPTION_THOUSAND_SEPARATOR: e->SetThousandSeparator(v); return XLS_OK;
      default: return XLS_UNKNOWN_OPTION;
    }
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsNewPage(int32_t job) {
  return Guarded([&] {
    TXlsExporter* e = Tables().FindExporter(job);
    if (!e) return XLS_NO_EXPORTER;
    e->NewPage();
    return XLS_OK;
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddLineObject(int32_t job, const TXlsLineObject* line) {
  return AddObject(job, line, &TXlsExporter::AddLine);
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddRectangleObject(int32_t job,
                                                         const TXlsRectangleObject* rectangle) {
  return AddObject(job, rectangle, &TXlsExporter::AddRectangle);
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddTextObject(int32_t job, const TXlsTextObject* text) {
  return AddObject(job, text, &TXlsExporter::AddText);
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddImageObject(int32_t job, const TXlsImageObject* image) {
  return AddObject(job, image, &TXlsExporter::AddImage);
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorksheet(int32_t job) {
  return Guarded([&] {
    TXlsExporter* e = Tables().FindExporter(job);
    if (!e) return XLS_NO_EXPORTER;
    const int32_t status = e->FinalizeWorksheet();
    Tables().TakeExporter(job);  // released here, outside the lock
    return status;
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorkbook(int32_t job, const char* fileName) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  if (!slot) return XLS_NO_WORKBOOK;
  try {
    slot->workbook->SaveToFile(fileName ? fileName : "");
    slot->lastError.clear();
    return XLS_OK;
  } catch (const std::exception& ex) {
    slot->lastError = ex.what();
  } catch (...) {
    slot->lastError = "unknown error";
  }
  return XLS_WRITE_FAILED;
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsJobClose(int32_t job) {
  return Guarded([&] {
    if (!Tables().FindWorkbook(job)) return XLS_NO_WORKBOOK;
    // The exporter refers to a worksheet of the workbook: release it first.
    Tables().TakeExporter(job);
    Tables().TakeWorkbook(job);
    return XLS_OK;
  });
}

}  // extern "C"
