// The exported functions and the job table behind them.
//
// The job table holds one slot per job, with its workbook and its exporter; a retired slot
// stays empty for ever, so job indexes never move and are never reissued. One lock guards
// the changes of the table and is held only for those; finding a job takes none.
//
// Every call for an open job leaves the reason of its failure in the job's workbook slot,
// or clears it on success; XlsGetLastError hands it to C hosts.
#include "exports/main.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "model/kpaExcel.h"
#include "platform/file_error.h"
#include "platform/host_text.h"
#include "platform/text.h"
#include "sheetout.h"

namespace sheetout {
namespace {

struct WorkbookSlot {
  // Owned; null once the job is closed. Read without the lock (see JobTables).
  std::atomic<TkpaXLSWorkbook*> workbook{nullptr};
  TJobErrorKind lastKind = TJobErrorKind::kNone;
  std::string lastError;
  // Set when a worksheet's layout broke off: the workbook lacks part of its content, so
  // every save is refused with this reason.
  std::string brokenLayout;

  TkpaXLSWorkbook* Workbook() const { return workbook.load(std::memory_order_acquire); }

  int32_t Succeeded(int32_t code = XLS_OK) {
    if (lastKind != TJobErrorKind::kNone) {
      lastKind = TJobErrorKind::kNone;
      lastError.clear();
    }
    return code;
  }
  // Names from the host may hold bytes that are not UTF-8: they are read as everywhere
  // else (as Windows-1252), so that the message is UTF-8 throughout.
  int32_t Failed(int32_t code, TJobErrorKind kind, const std::string& message) {
    lastKind = kind;
    lastError = platform::EncodeUtf8(platform::DecodeText(message));
    return code;
  }
};

// The exporter of a job with the job's workbook slot; either may be null.
struct ExporterSlot {
  TXlsExporter* exporter;
  WorkbookSlot* slot;
};

// Finding a job takes no lock: every object call of a report finds its job, and the calls
// for one job come one after the other (sheetout.h), so only what other jobs do can run
// beside it. Slots are made once and never move: job j lies in segment k = log2(j + 1),
// which holds the 2^k jobs from 2^k - 1 on. What changes a slot's workbook or exporter,
// and what adds a slot, runs under the lock and publishes the change with release stores.
class JobTables {
 public:
  // At exit no lock is taken: a thread that ended inside a table operation may hold it.
  ~JobTables() {
    Release();
    for (auto& segment : segments_) delete[] segment.load(std::memory_order_relaxed);
  }

  // Unload: the slots stay, so that no index is issued again.
  void ReleaseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    Release();
  }

  int32_t Append(std::unique_ptr<TkpaXLSWorkbook> workbook) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t job = count_.load(std::memory_order_relaxed);
    if (job == INT32_MAX) throw std::length_error("every job index has been issued");
    const TPlace at = PlaceOf(job);
    if (at.offset == 0)
      segments_[at.segment].store(new JobSlot[size_t{1} << at.segment], std::memory_order_release);
    JobSlot& slot = segments_[at.segment].load(std::memory_order_relaxed)[at.offset];
    slot.book.workbook.store(workbook.release(), std::memory_order_release);
    count_.store(job + 1, std::memory_order_release);
    return job;
  }

  WorkbookSlot* FindWorkbook(int32_t job) {
    JobSlot* slot = SlotOf(job);
    return slot && slot->book.Workbook() ? &slot->book : nullptr;
  }

  ExporterSlot FindExporter(int32_t job) {
    JobSlot* slot = SlotOf(job);
    if (!slot) return {nullptr, nullptr};
    return {slot->exporter.load(std::memory_order_acquire),
            slot->book.Workbook() ? &slot->book : nullptr};
  }

  // Stores the exporter and hands back the one it replaces, to be released by the caller.
  std::unique_ptr<TXlsExporter> StoreExporter(int32_t job, std::unique_ptr<TXlsExporter> e) {
    std::lock_guard<std::mutex> lock(mutex_);
    JobSlot* slot = SlotOf(job);
    if (!slot) return e;
    return std::unique_ptr<TXlsExporter>(slot->exporter.exchange(e.release(), std::memory_order_acq_rel));
  }

  std::unique_ptr<TXlsExporter> TakeExporter(int32_t job) {
    std::lock_guard<std::mutex> lock(mutex_);
    JobSlot* slot = SlotOf(job);
    if (!slot) return nullptr;
    return std::unique_ptr<TXlsExporter>(slot->exporter.exchange(nullptr, std::memory_order_acq_rel));
  }

