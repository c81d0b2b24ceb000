// The package's picture anchors end inside the last cell, as the .xls file's do, when a
// picture's stored corner or its scaled size reaches past the last column or row.
#include <gtest/gtest.h>

#include "model/kpaExcel.h"
#include "support/readers.h"
#include "xlsx/twin_readers.h"

namespace sheetout::testing {
namespace {

platform::TPicture Solid(int32_t width, int32_t height) {
  platform::TBitmap b;
  b.Width = width;
  b.Height = height;
  b.Pixels.assign(static_cast<size_t>(width) * height, 0xFF336699);
  return platform::TPicture::FromBitmap(std::move(b));
}

TEST(XlsxAnchor, CornersPastTheLastCellEndInsideItForOpenpyxl) {
  TempDir dir;
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.GetCol(16383)->SetWidth(256 * 12);
  ws.GetRow(1048575)->Height = 300;
  ws.GetRange(0, 0, 0, 0)->SetValue("corner");
  const platform::TPicture cell =
      Solid(ws.GetCol(16383)->GetPixelWidth(), ws.GetRow(1048575)->GetPixelHeight());
  ws.AddPicture(16383, 1048575, 16384, 1048576, &cell, false);  // stored: the cell after the last
  TkpaImage* scaled = ws.AddPicture(16383, 1048575, 16383, 1048575, &cell, false);
  scaled->WidthPercent = 100;  // ends on the far border of the last column and row
  scaled->HeightPercent = 100;
  const std::string path = dir.File("corner.xlsx");
  wb.SaveToFile(path);
  ExpectSoundZip(path);
  const ProcessResult r = RunCommand(
      "/usr/bin/python3 -c 'import sys, zipfile\n"
      "from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing\n"
      "from openpyxl.xml.functions import fromstring\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "d = SpreadsheetDrawing.from_tree(fromstring(z.read(\"xl/drawings/drawing1.xml\")))\n"
      "for a in d.twoCellAnchor:\n"
      "  f, t = a._from, a.to\n"
      "  print(f.col, f.colOff, f.row, f.rowOff, t.col, t.colOff, t.row, t.rowOff)' " +
      ShellQuote(path) + " 2>&1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // 1023/1024 of the column's width (whole characters: whole pixels of 9525 EMU) and 255/256
  // of the row's 300 twips (635 EMU each).
  const int64_t colEmu = static_cast<int64_t>(ws.GetCol(16383)->GetPixelWidth()) * 9525;
  const std::string corner = "16383 0 1048575 0 16383 " + std::to_string(colEmu * 1023 / 1024) +
                             " 1048575 " + std::to_string(300 * 635 * 255 / 256) + "\n";
  EXPECT_EQ(r.output, corner + corner);
}

}  // namespace
}  // namespace sheetout::testing
