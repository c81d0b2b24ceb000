#include "writer/kpaWorksheetWriter.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "writer/kpaFormats.h"
#include "writer/kpaGlobals.h"
#include "writer/kpaPictures.h"
#include "writer/kpaRecord.h"

namespace sheetout {

namespace {

constexpr int32_t kRowsPerBlock = 32;
constexpr size_t kRowRecordBytes = sizeof(biff::TRecordHeader) + sizeof(biff::TRowBody);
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

// The blank cells first..last of one row: a BLANK for one cell of format firstXF, else one
// MULBLANK, whose formats putFormats writes, one per cell in column order. A row has 256
// columns at most, so the longest MULBLANK (4 + 2 * 256 + 2 = 518 bytes) fits into one
// record (8224 bytes).
template <class PutFormats>
void AppendBlanks(TkpaRecordBuffer& cells, int32_t row, int32_t first, int32_t last,
                  uint16_t firstXF, PutFormats&& putFormats) {
  if (first == last) {
    cells.Emplace<biff::TBlankBody>(biff::rtBLANK, Low16(row), Low16(first), firstXF);
    return;
  }
  const auto count = static_cast<size_t>(last - first + 1);
  cells.Append(biff::rtMULBLANK, sizeof(biff::TMulBlankHead) + sizeof(biff::TLe16) * (count + 1),
               [&](bytes::TSizedWriter& body) {
                 body.put(biff::TMulBlankHead{Low16(row), Low16(first)});
                 putFormats(body);
                 body.put16(Low16(last));
               });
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

TkpaWorksheetWriter::TkpaWorksheetWriter(platform::TStream& stream, int64_t globalsStart,
                                         const TkpaStyleUses* styles,
                                         const TkpaFormulaTokens* formulas)
    : stream_(stream), globalsStart_(globalsStart), styles_(styles), formulas_(formulas) {}

int32_t TkpaWorksheetWriter::XFIndexOf(const TkpaXLSRange& range) const {
  return sheetStyles_ ? sheetStyles_->XFIndexOf(range) : XFIndexOfPosition(0);
}

void TkpaWorksheetWriter::WriteWorksheet(const TkpaXLSWorksheet& worksheet,
                                         const TkpaSheetDrawing* drawing,
                                         TkpaRowRangeSource* rows,
                                         const std::vector<TkpaMergedArea>* merged) {
  if (styles_) sheetStyles_ = styles_->Sheet(worksheet.GetIndex());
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
    worksheet.ForEachRange([&](const TkpaXLSRange& range) { AddMergedArea(range, areas); });
    WriteMergedCells(areas);
  }
  WriteEOF(stream_);
}

// INDEX: the rows, no DEFCOLWIDTH position, per row block the DBCELL offset from the
// globals' BOF.
void TkpaWorksheetWriter::WriteIndex(const TkpaXLSWorksheet& ws,
                                     const std::vector<uint32_t>& dbCells) {
  const bool hasRows = ws.FirstRow != -1 && ws.LastRow != -1;
  body_.clear();
  body_.put(biff::TIndexHead{
      .firstRow = hasRows ? static_cast<uint32_t>(ws.FirstRow) : 0,
      .lastRowPlus1 = hasRows ? static_cast<uint32_t>(ws.LastRow + 1) : 0});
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
  WriteRecord(stream_, biff::rtGUTS, biff::TGutsBody{});  // no outline levels
  WriteRecord(stream_, biff::rtDEFAULTROWHEIGHT,
              biff::TDefaultRowHeightBody{.height = kDefaultRowHeight});
  if (ws.PageBreakCount() > 0) WriteHorizontalPageBreaks(ws);
  WriteUInt16Record(stream_, biff::rtWSBOOL, kWsBool);
}

// HORIZONTALPAGEBREAKS: each break across every column. The record cannot continue: the
// first kMaxFilePageBreaks breaks.
void TkpaWorksheetWriter::WriteHorizontalPageBreaks(const TkpaXLSWorksheet& ws) {
  const std::span<const int32_t> breaks(ws.PageBreaks().data(),
      std::min<size_t>(ws.PageBreaks().size(), TkpaXLSWorksheet::kMaxFilePageBreaks));
  body_.clear();
  body_.put16(Low16(static_cast<int32_t>(breaks.size())));
  for (int32_t row : breaks)
    body_.put(biff::THorizontalPageBreak{.row = Low16(row), .lastCol = biff::kMaxCol});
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

// SETUP: the print resolutions are left to the printer.
void TkpaWorksheetWriter::WriteSetup(const TkpaXLSPageSetup& setup) {
  uint16_t flags = 0;
  if (setup.PageOrder == 1) flags |= kSetupLeftToRight;
  if (setup.Landscape == 0) flags |= kSetupPortrait;
  if (setup.Monochrome) flags |= kSetupNoColor;
  if (setup.DraftQuality) flags |= kSetupDraft;
  if (setup.PrintNotes) flags |= kSetupNotes;
  if (setup.StartPageNumber != 1) flags |= kSetupUsePageStart;
  WriteRecord(stream_, biff::rtSETUP,
              biff::TSetupBody{.paper = setup.PaperSize,
                               .scale = Low16(setup.ScalePercent),
                               .firstPage = Low16(setup.StartPageNumber),
                               .fitWidth = Low16(setup.FitPagesWide),
                               .fitHeight = Low16(setup.FitPagesTall),
                               .flags = flags,
                               .headerMargin = setup.MarginHeader,
                               .footerMargin = setup.MarginFooter,
                               .copies = Low16(setup.Copies)});
}

// COLINFO per column record in list order, XF 0, hidden for a width of 0.
void TkpaWorksheetWriter::WriteColInfos(const TkpaXLSWorksheet& ws) {
  for (int32_t i = 0; i < ws.ColCount(); ++i) {
    const TkpaXLSCol& col = *ws.Col(i);
    const uint16_t width = ColWidthOf(col);
    WriteRecord(stream_, biff::rtCOLINFO,
                biff::TColInfoBody{.firstCol = Low16(col.Index),
                                   .lastCol = Low16(col.Index),
                                   .width = width,
                                   .flags = width == 0 ? kColHidden : uint16_t{0}});
  }
}

// DIMENSIONS: all zero while any bound is unset.
void TkpaWorksheetWriter::WriteDimensions(const TkpaXLSWorksheet& ws) {
  const bool used = ws.FirstRow != -1 && ws.LastRow != -1 && ws.FirstCol != -1 && ws.LastCol != -1;
  biff::TDimensionsBody body;
  if (used)
    body = {.firstRow = static_cast<uint32_t>(ws.FirstRow),
            .lastRowPlus1 = static_cast<uint32_t>(ws.LastRow + 1),
            .firstCol = Low16(ws.FirstCol),
            .lastColPlus1 = Low16(ws.LastCol + 1)};
  WriteRecord(stream_, biff::rtDIMENSIONS, body);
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
      const TkpaRowPieceList pieces = rows.PiecesOfRow(row);
      AppendRow(ws, row, pieces);
      rowCellStarts_.push_back(cells_.size());
      for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].BorderOnly)
          i = AppendBorderCells(pieces, i, row);
        else
          AppendRowCells(*pieces[i++].Range, row);
      }
    }
    const int64_t firstRowPos = stream_.GetPosition();
    stream_.Write(rowRecords_.data(), rowRecords_.size());
    stream_.Write(cells_.data(), cells_.size());
    dbCells[block++] = StreamOffset32(stream_.GetPosition() - globalsStart_);
    WriteDBCell(firstRowPos);
  }
}