  std::unique_ptr<TkpaXLSWorkbook> TakeWorkbook(int32_t job) {
    std::lock_guard<std::mutex> lock(mutex_);
    JobSlot* slot = SlotOf(job);
    if (!slot) return nullptr;
    return std::unique_ptr<TkpaXLSWorkbook>(
        slot->book.workbook.exchange(nullptr, std::memory_order_acq_rel));
  }

 private:
  struct JobSlot {
    WorkbookSlot book;
    std::atomic<TXlsExporter*> exporter{nullptr};  // owned
  };
  struct TPlace {
    size_t segment, offset;
  };

  static TPlace PlaceOf(int32_t job) {
    const auto n = static_cast<uint32_t>(job) + 1;
    const auto segment = static_cast<size_t>(std::bit_width(n) - 1);
    return {segment, n - (uint32_t{1} << segment)};
  }

  JobSlot* SlotOf(int32_t job) const {
    if (job < 0 || job >= count_.load(std::memory_order_acquire)) return nullptr;
    const TPlace at = PlaceOf(job);
    return &segments_[at.segment].load(std::memory_order_acquire)[at.offset];
  }

  // Exporters first, then the workbooks their worksheets belong to.
  void Release() {
    const int32_t count = count_.load(std::memory_order_acquire);
    for (int32_t job = 0; job < count; ++job)
      delete SlotOf(job)->exporter.exchange(nullptr, std::memory_order_acq_rel);
    for (int32_t job = 0; job < count; ++job)
      delete SlotOf(job)->book.workbook.exchange(nullptr, std::memory_order_acq_rel);
  }

  // Plain, not recursive: no table operation calls another, nor anything that comes back
  // to the tables.
  std::mutex mutex_;
  std::atomic<int32_t> count_{0};
  std::atomic<JobSlot*> segments_[32] = {};
};

JobTables& Tables() {
  static JobTables tables;
  return tables;
}

// The reason an exception gives, in words.
std::string ReasonOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Exceptions never cross the C interface. Inside the add and layout calls only resource
// exhaustion or a refused argument can raise; both report as an invalid argument.
template <typename F>
int32_t Guarded(WorkbookSlot* slot, F&& f) {
  try {
    return f();
  } catch (...) {
    const std::string reason = ReasonOf(std::current_exception());
    return slot ? slot->Failed(XLS_INVALID_ARGUMENT, TJobErrorKind::kRefused, reason)
                : XLS_INVALID_ARGUMENT;
  }
}

int32_t NoExporter(WorkbookSlot* slot) {
  if (!slot) return XLS_NO_EXPORTER;  // no open job: nowhere to keep a message
  return slot->Failed(XLS_NO_EXPORTER, TJobErrorKind::kRefused,
                      "no worksheet is being filled: XlsInitWorksheet starts one");
}

int32_t Refused(WorkbookSlot* slot, int32_t code, const std::string& message) {
  return slot->Failed(code, TJobErrorKind::kRefused, message);
}

// Why the exporter refused a text or picture with -7.
std::string RefusalOf(const TXlsExporter& e, const char* what, int32_t column, int32_t row) {
  if (e.CellMode && (column < 0 || column >= TXlsExporter::kMaxColumns || row < 0 ||
                     row >= TXlsExporter::kMaxRows))
    return std::string("the ") + what + "'s cell (column " + std::to_string(column) + ", row " +
           std::to_string(row) + ") lies outside the 256 columns and 65536 rows of the file format";
  return std::string("a string of the ") + what + " is 4 GiB or longer";
}
std::string RefusalOf(const TXlsExporter&, const TXlsLineObject& l) {
  return "the line from (" + std::to_string(l.x1) + ", " + std::to_string(l.y1) + ") to (" +
         std::to_string(l.x2) + ", " + std::to_string(l.y2) +
         ") is neither horizontal nor vertical";
}
std::string RefusalOf(const TXlsExporter&, const TXlsRectangleObject&) { return {}; }
std::string RefusalOf(const TXlsExporter& e, const TXlsTextObject& t) {
  return RefusalOf(e, "text", t.column, t.row);
}
std::string RefusalOf(const TXlsExporter& e, const TXlsImageObject& i) {
  return RefusalOf(e, "picture", i.column, i.row);
}

