// The substream of one worksheet: settings, page setup, columns, row blocks with their cell
// records, pictures, window and merged areas.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/BIFF8_Types.h"
#include "writer/kpaDrawingGroup.h"
#include "writer/kpaFormulaTokens.h"
#include "writer/kpaRecord.h"
#include "writer/kpaRowRanges.h"
#include "writer/kpaStyleUses.h"

namespace sheetout {

// The parts of the limits check below, in the order in which it makes them.
void CheckUsedAreaLimits(const TkpaXLSWorksheet& worksheet);
[[noreturn]] void RangeOutsideLimits(const TkpaXLSWorksheet& worksheet, const TkpaXLSRange& range);
inline void CheckRangeLimits(const TkpaXLSWorksheet& worksheet, const TkpaXLSRange& range) {
  const auto outside = [](int32_t v, int32_t limit) {
    return static_cast<uint32_t>(v) > static_cast<uint32_t>(limit);
  };
  if (outside(range.Left, biff::kMaxCol) || outside(range.Right, biff::kMaxCol) ||
      outside(range.Top, biff::kMaxRow) || outside(range.Bottom, biff::kMaxRow))
    RangeOutsideLimits(worksheet, range);
}
void CheckRecordLimits(const TkpaXLSWorksheet& worksheet);  // columns, rows, page breaks

// Throws, naming the worksheet, when a used-area bound, range, row or column record or page
// break lies outside the rows 0..65535 and columns 0..255 that the records can carry; the
// first one outside is named. onRange sees every range of the writers' list in order right
// after its check (the ranges that carry the border styles with them),
// so that other work in list order shares the walk.
template <class OnRange>
void CheckWorksheetLimits(const TkpaXLSWorksheet& worksheet, OnRange&& onRange) {
  CheckUsedAreaLimits(worksheet);
  worksheet.ForEachWriterRange([&](const TkpaXLSRange& range) {
    CheckRangeLimits(worksheet, range);
    onRange(range);
  });
  CheckRecordLimits(worksheet);
}

// A range of more than one cell, as MERGEDCELLS holds it.
struct TkpaMergedArea {
  uint16_t Top, Bottom, Left, Right;
};
// Adds the range to the worksheet's merged areas when it covers more than one cell; its
// bounds must have passed the limits check.
void AddMergedArea(const TkpaXLSRange& range, std::vector<TkpaMergedArea>& areas);

class TkpaWorksheetWriter {
 public:
  // globalsStart: the position of the globals' BOF, which the INDEX offsets refer to.
  // styles: the cell formats of the style uses; without them every cell takes the default
  // cell format (XF 15). formulas: the compiled formulas; a formula range without tokens
  // there (or without the table) gets a FORMULA record without tokens.
  TkpaWorksheetWriter(platform::TStream& stream, int64_t globalsStart,
                      const TkpaStyleUses* styles = nullptr,
                      const TkpaFormulaTokens* formulas = nullptr);

  // Appends the whole substream at the stream's position. The text ranges carry their
  // shared string's SSTIndex; drawing holds the ids of the worksheet's pictures (none when null).
  // rows replaces the worksheet's own row index (a reference in the tests); merged, the
  // merged areas in list order, is gathered from the ranges when not given.
  void WriteWorksheet(const TkpaXLSWorksheet& worksheet, const TkpaSheetDrawing* drawing,
                      TkpaRowRangeSource* rows = nullptr,
                      const std::vector<TkpaMergedArea>* merged = nullptr);

 private:
  void WriteIndex(const TkpaXLSWorksheet& worksheet, const std::vector<uint32_t>& dbCells);
  void WriteSettings(const TkpaXLSWorksheet& worksheet);
  void WriteHorizontalPageBreaks(const TkpaXLSWorksheet& worksheet);
  void WritePageSetup(const TkpaXLSWorksheet& worksheet);
  void WriteHeaderFooter(uint16_t type, const std::string& left, const std::string& center,
                         const std::string& right, const TkpaXLSWorksheet& worksheet);
  void WriteSetup(const TkpaXLSPageSetup& setup);
  void WriteColInfos(const TkpaXLSWorksheet& worksheet);
  void WriteDimensions(const TkpaXLSWorksheet& worksheet);
  void WriteRowBlocks(const TkpaXLSWorksheet& worksheet, TkpaRowRangeSource& rows,
                      std::vector<uint32_t>& dbCells);
  void AppendRow(const TkpaXLSWorksheet& worksheet, int32_t row, TkpaRowPieceList pieces);
  void AppendRowCells(const TkpaXLSRange& range, int32_t row);
  size_t AppendBorderCells(TkpaRowPieceList pieces, size_t first, int32_t row);
  void WriteDBCell(int64_t firstRowPos);
  void WriteWindow2(const TkpaXLSWorksheet& worksheet);
  void WriteSelection();
  void WriteMergedCells(const std::vector<TkpaMergedArea>& areas);

  int32_t XFIndexOf(const TkpaXLSRange& range) const;

  platform::TStream& stream_;
  int64_t globalsStart_;
  const TkpaStyleUses* styles_;
  const TkpaFormulaTokens* formulas_;
  std::optional<TkpaStyleUses::TSheet> sheetStyles_;  // of the worksheet being written
  biff::ByteWriter body_;         // the record being packed, reused
  TkpaRecordBuffer rowRecords_;   // the ROW records of the block being packed
  TkpaRecordBuffer cells_;        // the cell records of the block being packed
  TkpaRecordBuffer mergedCells_;  // one MERGEDCELLS record
  std::vector<size_t> rowCellStarts_;  // per row of the block: start of its cells in cells_
};

}  // namespace sheetout