// ROW: the first column and last column + 1 of its cells (0 without); custom height with a
// row record. A row of height 0 is written hidden, with the default height.
void TkpaWorksheetWriter::AppendRow(const TkpaXLSWorksheet& ws, int32_t row,
                                    TkpaRowPieceList pieces) {
  const TkpaXLSRow* record = ws.FindRow(row);
  uint16_t height = record ? RowHeightOf(*record) : kDefaultRowHeight;
  uint16_t flags = record ? kRowCustomHeight : 0;
  if (height == 0) {  // hidden, with the height it would have shown (readers refuse 0)
    height = kDefaultRowHeight;
    flags |= kRowHidden;
  }
  const uint16_t firstCol = pieces.empty() ? uint16_t{0} : Low16(pieces.front().Left);
  const uint16_t lastColPlus1 = pieces.empty() ? uint16_t{0} : Low16(pieces.back().Right + 1);
  // The fields in TRowBody's order: row, firstCol, lastColPlus1, height, reserved, flags.
  rowRecords_.Emplace<biff::TRowBody>(biff::rtROW, Low16(row), firstCol, lastColPlus1, height,
                                      biff::TLe32{}, flags);
}

// The cells of one range on one row: the value cell in the top-left corner, blank cells
// with the range's format over the rest, so that borders and fills cover the merged area.
void TkpaWorksheetWriter::AppendRowCells(const TkpaXLSRange& range, int32_t row) {
  const uint16_t xf = Low16(XFIndexOf(range));
  int32_t col = range.Left;
  const auto cell = [&] { return biff::TCellHead{Low16(row), Low16(col), xf}; };
  if (row == range.Top) {
    switch (range.GetCellKind()) {
      case ckNumber:
        cells_.Emplace<biff::TNumberBody>(biff::rtNUMBER, Low16(row), Low16(col), xf,
                                          range.Number());
        ++col;
        break;
      case ckText:
        if (range.SSTIndex() != -1) {
          cells_.Emplace<biff::TLabelSstBody>(biff::rtLABELSST, Low16(row), Low16(col), xf,
                                              static_cast<uint32_t>(range.SSTIndex()));
          ++col;
        }
        break;
      case ckFormula: {  // cached 0.0, always recalculated
        const std::span<const uint8_t> tokens =
            formulas_ ? formulas_->Of(range) : std::span<const uint8_t>();
        cells_.Append(biff::rtFORMULA, sizeof(biff::TFormulaHead) + tokens.size(),
                      [&](bytes::TSizedWriter& body) {
                        body.put(biff::TFormulaHead{
                            .cell = cell(),
                            .result = 0.0,
                            .flags = 0x0001,
                            .tokenBytes = static_cast<uint16_t>(tokens.size())});
                        body.putBytes(tokens.data(), tokens.size());
                      });
        ++col;
        break;
      }
    }
  }
  if (range.Right >= col)  // the rest of the range: blank cells of its format
    AppendBlanks(cells_, row, col, range.Right, xf, [&](bytes::TSizedWriter& body) {
      body.putRepeated16(xf, static_cast<size_t>(range.Right - col + 1));
    });
}