// The four object calls: the job's exporter, then the record, then the exporter's answer.
// Runs inside the caller's guard.
template <typename Record, typename Add>
int32_t AddTo(const ExporterSlot& found, const Record* record, const char* name, Add add) {
  if (!found.exporter) return NoExporter(found.slot);
  if (!record) return Refused(found.slot, XLS_INVALID_ARGUMENT, std::string("the ") + name + " record is null");
  const int32_t rc = (found.exporter->*add)(record);
  if (rc == XLS_OK) return found.slot->Succeeded();
  return Refused(found.slot, rc, RefusalOf(*found.exporter, *record));
}

template <typename Record, typename Add>
int32_t AddObject(int32_t job, const Record* record, const char* name, Add add) {
  const ExporterSlot found = Tables().FindExporter(job);
  return Guarded(found.slot, [&] { return AddTo(found, record, name, add); });
}

// The failed pictures of a layout, named in brackets: the first few, then how many more.
std::string PictureFailure(const TXlsExporter& e) {
  constexpr size_t kNamed = 3;
  const std::vector<std::string>& failed = e.FailedPictures;
  std::string message = failed.size() == 1 ? "picture " : "pictures ";
  for (size_t i = 0; i < failed.size() && i < kNamed; ++i) {
    if (i > 0) message += i + 1 == failed.size() ? " and " : ", ";
    message += "[" + platform::ShownPath(failed[i]) + "]";
  }
  if (failed.size() > kNamed) message += " and " + std::to_string(failed.size() - kNamed) + " more";
  return message + " could not be loaded; the rest of worksheet [" + e.Worksheet->Name + "] is laid out";
}

}  // namespace

TkpaXLSWorkbook* JobWorkbook(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  return slot ? slot->Workbook() : nullptr;
}

void ReleaseAllJobs() { Tables().ReleaseAll(); }

std::string JobLastError(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  return slot ? slot->lastError : std::string();
}

TJobErrorKind JobLastErrorKind(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  return slot ? slot->lastKind : TJobErrorKind::kNone;
}

}  // namespace sheetout

using namespace sheetout;
using platform::THostText;

