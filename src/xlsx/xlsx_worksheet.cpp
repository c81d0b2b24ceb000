#include "xlsx/xlsx_worksheet.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "xlsx/xlsx_formula.h"
#include "xlsx/xml_out.h"

namespace sheetout::xlsx {
namespace {

// Builds the message of a failed check, such as "Worksheet [Data] does not fit the file format:
// row 1048576 is outside 0..1048575".
[[noreturn]] void Outside(const TkpaXLSWorksheet& ws, const char* what, int32_t value,
                          int32_t limit) {
  throw std::runtime_error("Worksheet [" + ws.Name + "] does not fit the file format: " + what +
                           " " + std::to_string(value) + " is outside 0.." + std::to_string(limit));
}
void CheckRow(const TkpaXLSWorksheet& ws, int32_t row) {
  if (row < 0 || row > kMaxRow) Outside(ws, "row", row, kMaxRow);
}
void CheckCol(const TkpaXLSWorksheet& ws, int32_t col) {
  if (col < 0 || col > kMaxCol) Outside(ws, "column", col, kMaxCol);
}

// -1 stands for an unset bound, and one unset bound is enough to leave the worksheet without rows.
// CheckUsedAreaLimits rejects a half-set pair, so after that check both are set or neither is.
bool HasRows(const TkpaXLSWorksheet& ws) { return ws.FirstRow != -1 && ws.LastRow != -1; }

// Sizes as spreadsheet programs hold them, in both formats: 0 to 409.5 points, 0 to 255
// characters.
int32_t RowHeightOf(const TkpaXLSRow& row) { return std::clamp(row.Height, 0, TkpaXLSRow::kMaxHeight); }
int32_t ColWidthOf(const TkpaXLSCol& col) { return std::clamp(col.Width, 0, TkpaXLSCol::kMaxWidth); }
constexpr int32_t kDefaultRowHeight = 255;  // twips

class TSheetWriter {
 public:
  TSheetWriter(TZipWriter& zip, const TXlsxSheetContext& sheet)
      : out_(zip, sheet.PartName),
        sheet_(sheet),
        ws_(sheet.Worksheet),
        styles_(sheet.Styles.Sheet(sheet.Index)) {}

  // The schema of a worksheet fixes the order of its child elements, so these calls cannot be
  // swapped: columns before the cells, merged areas after them, page setup before the breaks, the
  // drawing last.
  void Write() {
    out_.Raw("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    WriteDimension();
    out_.Raw("<sheetViews><sheetView");
    if (sheet_.Selected) out_.Raw(" tabSelected=\"1\"");
    out_.Raw(" workbookViewId=\"0\"/></sheetViews>");
    // Eight characters of the default font, and 255 twips, as in the 97-2003 file.
    out_.Raw("<sheetFormatPr baseColWidth=\"8\" defaultRowHeight=\"12.75\"/>");
    WriteCols();
    out_.Raw("<sheetData>");
    if (HasRows(ws_))
      for (int64_t r = ws_.FirstRow; r <= ws_.LastRow; ++r) WriteRow(static_cast<int32_t>(r));
    out_.Raw("</sheetData>");
    WriteMergeCells();
    WritePageSetup();
    WriteRowBreaks();
    if (sheet_.HasDrawing) out_.Raw("<drawing r:id=\"rId1\"/>");
    out_.Raw("</worksheet>");
    out_.Close();
  }

 private:
  void WriteDimension() {
    out_.Raw("<dimension ref=\"");
    if (HasRows(ws_) && ws_.FirstCol != -1 && ws_.LastCol != -1) {
      out_.CellRef(ws_.FirstCol, ws_.FirstRow).Raw(":").CellRef(ws_.LastCol, ws_.LastRow);
    } else {
      out_.Raw("A1");
    }
    out_.Raw("\"/>");
  }

  // One element per column, ascending; of several records for one column the last counts,
  // as for the readers of the 97-2003 file.
  void WriteCols() {
    if (ws_.ColCount() == 0) return;
    std::vector<std::pair<int32_t, int32_t>> cols;  // index, width
    cols.reserve(static_cast<size_t>(ws_.ColCount()));
    for (int32_t i = 0; i < ws_.ColCount(); ++i) cols.emplace_back(ws_.Col(i)->Index, ColWidthOf(*ws_.Col(i)));
    // Stability matters: records with equal index keep their order, so the loop can skip each one
    // that is followed by another of its index and keep the last. Records (3, 2560) and (3, 0)
    // leave one element for column 4, with width 0 and hidden.
    std::stable_sort(cols.begin(), cols.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out_.Raw("<cols>");
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i + 1 < cols.size() && cols[i + 1].first == cols[i].first) continue;
      const auto [index, width] = cols[i];
      out_.Raw("<col min=\"").Int(index + 1).Raw("\" max=\"").Int(index + 1).Raw("\" width=\"");
      out_.Num(width / 256.0).Raw("\" customWidth=\"1\"");
      if (width == 0) out_.Raw(" hidden=\"1\"");
      out_.Raw("/>");
    }
    out_.Raw("</cols>");
  }

