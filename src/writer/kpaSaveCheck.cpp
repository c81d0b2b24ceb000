/*
 * Turns an exception thrown by the writer's own code into its message, so both checks report the
 * wording of a real save.
 */
#include "writer/kpaSaveCheck.h"

#include <exception>
#include <new>

#include "platform/stream.h"
#include "writer/kpaWorksheetWriter.h"
#include "writer/kpaWriters.h"

namespace sheetout {
namespace {

template <typename F>
std::string FailureOf(F&& f) {
  // The bad_alloc handler must precede its base class's, or exhausted memory would be returned as
  // a message.
  try {
    f();
  } catch (const std::bad_alloc&) {
    throw;  // not a property of the content
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

std::string CheckWorkbookSave(TkpaXLSWorkbook& workbook) {
  return FailureOf([&] {
    platform::TDiscardStream stream;
    TkpaExcelWriter().WriteWorkbook(workbook, stream);
  });
}

std::string CheckWorksheetSave(const TkpaXLSWorksheet& worksheet) {
  // The callback does nothing: only a throw matters here.
  return FailureOf([&] { CheckWorksheetLimits(worksheet, [](const TkpaXLSRange&) {}); });
}

}  // namespace sheetout