extern "C" {

SHEETOUT_API int32_t SHEETOUT_CALL XlsJobOpen(void) {
  return Guarded(nullptr, [] { return Tables().Append(std::make_unique<TkpaXLSWorkbook>()); });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsInitWorksheet(int32_t job, const char* sheetName,
                                                    int32_t paperSize, int32_t scale,
                                                    int32_t landscape, int32_t resolution,
                                                    int32_t mode) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  if (!slot) return XLS_NO_WORKBOOK;
  return Guarded(slot, [&] {
    if (resolution < 1)
      return Refused(slot, XLS_INVALID_ARGUMENT,
                     "resolution " + std::to_string(resolution) +
                         " is below 1 micrometre per grid unit");
    const THostText name(sheetName);
    TkpaXLSWorksheet* sheet = slot->Workbook()->AddWorksheet(name.c_str() ? name.c_str() : "");
    auto exporter = std::make_unique<TXlsExporter>(sheet, resolution, mode == XLS_MODE_CELL);
    TXlsExporter* e = exporter.get();
    Tables().StoreExporter(job, std::move(exporter));  // the replaced one is released here
    e->SetupPage(paperSize, scale, landscape);
    return slot->Succeeded();
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsSetOptionString(int32_t job, int32_t option,
                                                      const char* value) {
  const ExporterSlot found = Tables().FindExporter(job);
  return Guarded(found.slot, [&] {
    TXlsExporter* e = found.exporter;
    if (!e) return NoExporter(found.slot);
    const THostText host(value);
    const char* v = host.c_str() ? host.c_str() : "";
    switch (option) {
      case XLS_OPTION_DECIMAL_SEPARATOR: e->SetDecimalSeparator(v); return found.slot->Succeeded();
      case XLS_OPTION_THOUSAND_SEPARATOR: e->SetThousandSeparator(v); return found.slot->Succeeded();
      default:
        return Refused(found.slot, XLS_UNKNOWN_OPTION,
                       "unknown option " + std::to_string(option) +
                           ": 1 sets the decimal separator, 2 the thousand separator");
    }
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsNewPage(int32_t job) {
  const ExporterSlot found = Tables().FindExporter(job);
  return Guarded(found.slot, [&] {
    if (!found.exporter) return NoExporter(found.slot);
    found.exporter->NewPage();
    return found.slot->Succeeded();
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddLineObject(int32_t job, const TXlsLineObject* line) {
  return AddObject(job, line, "line", &TXlsExporter::AddLine);
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddRectangleObject(int32_t job,
                                                         const TXlsRectangleObject* rectangle) {
  return AddObject(job, rectangle, "rectangle", &TXlsExporter::AddRectangle);
}

// A report makes one call per text: the job is looked up once, under one lock.
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddTextObject(int32_t job, const TXlsTextObject* text) {
  const ExporterSlot found = Tables().FindExporter(job);
  return Guarded(found.slot, [&] {
    if (!found.exporter || !text) return AddTo(found, text, "text", &TXlsExporter::AddText);
    const THostText font(text->fontName), format(text->numberFormat), value(text->text);
    // Where every string is the host's own (always so on Linux), the record is read as it is.
    if (font.c_str() == text->fontName && format.c_str() == text->numberFormat &&
        value.c_str() == text->text)
      return AddTo(found, text, "text", &TXlsExporter::AddText);
    TXlsTextObject copy = *text;
    copy.fontName = font.c_str();
    copy.numberFormat = format.c_str();
    copy.text = value.c_str();
    return AddTo(found, &copy, "text", &TXlsExporter::AddText);
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddImageObject(int32_t job, const TXlsImageObject* image) {
  const ExporterSlot found = Tables().FindExporter(job);
  return Guarded(found.slot, [&] {
    if (!found.exporter || !image) return AddTo(found, image, "picture", &TXlsExporter::AddImage);
    const THostText path(image->path);
    TXlsImageObject copy = *image;
    copy.path = path.c_str();
    return AddTo(found, &copy, "picture", &TXlsExporter::AddImage);
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorksheet(int32_t job) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  // Out of the table before the layout, which consumes it: whatever the layout does, the
  // next call for the job finds no exporter.
  const std::unique_ptr<TXlsExporter> e = Tables().TakeExporter(job);
  if (!e || !slot) return NoExporter(slot);
  try {
    const int32_t status = e->FinalizeWorksheet();
    if (status == XLS_PICTURE_FAILED)
      return slot->Failed(status, TJobErrorKind::kPicture, PictureFailure(*e));
    return slot->Succeeded(status);
  } catch (...) {
    const std::string reason = "the layout of worksheet [" + e->Worksheet->Name +
                               "] broke off: " + ReasonOf(std::current_exception());
    if (slot->brokenLayout.empty()) slot->brokenLayout = reason;
    return Refused(slot, XLS_INVALID_ARGUMENT, reason);
  }
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorkbook(int32_t job, const char* fileName) {
  WorkbookSlot* slot = Tables().FindWorkbook(job);
  if (!slot) return XLS_NO_WORKBOOK;
  const THostText name(fileName);
  const std::string path = name.c_str() ? name.c_str() : "";
  if (!slot->brokenLayout.empty())
    return slot->Failed(XLS_WRITE_FAILED, TJobErrorKind::kContent,
                        platform::ShownPath(path) + " not written: " + slot->brokenLayout);
  try {
    slot->Workbook()->SaveToFile(path);
    return slot->Succeeded();
  } catch (const platform::TFileError& e) {
    return slot->Failed(XLS_WRITE_FAILED, TJobErrorKind::kWrite, e.what());
  } catch (const std::bad_alloc&) {
    return slot->Failed(XLS_WRITE_FAILED, TJobErrorKind::kWrite,
                        "cannot write " + platform::ShownPath(path) + ": out of memory");
  } catch (...) {
    // Everything else the writer raises is content the file format cannot hold.
    return slot->Failed(XLS_WRITE_FAILED, TJobErrorKind::kContent,
                        platform::ShownPath(path) + " not written: " +
                            ReasonOf(std::current_exception()));
  }
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsJobClose(int32_t job) {
  return Guarded(nullptr, [&] {
    if (!Tables().FindWorkbook(job)) return XLS_NO_WORKBOOK;
    // The exporter refers to a worksheet of the workbook: release it first.
    Tables().TakeExporter(job);
    Tables().TakeWorkbook(job);
    return XLS_OK;
  });
}

SHEETOUT_API int32_t SHEETOUT_CALL XlsGetLastError(int32_t job, char* buffer, int32_t size) {
  const WorkbookSlot* slot = Tables().FindWorkbook(job);
  if (!slot) return XLS_NO_WORKBOOK;
  if (size < 0 || (size > 0 && !buffer)) return XLS_INVALID_ARGUMENT;
  const std::string& message = slot->lastError;
  if (size > 0) {
    // Cut before a continuation byte, so that the copy ends on a whole character.
    size_t n = std::min(message.size(), static_cast<size_t>(size) - 1);
    while (n > 0 && n < message.size() && (static_cast<unsigned char>(message[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, message.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<int32_t>(std::min<size_t>(message.size(), INT32_MAX));
}

}  // extern "C"