  void WriteRow(int32_t row) {
    ws_.PiecesOfRow(row, pieces_);
    const TkpaXLSRow* record = ws_.FindRow(row);
    if (pieces_.empty() && !record) return;
    out_.Raw("<row r=\"").Int(static_cast<int64_t>(row) + 1).Raw("\"");
    if (record) {
      // A row of height 0 is hidden, with the height it would show.
      const int32_t height = RowHeightOf(*record);
      out_.Raw(" ht=\"").Num((height == 0 ? kDefaultRowHeight : height) / 20.0);
      out_.Raw("\" customHeight=\"1\"");
      if (height == 0) out_.Raw(" hidden=\"1\"");
    }
    if (pieces_.empty()) {
      out_.Raw("/>");
      return;
    }
    out_.Raw(">");
    for (const TkpaRowPiece& piece : pieces_) {
      if (piece.BorderOnly)
        WriteBorderCells(piece, row);
      else
        WriteCells(*piece.Range, row);
    }
    out_.Raw("</row>");
  }

  // Opens the cell and leaves its tag unfinished, so that the caller can add attributes or close
  // it. Format 0 is the default of the attribute and is left out.
  void CellStart(int32_t col, int32_t row, int32_t xf) {
    out_.Raw("<c r=\"").CellRef(col, row).Raw("\"");
    if (xf != 0) out_.Raw(" s=\"").Int(xf).Raw("\"");
  }

  // The value cell in the top-left corner, blank cells with the range's format over the
  // rest, so that borders and fills cover the merged area.
  void WriteCells(const TkpaXLSRange& range, int32_t row) {
    const int32_t xf = styles_.XFIndexOf(range);
    int32_t col = range.Left;
    if (row == range.Top) {
      switch (range.GetCellKind()) {
        case ckNumber: {
          const double v = range.Number();
          CellStart(col, row, xf);
          if (std::isfinite(v))
            out_.Raw("><v>").Num(v).Raw("</v></c>");
          else
            out_.Raw(" t=\"e\"><v>#NUM!</v></c>");
          ++col;
          break;
        }
        case ckText:
          if (range.SSTIndex() != -1) {
            CellStart(col, row, xf);
            out_.Raw(" t=\"s\"><v>").Int(range.SSTIndex()).Raw("</v></c>");
            ++col;
          }
          break;
        case ckFormula: {
          // An empty value: the 97-2003 file's cached 0 is no result (its record asks to be
          // calculated again), and LibreOffice and gnumeric show a package's cached value as
          // it stands but calculate a formula that has none.
          const std::span<const uint8_t> tokens = sheet_.Formulas.Of(range);
          CellStart(col, row, xf);
          out_.Raw("><f>")
              .Text(FormulaText(tokens.data(), tokens.size(), sheet_.SheetPrefixes))
              .Raw("</f><v></v></c>");
          ++col;
          break;
        }
      }
    }
    for (; col <= range.Right; ++col) {
      CellStart(col, row, xf);
      out_.Raw("/>");
    }
  }

  // Border-only cells: a cell each with only their style's format.
  void WriteBorderCells(const TkpaRowPiece& piece, int32_t row) {
    const int32_t xf = styles_.XFIndexOf(*piece.Range);
    for (int32_t col = piece.Left; col <= piece.Right; ++col) {
      CellStart(col, row, xf);
      out_.Raw("/>");
    }
  }

  void WriteMergeCells() {
    if (sheet_.MergedAreas == 0) return;
    out_.Raw("<mergeCells count=\"").Int(static_cast<int64_t>(sheet_.MergedAreas)).Raw("\">");
    ws_.ForEachRange([&](const TkpaXLSRange& r) {
      if (r.Left == r.Right && r.Top == r.Bottom) return;
      out_.Raw("<mergeCell ref=\"").CellRef(r.Left, r.Top).Raw(":").CellRef(r.Right, r.Bottom).Raw("\"/>");
    });
    out_.Raw("</mergeCells>");
  }

