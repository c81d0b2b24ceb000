// The workbook writer: a compound document with one "Workbook" stream of BIFF8 records.
#pragma once

#include <string>

#include "model/kpaExcel.h"

namespace sheetout {

class TkpaExcelWriter : public TkpaCustomWriter {
 public:
  TkpaExcelWriter();
  ~TkpaExcelWriter() override;
  // Throws std::runtime_error with a message on every failure.
  void Save(TkpaXLSWorkbook& workbook, const std::string& fileName) override;
};

}  // namespace sheetout
