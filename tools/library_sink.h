// The second pass over a report: hands each sheet, page and object to the exported
// functions (pages form) or fills the workbook model (cells form), and runs the checks that
// need a sheet's complete settings or its laid-out worksheet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "page_checks.h"
#include "progress.h"
#include "report_reader.h"

namespace sheetout {
class TkpaXLSWorksheet;
}

namespace sheetout::cli {

class LibrarySink final : public ReportSink {
 public:
  // saveName: the file the workbook is for, whose format's limits the sheets are checked
  // against (see IsXlsxFileName).
  LibrarySink(int32_t job, std::filesystem::path baseDir, std::string saveName, Diagnostics& diag,
              Progress* progress);
  ~LibrarySink() override;

  // "PATH: the picture "x.png" could not be loaded: REASON", one per picture.
  const std::vector<std::string>& pictureFailures() const { return pictureFailures_; }

  void BeginSheet(size_t index, const SheetHeader& header) override;
  void BeginPage() override;
  void AddObject(const PageObject& object, const ItemPath& path) override;
  void AddCell(const CellItem& cell, const ItemPath& path) override;
  void EndSheet(const SheetHeader& header) override;
  void Tick() override;

 private:
  struct Image {
    std::string file;   // as opened
    std::string given;  // as written in the report
    std::string path;   // JSON path of the object
  };

  void NamePictureFailures();
  void GrowRowsForFonts();

  int32_t job_;
  std::filesystem::path baseDir_;
  std::string saveName_;
  Diagnostics& diag_;
  Progress* progress_;
  const SheetHeader* header_ = nullptr;
  std::string sheetPath_;
  TkpaXLSWorksheet* sheet_ = nullptr;
  std::unique_ptr<PageChecks> checks_;
  std::vector<Image> images_;
  std::vector<std::string> pictureFailures_;
};

}  // namespace sheetout::cli