  void WritePageSetup() {
    const TkpaXLSPageSetup& s = ws_.PageSetup;
    if (s.PrintHeadings || s.PrintGridlines || s.CenterHorz || s.CenterVert) {
      out_.Raw("<printOptions");
      if (s.CenterHorz) out_.Raw(" horizontalCentered=\"1\"");
      if (s.CenterVert) out_.Raw(" verticalCentered=\"1\"");
      if (s.PrintHeadings) out_.Raw(" headings=\"1\"");
      if (s.PrintGridlines) out_.Raw(" gridLines=\"1\"");
      out_.Raw("/>");
    }
    // The margins as they stand; the file reads them as inches.
    out_.Raw("<pageMargins left=\"").Num(s.MarginLeft).Raw("\" right=\"").Num(s.MarginRight);
    out_.Raw("\" top=\"").Num(s.MarginTop).Raw("\" bottom=\"").Num(s.MarginBottom);
    out_.Raw("\" header=\"").Num(s.MarginHeader).Raw("\" footer=\"").Num(s.MarginFooter).Raw("\"/>");
    out_.Raw("<pageSetup paperSize=\"").Int(s.PaperSize).Raw("\"");
    // The 16-bit fields of the 97-2003 file, read as there.
    const auto u16 = [](int32_t v) { return static_cast<int64_t>(static_cast<uint16_t>(v)); };
    if (u16(s.ScalePercent) > 0) out_.Raw(" scale=\"").Int(u16(s.ScalePercent)).Raw("\"");
    out_.Raw(" firstPageNumber=\"").Int(u16(s.StartPageNumber)).Raw("\"");
    out_.Raw(" fitToWidth=\"").Int(u16(s.FitPagesWide)).Raw("\" fitToHeight=\"").Int(u16(s.FitPagesTall));
    // Both strings begin with the quote that closes fitToHeight above.
    out_.Raw(s.PageOrder == 1 ? "\" pageOrder=\"overThenDown\"" : "\" pageOrder=\"downThenOver\"");
    out_.Raw(s.Landscape ? " orientation=\"landscape\"" : " orientation=\"portrait\"");
    if (s.Monochrome) out_.Raw(" blackAndWhite=\"1\"");
    if (s.DraftQuality) out_.Raw(" draft=\"1\"");
    if (s.PrintNotes) out_.Raw(" cellComments=\"asDisplayed\"");
    if (s.StartPageNumber != 1) out_.Raw(" useFirstPageNumber=\"1\"");
    if (u16(s.Copies) > 0) out_.Raw(" copies=\"").Int(u16(s.Copies)).Raw("\"");
    out_.Raw("/>");
    const std::string header = HeaderFooterText(s.HeaderLeft, s.HeaderCenter, s.HeaderRight);
    const std::string footer = HeaderFooterText(s.FooterLeft, s.FooterCenter, s.FooterRight);
    if (!header.empty() || !footer.empty()) {
      out_.Raw("<headerFooter>");
      if (!header.empty()) out_.Raw("<oddHeader>").Text(header).Raw("</oddHeader>");
      if (!footer.empty()) out_.Raw("<oddFooter>").Text(footer).Raw("</oddFooter>");
      out_.Raw("</headerFooter>");
    }
  }

  // "&L" left, "&C" centre, "&R" right, each part only when it is not empty.
  static std::string HeaderFooterText(const std::string& left, const std::string& center,
                                      const std::string& right) {
    // Left "A" and right "B" give "&LA&RB"; three empty parts give an empty text, by which the
    // caller leaves the element out.
    std::string text;
    if (!left.empty()) text += "&L" + left;
    if (!center.empty()) text += "&C" + center;
    if (!right.empty()) text += "&R" + right;
    return text;
  }

  // Breaks before the rows named, in ascending order as spreadsheet programs keep them.
  void WriteRowBreaks() {
    if (ws_.PageBreakCount() == 0) return;
    std::vector<int32_t> rows = ws_.PageBreaks();
    std::sort(rows.begin(), rows.end());
    out_.Raw("<rowBreaks count=\"").Int(static_cast<int64_t>(rows.size()));
    out_.Raw("\" manualBreakCount=\"").Int(static_cast<int64_t>(rows.size())).Raw("\">");
    // The id is zero-based and names the row below the break, so the index goes out without the +
    // 1 of the row numbers: a break before index 10 lies between the rows shown as 10 and 11. The
    // max value is the last column index.
    for (int32_t row : rows) out_.Raw("<brk id=\"").Int(row).Raw("\" max=\"16383\" man=\"1\"/>");
    out_.Raw("</rowBreaks>");
  }

  TXmlOut out_;
  std::vector<TkpaRowPiece> pieces_;  // of the row being written
  const TXlsxSheetContext& sheet_;
  const TkpaXLSWorksheet& ws_;
  const TkpaStyleUses::TSheet styles_;  // the cell formats of the worksheet's styles
};

}  // namespace

// Testing with "or" sends a pair with only one bound set into the checks, where the remaining -1
// is out of range and throws. Only a pair of two -1 passes as unset.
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

void CheckRangeLimits(const TkpaXLSWorksheet& ws, const TkpaXLSRange& r) {
  CheckCol(ws, r.Left);
  CheckCol(ws, r.Right);
  CheckRow(ws, r.Top);
  CheckRow(ws, r.Bottom);
}

// Column and row records and page breaks need not lie within a range, so they are checked on their
// own.
void CheckRecordLimits(const TkpaXLSWorksheet& ws) {
  for (int32_t i = 0; i < ws.ColCount(); ++i) CheckCol(ws, ws.Col(i)->Index);
  for (int32_t i = 0; i < ws.RowCount(); ++i) CheckRow(ws, ws.Row(i)->Index);
  for (int32_t row : ws.PageBreaks()) CheckRow(ws, row);
}

void WriteWorksheetPart(TZipWriter& zip, const TXlsxSheetContext& sheet) {
  TSheetWriter(zip, sheet).Write();
}

}  // namespace sheetout::xlsx
