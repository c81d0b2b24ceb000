// A save that writes nothing tells content the file format cannot hold from a good workbook,
// and leaves the workbook as a real save finds it.
#include <gtest/gtest.h>

#include <string>

#include "model/kpaExcel.h"
#include "support/process.h"
#include "writer/kpaSaveCheck.h"

namespace sheetout {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

TkpaXLSWorksheet* SheetWithText(TkpaXLSWorkbook& book) {
  TkpaXLSWorksheet* sheet = book.AddWorksheet();
  sheet->SetName("Data");
  sheet->GetRange(0, 0, 1, 0)->SetText("merged");
  sheet->GetRange(2, 3, 2, 3)->SetFormula("SUM(A1:B2)");
  return sheet;
}

TEST(SaveCheck, AGoodWorkbookPassesAndSavesTheSameBytesAfterwards) {
  TempDir dir;
  TkpaXLSWorkbook book;
  SheetWithText(book);
  book.SaveToFile(dir.File("before.xls"));
  EXPECT_EQ(CheckWorkbookSave(book), "");
  EXPECT_EQ(CheckWorksheetSave(*book.Sheet(0)), "");
  book.SaveToFile(dir.File("after.xls"));
  EXPECT_EQ(ReadFileBytes(dir.File("after.xls")), ReadFileBytes(dir.File("before.xls")));
}

TEST(SaveCheck, NamesWhatTheFormatCannotHold) {
  struct Case {
    const char* name;
    void (*spoil)(TkpaXLSWorksheet&);
    bool sheetLimit;  // found by the worksheet's own check too
  };
  const Case cases[] = {
      {"row beyond 65536", [](TkpaXLSWorksheet& s) { s.GetRange(0, 70000, 0, 70000)->SetText("x"); }, true},
      {"column beyond IV", [](TkpaXLSWorksheet& s) { s.GetCol(300)->SetWidth(512); }, true},
      {"header too long", [](TkpaXLSWorksheet& s) { s.PageSetup.HeaderLeft = std::string(70000, 'h'); }, false},
      {"formula that does not compile", [](TkpaXLSWorksheet& s) { s.GetRange(5, 5, 5, 5)->SetFormula("SUM(("); }, false},
  };
  for (const Case& c : cases) {
    TkpaXLSWorkbook book;
    c.spoil(*SheetWithText(book));
    EXPECT_NE(CheckWorkbookSave(book), "") << c.name;
    EXPECT_EQ(CheckWorksheetSave(*book.Sheet(0)).empty(), !c.sheetLimit) << c.name;
  }
}

}  // namespace
}  // namespace sheetout
