// The part of one worksheet (xl/worksheets/sheetN.xml): columns, rows with their cells,
// merged areas, page setup, page breaks and the link to its drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/kpaExcel.h"
#include "writer/kpaFormulaTokens.h"
#include "writer/kpaStyleUses.h"
#include "xlsx/zip_writer.h"

namespace sheetout::xlsx {

// The largest row and column index of the package's worksheets.
constexpr int32_t kMaxRow = 1048575;
constexpr int32_t kMaxCol = 16383;

// The limits check, in three parts: each throws, naming the worksheet and the first value
// outside, when a used-area bound, a range, or a row or column record or page break lies
// outside the rows and columns above.
void CheckUsedAreaLimits(const TkpaXLSWorksheet& worksheet);
void CheckRangeLimits(const TkpaXLSWorksheet& worksheet, const TkpaXLSRange& range);
void CheckRecordLimits(const TkpaXLSWorksheet& worksheet);

struct TXlsxSheetContext {
  const TkpaXLSWorksheet& Worksheet;
  std::string PartName;   // "xl/worksheets/sheet1.xml"
  bool Selected;          // the first worksheet
  size_t MergedAreas;     // ranges of more than one cell
  bool HasDrawing;        // the part links its drawing as "rId1"
  // Per EXTERNSHEET position the text before a 3-D reference's cells (see FormulaText).
  const std::vector<std::string>& SheetPrefixes;
  const TkpaStyleUses& Styles;  // with their cell formats
  const TkpaFormulaTokens& Formulas;  // the tokens of every formula range
  int32_t Index;                // the worksheet's position in the workbook
};

// The text ranges must carry their shared string's SSTIndex.
void WriteWorksheetPart(TZipWriter& zip, const TXlsxSheetContext& sheet);

}  // namespace sheetout::xlsx
