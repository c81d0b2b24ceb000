#include "writer/kpaSaveCheck.h"

#include <exception>
#include <new>

#include "platform/stream.h"
#include "writer/kpaWorksheetWriter.h"
#include "writer/kpaWriters.h"

namespace sheetout {
namespace {

// Counts positions as a file would, keeps nothing.
class TDiscardStream final : public platform::TStream {
 public:
  void Write(const void*, size_t size) override {
    pos_ += static_cast<int64_t>(size);
    if (pos_ > end_) end_ = pos_;
  }
  int64_t GetPosition() const override { return pos_; }
  void SetPosition(int64_t position) override { pos_ = position; }

 private:
  int64_t pos_ = 0, end_ = 0;
};

template <typename F>
std::string FailureOf(F&& f) {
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
    TDiscardStream stream;
    TkpaExcelWriter().WriteWorkbook(workbook, stream);
  });
}

std::string CheckWorksheetSave(const TkpaXLSWorksheet& worksheet) {
  return FailureOf([&] { CheckWorksheetLimits(worksheet, [](const TkpaXLSRange&) {}); });
}

}  // namespace sheetout