// Border-only cells from pieces[first] on, with the border-only pieces right after it that
// continue it without a gap: one record for them all, each cell with the format of its
// piece's style. Returns the index of the first piece after them.
size_t TkpaWorksheetWriter::AppendBorderCells(TkpaRowPieceList pieces, size_t first,
                                              int32_t row) {
  size_t end = first + 1;
  while (end < pieces.size() && pieces[end].BorderOnly &&
         pieces[end].Left == pieces[end - 1].Right + 1)
    ++end;
  const TkpaRowPieceList run = pieces.subspan(first, end - first);
  AppendBlanks(cells_, row, run.front().Left, run.back().Right,
               Low16(XFIndexOf(*run.front().Range)), [&](bytes::TSizedWriter& body) {
                 for (const TkpaRowPiece& piece : run)
                   body.putRepeated16(Low16(XFIndexOf(*piece.Range)),
                                      static_cast<size_t>(piece.Right - piece.Left + 1));
               });
  return end;
}

// DBCELL: per row u16: for the first row the distance from the second ROW record to the
// first cell record, for each further row the distance from the previous row's first cell
// record to its own.
void TkpaWorksheetWriter::WriteDBCell(int64_t firstRowPos) {
  const int64_t dbCellPos = stream_.GetPosition();
  // At most one offset per row of a block: the body is filled in place.
  std::array<uint8_t, sizeof(biff::TDBCellHead) + 2 * kRowsPerBlock> body;
  uint8_t* p = biff::Store32(body.data(), static_cast<uint32_t>(dbCellPos - firstRowPos));
  p = biff::Store16(p, static_cast<uint16_t>(kRowRecordBytes * (rowCellStarts_.size() - 1)));
  for (size_t i = 1; i < rowCellStarts_.size(); ++i)
    p = biff::Store16(p, static_cast<uint16_t>(rowCellStarts_[i] - rowCellStarts_[i - 1]));
  WriteRecord(stream_, biff::rtDBCELL, body.data(), static_cast<int32_t>(p - body.data()));
}

// WINDOW2: grid lines, headings, zeros, automatic grid colour, outline symbols, shown;
// selected on the first sheet; scrolled to A1.
void TkpaWorksheetWriter::WriteWindow2(const TkpaXLSWorksheet& ws) {
  WriteRecord(stream_, biff::rtWINDOW2,
              biff::TWindow2Body{
                  .flags = ws.GetIndex() == 0 ? uint16_t{kWindow2Flags | kWindow2Selected}
                                              : kWindow2Flags,
                  .gridColor = 0x0040});
}

// SELECTION: pane 3, active cell A1, reference 0 of 1: rows 0..0, columns 0..0.
void TkpaWorksheetWriter::WriteSelection() {
  WriteRecord(stream_, biff::rtSELECTION, biff::TSelectionBody{.pane = 3, .refCount = 1});
}

// MERGEDCELLS: as many records as the areas need.
void TkpaWorksheetWriter::WriteMergedCells(const std::vector<TkpaMergedArea>& areas) {
  for (size_t first = 0; first < areas.size(); first += biff::kMaxMergedAreas) {
    const size_t count = std::min(areas.size() - first, biff::kMaxMergedAreas);
    mergedCells_.clear();
    mergedCells_.Append(biff::rtMERGEDCELLS,
                        sizeof(biff::TLe16) + sizeof(biff::TMergedArea) * count,
                        [&](bytes::TSizedWriter& body) {
                          body.put16(static_cast<uint16_t>(count));
                          for (size_t i = first; i < first + count; ++i)
                            body.put(biff::TMergedArea{areas[i].Top, areas[i].Bottom,
                                                       areas[i].Left, areas[i].Right});
                        });
    stream_.Write(mergedCells_.data(), mergedCells_.size());
  }
}

}  // namespace sheetout
