#include "writer/kpaWorksheetWriter.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "writer/kpaGlobals.h"
#include "writer/kpaPictures.h"
#include "writer/kpaRecord.h"

namespace sheetout {

namespace {

constexpr int32_t kRowsPerBlock = 32;
constexpr size_t kRowRecordBytes = 4 + 16;
constexpr size_t kMaxAreasPerMergedCells = 1024;
constexpr uint16_t kDefaultRowHeight = 0x00FF;  // twips
constexpr uint16_t kRowCustomHeight = 0x0040;
constexpr uint16_t kRowHidden = 0x0020;
constexpr uint16_t kColHidden = 0x0001;
constexpr uint16_t kWsBool = 0x04C1;  // automatic breaks shown, outline summaries, no fit-to-page
constexpr uint16_t kWindow2Flags = 0x04B6;
constexpr uint16_t kWindow2Selected = 0x0200;
constexpr uint16_t kDefColWidth = 8;

// SETUP option flags.
constexpr uint16_t kSetupLeftToRight = 0x0001;
constexpr uint16_t kSetupPortrait = 0x0002;
constexpr uint16_t kSetupNoColor = 0x0008;
constexpr uint16_t kSetupDraft = 0x0010;
constexpr uint16_t kSetupNotes = 0x0020;
constexpr uint16_t kSetupUsePageStart = 0x0080;

// DELTA: the double 0.001, as a complete record.
constexpr const char* kDeltaTemplate = "10 00 08 00 fc a9 f1 d2 4d 62 50 3f";

[[noreturn]] void Outside(const TkpaXLSWorksheet& worksheet, const char* what, int32_t value,
                          int32_t limit) {
  throw std::runtime_error("Worksheet [" + worksheet.Name + "] does not fit the file format: " +
                           what + " " + std::to_string(value) + " is outside 0.." +
                           std::to_string(limit));
}

void CheckRow(const TkpaXLSWorksheet& ws, int32_t row) {
  if (row < 0 || row > biff::kMaxRow) Outside(ws, "row", row, biff::kMaxRow);
}
void CheckCol(const TkpaXLSWorksheet& ws, int32_t col) {
  if (col < 0 || col > biff::kMaxCol) Outside(ws, "column", col, biff::kMaxCol);
}

uint16_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

// Sizes as the file holds them: 0 to 409.5 points, 0 to 255 characters.
uint16_t RowHeightOf(const TkpaXLSRow& row) {
  return static_cast<uint16_t>(std::clamp(row.Height, 0, TkpaXLSRow::kMaxHeight));
}
uint16_t ColWidthOf(const TkpaXLSCol& col) {
  return static_cast<uint16_t>(std::clamp(col.Width, 0, TkpaXLSCol::kMaxWidth));
}

}  // namespace

void CheckUsedAreaLimits(const TkpaXLSWorksheet& ws) {
  if (ws.FirstRow != -1 || ws.LastRow != -1) {
    CheckRow(ws, ws.FirstRow);
    CheckRow(ws, ws.LastRow);
  }
  if (ws.FirstCol != -1 || ws.LastCol != -1) {
    CheckCol(ws, ws.FirstCol);
    CheckCol(ws, ws.LastCol);
  }
}

// Names the first bound outside, in the order left, right, top, bottom.
void RangeOutsideLimits(const TkpaXLSWorksheet& ws, const TkpaXLSRange& r) {
  CheckCol(ws, r.Left);
  CheckCol(ws, r.Right);
  CheckRow(ws, r.Top);
  CheckRow(ws, r.Bottom);
  throw std::logic_error("range within the limits reported outside");
}

void CheckRecordLimits(const TkpaXLSWorksheet& ws) {
  for (int32_t i = 0; i < ws.ColCount(); ++i) CheckCol(ws, ws.Col(i)->Index);
  for (int32_t i = 0; i < ws.RowCount(); ++i) CheckRow(ws, ws.Row(i)->Index);
  for (int32_t row : ws.PageBreaks()) CheckRow(ws, row);
}

void AddMergedArea(const TkpaXLSRange& r, std::vector<TkpaMergedArea>& areas) {
  if (r.Left == r.Right && r.Top == r.Bottom) return;
  areas.push_back({Low16(r.Top), Low16(r.Bottom), Low16(r.Left), Low16(r.Right)});
}

TkpaWorksheetWriter::TkpaWorksheetWriter(platform::TStream& stream, int64_t globalsStart)
    : stream_(stream), globalsStart_(globalsStart) {}

void TkpaWorksheetWriter::WriteWorksheet(const TkpaXLSWorksheet& worksheet,
                                         const TkpaSheetDrawing* drawing,
                                         TkpaRowRangeSource* rows,
                                         const std::vector<TkpaMergedArea>* merged) {
  const bool hasRows = worksheet.FirstRow != -1 && worksheet.LastRow != -1;
  const size_t blocks =
      hasRows ? static_cast<size_t>((worksheet.LastRow - worksheet.FirstRow) / kRowsPerBlock + 1)
              : 0;
  std::vector<uint32_t> dbCells(blocks, 0);

  WriteBOF(stream_, biff::kBOFWorksheet);
  const int64_t indexPos = stream_.GetPosition();
  WriteIndex(worksheet, dbCells);  // again with the DBCELL positions after the rows
  WriteSettings(worksheet);
  WritePageSetup(worksheet);
  WriteUInt16Record(stream_, biff::rtDEFCOLWIDTH, kDefColWidth);
  WriteColInfos(worksheet);
  WriteDimensions(worksheet);
  if (hasRows) {
    TkpaWorksheetRowRanges index(worksheet);
    WriteRowBlocks(worksheet, rows ? *rows : index, dbCells);
    const int64_t end = stream_.GetPosition();
    stream_.SetPosition(indexPos);
    WriteIndex(worksheet, dbCells);
    stream_.SetPosition(end);
  }
  WritePictures(stream_, worksheet, drawing);
  WriteWindow2(worksheet);
  WriteSelection();
  if (merged) {
    WriteMergedCells(*merged);
  } else {
    std::vector<TkpaMergedArea> areas;
    for (int32_t i = 0, n = worksheet.RangeCount(); i < n; ++i)
      AddMergedArea(*worksheet.Range(i), areas);
    WriteMergedCells(areas);
  }
  WriteEOF(stream_);
}

// INDEX, 16 + 4n bytes: 0 u32; first row u32; last row + 1 u32; 0 u32 (no DEFCOLWIDTH
// position); per row block the DBCELL offset from the globals' BOF.
void TkpaWorksheetWriter::WriteIndex(const TkpaXLSWorksheet& ws,
                                     const std::vector<uint32_t>& dbCells) {
  const bool hasRows = ws.FirstRow != -1 && ws.LastRow != -1;
  body_.clear();
  body_.put32(0);
  body_.put32(hasRows ? static_cast<uint32_t>(ws.FirstRow) : 0);
  body_.put32(hasRows ? static_cast<uint32_t>(ws.LastRow + 1) : 0);
  body_.put32(0);
  for (uint32_t pos : dbCells) body_.put32(pos);
  WriteRecord(stream_, biff::rtINDEX, body_);
}

// Calculation settings, print options, GUTS, DEFAULTROWHEIGHT, page breaks and WSBOOL.
void TkpaWorksheetWriter::WriteSettings(const TkpaXLSWorksheet& ws) {
  const TkpaXLSPageSetup& setup = ws.PageSetup;
  WriteUInt16Record(stream_, biff::rtCALCMODE, 1);  // automatic
  WriteUInt16Record(stream_, biff::rtCALCCOUNT, 100);
  WriteUInt16Record(stream_, biff::rtREFMODE, 1);  // A1 references
  WriteUInt16Record(stream_, biff::rtITERATION, 0);
  WriteHexRecord(stream_, kDeltaTemplate);
  WriteUInt16Record(stream_, biff::rtSAVERECALC, 1);
  WriteUInt16Record(stream_, biff::rtPRINTHEADERS, setup.PrintHeadings ? 1 : 0);
  WriteUInt16Record(stream_, biff::rtPRINTGRIDLINES, setup.PrintGridlines ? 1 : 0);
  WriteUInt16Record(stream_, biff::rtGRIDSET, 1);
  // GUTS, 8 bytes: no outline levels.
  body_.clear();
  body_.put32(0);
  body_.put32(0);
  WriteRecord(stream_, biff::rtGUTS, body_);
  // DEFAULTROWHEIGHT, 4 bytes: flags u16 0, height u16 in twips.
  body_.clear();
  body_.put16(0);
  body_.put16(kDefaultRowHeight);
  WriteRecord(stream_, biff::rtDEFAULTROWHEIGHT, body_);
  if (ws.PageBreakCount() > 0) WriteHorizontalPageBreaks(ws);
  WriteUInt16Record(stream_, biff::rtWSBOOL, kWsBool);
}

// HORIZONTALPAGEBREAKS, 2 + 6k bytes: count u16, then per break row u16, first column 0,
// last column 255. The record cannot continue: the first kMaxFilePageBreaks breaks.
void TkpaWorksheetWriter::WriteHorizontalPageBreaks(const TkpaXLSWorksheet& ws) {
  const std::span<const int32_t> breaks(ws.PageBreaks().data(),
      std::min<size_t>(ws.PageBreaks().size(), TkpaXLSWorksheet::kMaxFilePageBreaks));
  body_.clear();
  body_.put16(Low16(static_cast<int32_t>(breaks.size())));
  for (int32_t row : breaks) {
    body_.put16(Low16(row));
    body_.put16(0);
    body_.put16(0x00FF);
  }
  WriteRecord(stream_, biff::rtHORIZONTALPAGEBREAKS, body_);
}

void TkpaWorksheetWriter::WritePageSetup(const TkpaXLSWorksheet& ws) {
  const TkpaXLSPageSetup& setup = ws.PageSetup;
  WriteHeaderFooter(biff::rtHEADER, setup.HeaderLeft, setup.HeaderCenter, setup.HeaderRight, ws);
  WriteHeaderFooter(biff::rtFOOTER, setup.FooterLeft, setup.FooterCenter, setup.FooterRight, ws);
  WriteUInt16Record(stream_, biff::rtHCENTER, setup.CenterHorz ? 1 : 0);
  WriteUInt16Record(stream_, biff::rtVCENTER, setup.CenterVert ? 1 : 0);
  // The margins as they stand; the file reads them as inches.
  const std::pair<uint16_t, double> margins[] = {{biff::rtLEFTMARGIN, setup.MarginLeft},
                                                 {biff::rtRIGHTMARGIN, setup.MarginRight},
                                                 {biff::rtTOPMARGIN, setup.MarginTop},
                                                 {biff::rtBOTTOMMARGIN, setup.MarginBottom}};
  for (const auto& [type, value] : margins) {
    body_.clear();
    body_.putDouble(value);
    WriteRecord(stream_, type, body_);
  }
  WriteSetup(setup);
}

// HEADER / FOOTER: empty, or a long string of "&L" left, "&C" centre, "&R" right, each part
// only when it is not empty.
void TkpaWorksheetWriter::WriteHeaderFooter(uint16_t type, const std::string& left,
                                            const std::string& center, const std::string& right,
                                            const TkpaXLSWorksheet& ws) {
  std::string text;
  if (!left.empty()) text += "&L" + left;
  if (!center.empty()) text += "&C" + center;
  if (!right.empty()) text += "&R" + right;
  body_.clear();
  if (!text.empty()) {
    const std::u16string units = platform::ToUtf16(text);
    // The text cannot go on in a CONTINUE record: readers take it from this record alone.
    constexpr size_t kMaxUnits = (biff::kMaxRecordData - 3) / 2;
    if (units.size() > kMaxUnits)
      throw std::runtime_error(std::string(type == biff::rtHEADER ? "Header" : "Footer") +
                               " of worksheet [" + ws.Name + "] has more than " +
                               std::to_string(kMaxUnits) + " characters");
    body_.putLongString(units);
  }
  WriteRecord(stream_, type, body_);
}

// SETUP, 34 bytes: paper u16, scale u16, first page u16, fit wide u16, fit tall u16, flags
// u16, print resolutions 2 x u16 0, header margin double, footer margin double, copies u16.
void TkpaWorksheetWriter::WriteSetup(const TkpaXLSPageSetup& setup) {
  uint16_t flags = 0;
  if (setup.PageOrder == 1) flags |= kSetupLeftToRight;
  if (setup.Landscape == 0) flags |= kSetupPortrait;
  if (setup.Monochrome) flags |= kSetupNoColor;
  if (setup.DraftQuality) flags |= kSetupDraft;
  if (setup.PrintNotes) flags |= kSetupNotes;
  if (setup.StartPageNumber != 1) flags |= kSetupUsePageStart;
  body_.clear();
  body_.put16(setup.PaperSize);
  body_.put16(Low16(setup.ScalePercent));
  body_.put16(Low16(setup.StartPageNumber));
  body_.put16(Low16(setup.FitPagesWide));
  body_.put16(Low16(setup.FitPagesTall));
  body_.put16(flags);
  body_.put16(0);
  body_.put16(0);
  body_.putDouble(setup.MarginHeader);
  body_.putDouble(setup.MarginFooter);
  body_.put16(Low16(setup.Copies));
  WriteRecord(stream_, biff::rtSETUP, body_);
}

// COLINFO, 11 bytes, per column record in list order: first and last column u16, width u16,
// XF index u16 0, flags u16 (0x0001 hidden, for a width of 0), one byte 0.
void TkpaWorksheetWriter::WriteColInfos(const TkpaXLSWorksheet& ws) {
  for (int32_t i = 0; i < ws.ColCount(); ++i) {
    const TkpaXLSCol& col = *ws.Col(i);
    const uint16_t width = ColWidthOf(col);
    body_.clear();
    body_.put16(Low16(col.Index));
    body_.put16(Low16(col.Index));
    body_.put16(width);
    body_.put16(0);
    body_.put16(width == 0 ? kColHidden : 0);
    body_.put8(0);
    WriteRecord(stream_, biff::rtCOLINFO, body_);
  }
}

// DIMENSIONS, 14 bytes: first row u32, last row + 1 u32, first column u16, last column + 1
// u16, 0 u16; all zero while any bound is unset.
void TkpaWorksheetWriter::WriteDimensions(const TkpaXLSWorksheet& ws) {
  const bool used = ws.FirstRow != -1 && ws.LastRow != -1 && ws.FirstCol != -1 && ws.LastCol != -1;
  body_.clear();
  body_.put32(used ? static_cast<uint32_t>(ws.FirstRow) : 0);
  body_.put32(used ? static_cast<uint32_t>(ws.LastRow + 1) : 0);
  body_.put16(used ? Low16(ws.FirstCol) : 0);
  body_.put16(used ? Low16(ws.LastCol + 1) : 0);
  body_.put16(0);
  WriteRecord(stream_, biff::rtDIMENSIONS, body_);
}

// Blocks of up to 32 rows: all ROW records, then the cell records of the block, then DBCELL.
// Each block is packed in memory and written in two pieces.
void TkpaWorksheetWriter::WriteRowBlocks(const TkpaXLSWorksheet& ws, TkpaRowRangeSource& rows,
                                         std::vector<uint32_t>& dbCells) {
  size_t block = 0;
  for (int64_t first = ws.FirstRow; first <= ws.LastRow; first += kRowsPerBlock) {
    const int64_t last = std::min<int64_t>(ws.LastRow, first + kRowsPerBlock - 1);
    rowRecords_.clear();
    cells_.clear();
    rowCellStarts_.clear();
    for (int64_t r = first; r <= last; ++r) {
      const auto row = static_cast<int32_t>(r);
      const TkpaRowRangeList ranges = rows.RangesOfRow(row);
      AppendRow(ws, row, ranges);
      rowCellStarts_.push_back(cells_.size());
      for (const auto& [left, range] : ranges) AppendRowCells(*range, row);
    }
    const int64_t firstRowPos = stream_.GetPosition();
    stream_.Write(rowRecords_.data(), rowRecords_.size());
    stream_.Write(cells_.data(), cells_.size());
    dbCells[block++] = StreamOffset32(stream_.GetPosition() - globalsStart_);
    WriteDBCell(firstRowPos);
  }
}

// ROW, 16 bytes: row u16; first column u16 and last column + 1 u16 of its ranges (0 without);
// height u16; 0 u16; 0 u16; flags u16 (0x0040 with a row record, 0x0020 hidden); 0 u16. A row
// of height 0 is written hidden, with the default height.
void TkpaWorksheetWriter::AppendRow(const TkpaXLSWorksheet& ws, int32_t row,
                                    TkpaRowRangeList ranges) {
  const TkpaXLSRow* record = ws.FindRow(row);
  uint16_t height = record ? RowHeightOf(*record) : kDefaultRowHeight;
  uint16_t flags = record ? kRowCustomHeight : 0;
  if (height == 0) {  // hidden, with the height it would have shown (readers refuse 0)
    height = kDefaultRowHeight;
    flags |= kRowHidden;
  }
  uint8_t* p = rowRecords_.Append(biff::rtROW, kRowRecordBytes - 4);
  p = biff::Store16(p, Low16(row));
  p = biff::Store16(p, ranges.empty() ? 0 : Low16(ranges.front().first));
  p = biff::Store16(p, ranges.empty() ? 0 : Low16(ranges.back().second->Right + 1));
  p = biff::Store16(p, height);
  p = biff::Store32(p, 0);
  p = biff::Store16(p, flags);
  biff::Store16(p, 0);
}

namespace {
// The row, column and XF index that every cell record starts with.
uint8_t* StoreCell(uint8_t* p, int32_t row, int32_t col, uint16_t xf) {
  p = biff::Store16(p, Low16(row));
  p = biff::Store16(p, Low16(col));
  return biff::Store16(p, xf);
}
}  // namespace

// The cells of one range on one row: the value cell in the top-left corner, blank cells
// with the range's format over the rest, so that borders and fills cover the merged area.
void TkpaWorksheetWriter::AppendRowCells(const TkpaXLSRange& range, int32_t row) {
  const rkpaRangeInfo& info = *range.WriterEntry;
  const uint16_t xf = Low16(info.XFIndex);
  int32_t col = range.Left;
  if (row == range.Top) {
    switch (range.GetCellKind()) {
      case ckNumber: {  // NUMBER, 14 bytes: row, column, XF, the double
        uint8_t* p = StoreCell(cells_.Append(biff::rtNUMBER, 14), row, col, xf);
        biff::StoreDouble(p, range.Number());
        ++col;
        break;
      }
      case ckText:  // LABELSST, 10 bytes: row, column, XF, string index u32
        if (range.SSTIndex() != -1) {
          uint8_t* p = StoreCell(cells_.Append(biff::rtLABELSST, 10), row, col, xf);
          biff::Store32(p, static_cast<uint32_t>(range.SSTIndex()));
          ++col;
        }
        break;
      case ckFormula: {  // FORMULA, 22 + t bytes: row, column, XF, cached 0.0, flags 0x0001
                         // (always recalculate), 0 u32, token length u16, tokens
        const size_t tokens = info.TokensSize > 0 ? static_cast<size_t>(info.TokensSize) : 0;
        uint8_t* p = StoreCell(cells_.Append(biff::rtFORMULA, 22 + tokens), row, col, xf);
        p = biff::StoreDouble(p, 0.0);
        p = biff::Store16(p, 0x0001);
        p = biff::Store32(p, 0);
        p = biff::Store16(p, Low16(info.TokensSize));
        if (tokens > 0) std::memcpy(p, info.Tokens.get(), tokens);
        ++col;
        break;
      }
    }
  }
  if (range.Right > col) {
    // MULBLANK, 6 + 2m bytes: row, first column, m XF indexes, last column.
    const auto count = static_cast<size_t>(range.Right - col + 1);
    uint8_t* p = cells_.Append(biff::rtMULBLANK, 6 + 2 * count);
    p = biff::Store16(p, Low16(row));
    p = biff::Store16(p, Low16(col));
    for (size_t c = 0; c < count; ++c) p = biff::Store16(p, xf);
    biff::Store16(p, Low16(range.Right));
  } else if (range.Right == col) {
    // BLANK, 6 bytes: row, column, XF.
    StoreCell(cells_.Append(biff::rtBLANK, 6), row, col, xf);
  }
}

// DBCELL, 4 + 2r bytes: distance back to the block's first ROW u32, then per row u16: for the
// first row the distance from the second ROW record to the first cell record, for each
// further row the distance from the previous row's first cell record to its own.
void TkpaWorksheetWriter::WriteDBCell(int64_t firstRowPos) {
  const int64_t dbCellPos = stream_.GetPosition();
  body_.clear();
  body_.put32(static_cast<uint32_t>(dbCellPos - firstRowPos));
  body_.put16(static_cast<uint16_t>(kRowRecordBytes * (rowCellStarts_.size() - 1)));
  for (size_t i = 1; i < rowCellStarts_.size(); ++i)
    body_.put16(static_cast<uint16_t>(rowCellStarts_[i] - rowCellStarts_[i - 1]));
  WriteRecord(stream_, biff::rtDBCELL, body_);
}

// WINDOW2, 18 bytes: flags u16 (grid lines, headings, zeros, automatic grid colour, outline
// symbols, shown; selected on the first sheet), top row 0, left column 0, grid colour 0x40,
// 0 u16 x 3, 0 u32.
void TkpaWorksheetWriter::WriteWindow2(const TkpaXLSWorksheet& ws) {
  body_.clear();
  body_.put16(ws.GetIndex() == 0 ? kWindow2Flags | kWindow2Selected : kWindow2Flags);
  body_.put16(0);
  body_.put16(0);
  body_.put16(0x0040);
  body_.put16(0);
  body_.put16(0);
  body_.put16(0);
  body_.put32(0);
  WriteRecord(stream_, biff::rtWINDOW2, body_);
}

// SELECTION, 15 bytes: pane 3, active cell A1, reference 0 of 1: rows 0..0, columns 0..0.
void TkpaWorksheetWriter::WriteSelection() {
  body_.clear();
  body_.put8(3);
  body_.put16(0);
  body_.put16(0);
  body_.put16(0);
  body_.put16(1);
  body_.put16(0);
  body_.put16(0);
  body_.put8(0);
  body_.put8(0);
  WriteRecord(stream_, biff::rtSELECTION, body_);
}

// MERGEDCELLS, 2 + 8q bytes, q <= 1024: count u16, per area top, bottom, left, right u16.
void TkpaWorksheetWriter::WriteMergedCells(const std::vector<TkpaMergedArea>& areas) {
  for (size_t first = 0; first < areas.size(); first += kMaxAreasPerMergedCells) {
    const size_t count = std::min(areas.size() - first, kMaxAreasPerMergedCells);
    mergedCells_.clear();
    uint8_t* p = biff::Store16(mergedCells_.Append(biff::rtMERGEDCELLS, 2 + 8 * count),
                         static_cast<uint16_t>(count));
    for (size_t i = first; i < first + count; ++i) {
      p = biff::Store16(p, areas[i].Top);
      p = biff::Store16(p, areas[i].Bottom);
      p = biff::Store16(p, areas[i].Left);
      p = biff::Store16(p, areas[i].Right);
    }
    stream_.Write(mergedCells_.data(), mergedCells_.size());
  }
}

}  // namespace sheetout
