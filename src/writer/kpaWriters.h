// The workbook writer: a compound document with one "Workbook" stream of BIFF8 records.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "formula/kpaExcelFormula.h"
#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaDrawingGroup.h"
#include "writer/kpaFormulaTokens.h"
#include "writer/kpaPalette.h"
#include "writer/kpaStyleUses.h"
#include "writer/kpaWorksheetWriter.h"
#include "writer/kpaWriterTables.h"

namespace sheetout {

class TkpaExcelWriter : public TkpaCustomWriter {
 public:
  TkpaExcelWriter();
  ~TkpaExcelWriter() override;
  // Writes the workbook into a new compound file; the target is replaced only when all of
  // it was written. Throws std::runtime_error with a message on every failure.
  void Save(TkpaXLSWorkbook& workbook, const std::string& fileName) override;
  // The whole content of the "Workbook" stream: globals, worksheets, sheet directory offsets.
  void WriteWorkbook(TkpaXLSWorkbook& workbook, platform::TStream& stream);
  // One worksheet substream; only during WriteWorkbook, when the per-save tables exist.
  void WriteWorksheet(platform::TStream& stream, const TkpaXLSWorksheet& worksheet);

 private:
  void PrepareRanges();
  void WriteGlobals(platform::TStream& stream);
  void FreeTables();

  int64_t GlobalsStart = 0;
  TkpaXLSWorkbook* Workbook = nullptr;
  TkpaPalette Palette;  // with PaletteChanged and UsedColors
  TkpaStyleUses StyleUses;  // with their cell formats, from the globals to the worksheets
  std::vector<rkpaSheetInfo> SheetInfos;
  std::vector<rkpaPictureColors> PictureColors;
  TkpaDrawingGroup Drawings;  // the blip store and the ids of the worksheets' drawings
  std::vector<std::vector<TkpaMergedArea>> MergedAreas;  // per worksheet, in list order
  TkpaExcelFormulaCompiler Compiler;
  TkpaFormulaTokens Formulas;       // the compiled formula ranges
  std::exception_ptr FormulaError;  // the first formula that failed to compile
};

}  // namespace sheetout
