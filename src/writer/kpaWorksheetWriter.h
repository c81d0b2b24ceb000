// The substream of one worksheet: settings, page setup, columns, row blocks with their cell
// records, pictures, window and merged areas.
#pragma once

#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/BIFF8_Types.h"
#include "writer/kpaRecord.h"
#include "writer/kpaRowRanges.h"
#include "writer/kpaWriterTables.h"

namespace sheetout {

// Throws, naming the worksheet, when a range, row or column record, used-area bound or page
// break lies outside the rows 0..65535 and columns 0..255 that the records can carry.
void CheckWorksheetLimits(const TkpaXLSWorksheet& worksheet);

class TkpaWorksheetWriter {
 public:
  // globalsStart: the position of the globals' BOF, which the INDEX offsets refer to.
  TkpaWorksheetWriter(platform::TStream& stream, int64_t globalsStart);

  // Appends the whole substream at the stream's position. The ranges must be linked to
  // their writer entries; pictureColors points at the worksheet's first picture entry.
  // rows replaces the worksheet's own row index (a reference in the tests).
  void WriteWorksheet(const TkpaXLSWorksheet& worksheet, const rkpaPictureColors* pictureColors,
                      TkpaRowRangeSource* rows = nullptr);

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
  void AppendRow(const TkpaXLSWorksheet& worksheet, int32_t row, TkpaRowRangeList ranges);
  void AppendRowCells(const TkpaXLSRange& range, int32_t row);
  void WriteDBCell(int64_t firstRowPos);
  void WriteWindow2(const TkpaXLSWorksheet& worksheet);
  void WriteSelection();
  void WriteMergedCells(const TkpaXLSWorksheet& worksheet);

  platform::TStream& stream_;
  int64_t globalsStart_;
  biff::ByteWriter body_;         // the record being packed, reused
  TkpaRecordBuffer rowRecords_;   // the ROW records of the block being packed
  TkpaRecordBuffer cells_;        // the cell records of the block being packed
  std::vector<size_t> rowCellStarts_;  // per row of the block: start of its cells in cells_
};

}  // namespace sheetout
