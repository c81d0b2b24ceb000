// The Office Open XML writer: the same workbook model as the 97-2003 writer, saved as a
// transitional SpreadsheetML package (.xlsx).
#pragma once

#include <string>

#include "model/kpaExcel.h"
#include "xlsx/zip_writer.h"

namespace sheetout {

// Whether a file name asks for the package format: it ends in ".xlsx", in any letter case.
bool IsXlsxFileName(const std::string& fileName);

class TkpaXlsxWriter : public TkpaCustomWriter {
 public:
  // Writes the package into a temporary file and replaces the target only when all of it
  // was written. Throws std::runtime_error with a message on every failure.
  void Save(TkpaXLSWorkbook& workbook, const std::string& fileName) override;
  // Every part of the package, then the zip's central directory.
  void WritePackage(TkpaXLSWorkbook& workbook, xlsx::TZipWriter& zip);
};

}  // namespace sheetout
