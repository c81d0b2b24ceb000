// The page exporter of one worksheet: collects the pages' objects and lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheetout.h"

namespace sheetout {

class TkpaXLSWorksheet;

class TXlsExporter {
 public:
  TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t resolution, bool cellMode);
  ~TXlsExporter();
  TXlsExporter(const TXlsExporter&) = delete;
  TXlsExporter& operator=(const TXlsExporter&) = delete;

  void NewPage();
  int32_t AddLine(const TXlsLineObject* line);            // 0 or -4 (sloping line)
  int32_t AddRectangle(const TXlsRectangleObject* rect);  // 0
  int32_t AddText(const TXlsTextObject* text);            // 0, or -7 for a cell-mode cell
  int32_t AddImage(const TXlsImageObject* image);         // outside the file format
  void SetupPage(int32_t paperSize, int32_t scale, int32_t landscape);
  void SetDecimalSeparator(std::string_view value) { DecimalSeparator.assign(value); }
  void SetThousandSeparator(std::string_view value) { ThousandSeparator.assign(value); }
  int32_t FinalizeWorksheet();  // 0 or -5 (a picture failed to load)

  TkpaXLSWorksheet* Worksheet;
  bool CellMode;
  std::string DecimalSeparator = ",";
  std::string ThousandSeparator = ".";
};

}  // namespace sheetout
