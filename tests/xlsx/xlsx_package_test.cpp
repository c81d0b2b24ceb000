// The .xlsx path: the same workbook as the .xls twin for every independent reader, the
// sizes only the package holds, its errors, and equal bytes for equal jobs.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_run.h"
#include "model/kpaExcel.h"
#include "codecs/picture_loader.h"
#include "support/readers.h"
#include "xlsx/twin_readers.h"
#include "xlsx/xlsx_writer.h"

namespace sheetout::testing {
namespace {

using nlohmann::json;

TEST(XlsxFileName, EndingInXlsxInAnyCaseChoosesThePackage) {
  for (const char* name : {"a.xlsx", "A.XLSX", "dir.xls/report.XlSx", ".xlsx"})
    EXPECT_TRUE(IsXlsxFileName(name)) << name;
  for (const char* name : {"a.xls", "a.xlsx.xls", "a.xlsxx", "xlsx", "a.xlsm", ""})
    EXPECT_FALSE(IsXlsxFileName(name)) << name;
}

TEST(XlsxExamples, EveryExampleReadsAsItsXlsTwin) {
  TempDir dir;
  for (const char* example : {"invoice", "datatable", "formulas"}) {
    SCOPED_TRACE(example);
    const std::string xls = dir.File(std::string(example) + ".xls");
    const std::string xlsx = dir.File(std::string(example) + ".xlsx");
    for (const std::string& out : {xls, xlsx}) {
      const ProcessResult r = RunCli({"render", ExamplePath(std::string(example) + ".json"), out});
      ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    ExpectSameWorkbook(xls, xlsx);
  }
}

// The .xls files of the examples stay byte for byte as the 97-2003 writer makes them: the
// golden files (tests/golden/) pin them.

// Every border line style and colour, fill pattern, alignment, rotation, wrap, font
// attribute and kind of number format; zero sizes, page setup, breaks, and formulas over
// sheets with awkward names, into another workbook and to a sheet that does not exist.
void FillStyles(TkpaXLSWorkbook& wb) {
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.SetName("2024");
  for (int32_t i = 0; i < 20; ++i) {
    TkpaXLSRange* r = ws.GetRange(0, i, 0, i);
    r->SetValue(1000.5 + i);
    auto style = r->Restyle();
    style->FillPattern = static_cast<uint8_t>(i);
    style->FillColor = 0x00336699 + 0x10 * static_cast<uint32_t>(i);
    style->FillBackColor = 0x0000FF00;
    if (i < 14) {
      style->Borders.Items(beLeft) = {0x000000FF, static_cast<uint8_t>(i), 0};
      style->Borders.Items(beBottom) = {0x00FF0000, static_cast<uint8_t>(13 - i), 0};
      style->Borders.Items(i % 2 ? beDiagonalUp : beDiagonalDown) = {0x00008000, static_cast<uint8_t>(i), 0};
    }
    style->HorzAlign = static_cast<uint8_t>(i % 7);
    style->VertAlign = static_cast<uint8_t>(i % 4);
    style->Rotation = static_cast<uint8_t>(i * 9);
    style->WrapText = i % 2;
    style->Font.Style = static_cast<uint8_t>(i % 16);
    style->Font.Size = 6 + i;
    style->Font.Color = 0x00000080 * static_cast<uint32_t>(i % 3);
  }
  const char* formats[] = {"0.00", "#,##0", "0%", "@", "yyyy-mm-dd", "0.000 \"kg\"", "YYYY-MM-DD",
                           R"(#,##0.00"р.";\-#,##0.00"р.")"};
  for (int32_t i = 0; i < 8; ++i) {
    TkpaXLSRange* r = ws.GetRange(2, i, 2, i);
    r->SetValue(45000.25 + i);
    r->Restyle()->NumberFormat = formats[i];
  }
  TkpaXLSRange* merged = ws.GetRange(3, 2, 5, 4);
  merged->SetValue("merged <&>");
  merged->Restyle()->Borders.Items(beTop) = {0x00FF00FF, 5, 0};
  ws.GetRange(3, 6, 3, 6)->SetValue("  leading and trailing  ");
  ws.GetCol(1)->SetWidth(0);
  ws.GetCol(3)->SetWidth(4000);
  ws.GetRow(1)->Height = 0;
  ws.GetRow(2)->Height = 500;
  ws.AddPageBreak(12);
  ws.AddPageBreak(5);
  TkpaXLSPageSetup& s = ws.PageSetup;
  s.PaperSize = 8;
  s.ScalePercent = 80;
  s.Landscape = 1;
  s.FitPagesWide = 2;
  s.FitPagesTall = 3;
  s.MarginLeft = 0.5;
  s.MarginTop = 1.25;
  s.MarginHeader = 0.3;
  s.MarginFooter = 0.2;
  s.HeaderLeft = "Left & <b>";
  s.HeaderRight = "&D";
  s.FooterCenter = "Page &P of &N";
  s.PrintGridlines = 1;
  s.CenterHorz = 1;

  TkpaXLSWorksheet& calc = *wb.AddWorksheet();
  calc.SetName("Calc");
  calc.GetRange(0, 0, 0, 0)->SetFormula("SUM('2024'!A1:A5;2.5)*-A2%");
  calc.GetRange(0, 1, 0, 1)->SetValue(3.0);
  calc.GetRange(0, 2, 0, 2)->SetFormula("IF(A2>2;\"big <x> & y\";\"small\")");
  calc.GetRange(0, 3, 0, 3)->SetFormula("ROUND(Calc!$A$2/7;3)+Calc!A$2");
  calc.GetRange(0, 4, 0, 4)->SetFormula("CONCATENATE(\"a\";\"b\")&Missing!A1");
  calc.GetRange(0, 5, 0, 5)->SetFormula("[other.xlsx]Data!B2+'[other.xlsx]2023'!C3:D4");
  // Characters XML cannot carry, and a text that reads like their escape: LibreOffice reads
  // them back; openpyxl and POI's event reader show the escapes.
  calc.GetRange(1, 0, 1, 0)->SetValue("_x0041_ \x01 \x1F");
  wb.AddWorksheet()->SetName("Q&A <\"1\">");
}

TEST(XlsxStyles, FormatsSizesSetupAndFormulasReadAsTheXlsTwin) {
  TempDir dir;
  for (const char* name : {"styles.xls", "styles.xlsx"}) {
    TkpaXLSWorkbook wb;
    FillStyles(wb);
    wb.SaveToFile(dir.File(name));
  }
  const std::string xls = dir.File("styles.xls"), xlsx = dir.File("styles.xlsx");
  ExpectSoundZip(xlsx);
  json cellsXls = ReadTwinCells(xls);
  const json cellsXlsx = ReadTwinCells(xlsx);
  // The formula texts, which the twins spell alike but for other workbooks, which the .xlsx
  // names by their external-link parts, and a missing sheet, which POI spells "#REF!A1"
  // in the .xls.
  json poi = ReadTwinWithPoi(xlsx);
  const json& f = poi["sheets"][1]["cells"];
  EXPECT_EQ(f["A1"], "SUM('2024'!A1:A5,2.5)*-A2%");
  EXPECT_EQ(f["A3"], "IF(A2>2,\"big <x> & y\",\"small\")");
  EXPECT_EQ(f["A4"], "ROUND(Calc!$A$2/7,3)+Calc!A$2");
  EXPECT_EQ(f["A5"], "CONCATENATE(\"a\",\"b\")&#REF!");
  EXPECT_EQ(f["A6"], "[1]Data!B2+'[1]2023'!C3:D4");
  json poiXls = ReadTwinWithPoi(xls);
  for (json* side : {&poiXls, &poi})
    for (const char* key : {"A5", "A6", "B1"}) (*side)["sheets"][1]["cells"].erase(key);
  EXPECT_EQ(poiXls, poi);
  // The .xls holds its formulas' cached 0, the .xlsx no result.
  json formulaFree = cellsXlsx;
  for (const char* key : {"0,0", "2,0", "3,0", "4,0", "5,0", "0,1"}) {
    cellsXls["sheets"][1]["cells"].erase(key);
    formulaFree["sheets"][1]["cells"].erase(key);
  }
  EXPECT_EQ(cellsXls, formulaFree);

  const ProcessResult setup = RunCommand(
      "/usr/bin/python3 -c 'import sys, json, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "p, m = ws.page_setup, ws.page_margins\n"
      "print(json.dumps([int(p.paperSize), int(p.scale), p.orientation, int(p.fitToWidth), int(p.fitToHeight),\n"
      "  m.left, m.right, m.top, m.bottom, m.header, m.footer, ws.oddHeader.left.text, ws.oddHeader.right.text,\n"
      "  ws.oddFooter.center.text, ws.print_options.gridLines, ws.print_options.horizontalCentered,\n"
      "  ws.column_dimensions[\"B\"].hidden, ws.row_dimensions[2].hidden]))\n"
      "link = openpyxl.load_workbook(sys.argv[1], keep_links=True)._external_links[0]\n"
      "print(json.dumps([link.file_link.Target, list(link.externalBook.sheetNames.sheetName)]))' " +
      ShellQuote(xlsx));
  ASSERT_EQ(setup.exitCode, 0) << setup.output;
  const size_t newline = setup.output.find('\n');
  EXPECT_EQ(json::parse(setup.output.substr(0, newline)),
            json::parse(R"([8, 80, "landscape", 2, 3, 0.5, 2.0, 1.25, 2.5, 0.3, 0.2, "Left & <b>", "&D",
                           "Page &P of &N", true, true, true, true])"));
  EXPECT_EQ(json::parse(setup.output.substr(newline + 1)),
            json::parse(R"(["other.xlsx", ["Data", "2023"]])"));
  // LibreOffice calculates what the .xls twin gives.
  EXPECT_EQ(ReadWithLibreOffice(xls), ReadWithLibreOffice(xlsx));
}

// gnumeric reads the pictures of both files over the same cells, at the same offsets into
// their rows. (Offsets into columns it converts from the package's absolute sizes with
// character widths of its own, not those of the default font.)
TEST(XlsxPictures, PicturesSitOverTheCellsOfTheXlsTwin) {
  const std::string fixtures = std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/";
  platform::TPicture png, bmp;
  ASSERT_TRUE(platform::LoadPicture(fixtures + "quad_alpha.png", png));
  ASSERT_TRUE(platform::LoadPicture(fixtures + "quad_v4_24.bmp", bmp));
  TempDir dir;
  std::vector<std::vector<std::string>> anchors;  // per file: bounds and vertical offsets
  for (const char* name : {"pictures.xls", "pictures.xlsx"}) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet& ws = *wb.AddWorksheet();
    ws.SetName("Pictures");
    ws.GetCol(2)->SetWidth(3000);
    ws.GetRow(3)->Height = 400;
    TkpaImage* a = ws.AddPicture(1, 1, 3, 5, &png, false);
    a->LeftOffset = 512;
    a->TopOffset = 64;
    a->RightOffset = 256;
    a->BottomOffset = 128;
    TkpaImage* b = ws.AddPicture(4, 2, 4, 2, &bmp, false);
    b->WidthPercent = 300;  // the right and bottom edges follow from the picture's size
    b->HeightPercent = 250;
    b->BorderStyle = 1;
    b->BorderColor = 0x000000FF;
    ws.GetRange(0, 0, 0, 0)->SetValue("pictures");
    wb.SaveToFile(dir.File(name));
    const std::string gnumeric = dir.File(std::string(name) + ".gnumeric");
    const ProcessResult r = RunCommand(
        "ssconvert " + ShellQuote(dir.File(name)) + " " + ShellQuote(gnumeric) +
        " >/dev/null 2>&1 && zcat " + ShellQuote(gnumeric) +
        " | sed -n 's/.*ObjectBound=\"\\([^\"]*\\)\" ObjectOffset=\"[^ ]* \\([^ ]*\\) [^ ]* \\([^\"]*\\)\".*/\\1 \\2 \\3/p' | sort");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    anchors.push_back({});
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) anchors.back().push_back(line);
  }
  EXPECT_EQ(anchors[0], (std::vector<std::string>{"B2:D6 0.25 0.5", "E3:E4 0 0.852"}));
  EXPECT_EQ(anchors[0], anchors[1]);
  ExpectSoundZip(dir.File("pictures.xlsx"));
  // The PNG goes in as the host's file, the bitmap as a PNG of its own (gnumeric found both
  // over their cells above).
  const ProcessResult media = RunCommand(
      "/usr/bin/python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "media = sorted(n for n in z.namelist() if n.startswith(\"xl/media/\"))\n"
      "assert media == [\"xl/media/image1.png\", \"xl/media/image2.png\"], media\n"
      "assert z.read(media[0]) == open(sys.argv[2], \"rb\").read()\n"
      "assert z.read(media[1])[:8] == b\"\\x89PNG\\r\\n\\x1a\\n\"\n"
      "assert \"image/png\" in z.read(\"[Content_Types].xml\").decode()' " +
      ShellQuote(dir.File("pictures.xlsx")) + " " + ShellQuote(fixtures + "quad_alpha.png") + " 2>&1");
  EXPECT_EQ(media.exitCode, 0) << media.output;
}

// A report longer than the 97-2003 format's 65,536 rows.
void FillLong(TkpaXLSWorkbook& wb, int32_t rows) {
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.SetName("Long");
  for (int32_t r = 0; r < rows; ++r) {
    ws.GetRange(0, r, 0, r)->SetValue("row " + std::to_string(r));
    ws.GetRange(1, r, 1, r)->SetValue(static_cast<double>(r));
    ws.GetRow(r)->Height = 240;
  }
  ws.GetRange(16383, 0, 16383, 0)->SetValue("last column");
  ws.FirstRow = 0;
  ws.LastRow = rows - 1;
  ws.FirstCol = 0;
  ws.LastCol = 16383;
}

TEST(XlsxLimits, HundredThousandRowsAreRefusedAsXlsAndWrittenAsXlsx) {
  TempDir dir;
  TkpaXLSWorkbook wb;
  FillLong(wb, 100000);
  EXPECT_THROW(wb.SaveToFile(dir.File("long.xls")), std::runtime_error);
  wb.SaveToFile(dir.File("long.xlsx"));
  ExpectSoundZip(dir.File("long.xlsx"));
  const ProcessResult r = RunCommand(
      "/usr/bin/python3 -c 'import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
      "rows = list(ws.iter_rows(min_col=1, max_col=2, values_only=True))\n"
      "print(len(rows), rows[-1][0], rows[-1][1], ws.cell(1, 16384).value)' " +
      ShellQuote(dir.File("long.xlsx")));
  EXPECT_EQ(r.output, "100000 row 99999 99999 last column\n");
}

TEST(XlsxLimits, WhatThePackageCannotHoldFailsTheSaveAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("keep.xlsx");
  WriteFileBytes(path, "old");
  const struct {
    const char* what;
    std::function<void(TkpaXLSWorksheet&)> fill;
  } cases[] = {
      {"row 1048576", [](TkpaXLSWorksheet& ws) { ws.GetRange(0, 1048576, 0, 1048576)->SetValue(1.0); }},
      {"column 16384", [](TkpaXLSWorksheet& ws) { ws.GetRange(16384, 0, 16384, 0)->SetValue(1.0); }},
      {"32767 characters", [](TkpaXLSWorksheet& ws) { ws.GetRange(0, 0, 0, 0)->SetValue(std::string(32768, 'x')); }},
      {"Unknown function", [](TkpaXLSWorksheet& ws) { ws.GetRange(0, 0, 0, 0)->SetFormula("NOSUCH(1)"); }},
      {"no worksheet", [](TkpaXLSWorksheet& ws) { ws.Workbook->Clear(); }},
  };
  for (const auto& c : cases) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet& ws = *wb.AddWorksheet();
    ws.SetName("S");
    c.fill(ws);  // may remove the worksheet: ws is not used after it
    try {
      wb.SaveToFile(path);
      ADD_FAILURE() << c.what << ": saved";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFileBytes(path), "old") << c.what;
  }
  TkpaXLSWorkbook wb;
  wb.AddWorksheet()->GetRange(0, 0, 0, 0)->SetValue(std::string(32767, 'x'));
  wb.SaveToFile(path);
  EXPECT_NE(ReadFileBytes(path), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(XlsxPackage, EqualJobsGiveEqualBytes) {
  TempDir dir;
  for (const char* name : {"a.xlsx", "b.xlsx"}) {
    TkpaXLSWorkbook wb;
    FillStyles(wb);
    wb.SaveToFile(dir.File(name));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("a.xlsx")), ReadFileBytes(dir.File("b.xlsx")));
}

}  // namespace
}  // namespace sheetout::testing
