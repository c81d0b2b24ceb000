// The external-reference lists, the compile pass over a workbook and the reference records.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "writer/kpaCompilePass.h"
#include "platform/stream.h"
#include "writer/kpaRecord.h"
#include "writer/kpaWriterTables.h"

namespace sheetout {
namespace {

TEST(ExtRefs, RegistersPairsInOrderOfFirstReference) {
  TkpaExtRefs refs;
  EXPECT_EQ(refs.AddSheet("", "Sheet2"), 0);
  EXPECT_EQ(refs.AddSheet("", "Sheet3"), 1);
  EXPECT_EQ(refs.AddSheet("Other.xls", "Data"), 2);
  EXPECT_EQ(refs.AddSheet("", "Sheet2"), 0);
  EXPECT_EQ(refs.AddSheet("", "sheet2"), 3);          // names compare case-sensitively
  EXPECT_EQ(refs.AddSheet("other.xls", "Data"), 4);
  EXPECT_EQ(refs.AddSheet("Other.xls", ""), 5);       // an empty sheet name is a name too
  ASSERT_EQ(refs.WorkbookCount(), 3);
  ASSERT_EQ(refs.SheetCount(), 6);
  for (int32_t i = 0; i < refs.SheetCount(); ++i) {
    const TkpaExtSheet* sheet = refs.Sheet(i);
    EXPECT_EQ(refs.Workbook(sheet->WorkbookIndex)->Sheet(sheet->SheetIndex), sheet);
  }
  EXPECT_EQ(refs.Workbook(0)->Name, "");
  EXPECT_EQ(refs.Workbook(0)->SheetCount(), 3);
  EXPECT_EQ(refs.Sheet(3)->SheetIndex, 2);
  EXPECT_EQ(refs.Sheet(5)->WorkbookIndex, 1);
  EXPECT_EQ(refs.Sheet(5)->SheetIndex, 1);
  refs.Clear();
  EXPECT_EQ(refs.SheetCount(), 0);
  EXPECT_EQ(refs.WorkbookCount(), 0);
  EXPECT_EQ(refs.AddSheet("", "Sheet3"), 0);
}

// A workbook with worksheets Sheet1 and Sheet2 whose ranges are linked to writer entries.
class CompilePass : public ::testing::Test {
 protected:
  void SetUp() override {
    workbook_.AddWorksheet()->SetName("Sheet1");
    workbook_.AddWorksheet()->SetName("Sheet2");
  }
  // One range per text on Sheet1 (row by row); an empty text gives a number range.
  void AddRanges(const std::vector<std::string>& formulas) {
    TkpaXLSWorksheet* sheet = workbook_.Sheet(0);
    for (size_t r = 0; r < formulas.size(); ++r) {
      TkpaXLSRange* range = sheet->GetRange(0, static_cast<int32_t>(r), 0, static_cast<int32_t>(r));
      range->SetValue(platform::TVariant(1.0));
      range->Formula = formulas[r];
    }
    workbook_.Sheet(1)->GetRange(0, 0, 0, 0)->Formula = "1";
    Link();
  }
  void Link() {
    int32_t count = 0;
    for (int32_t s = 0; s < workbook_.SheetCount(); ++s) count += workbook_.Sheet(s)->RangeCount();
    infos_ = TkpaRangeInfos(static_cast<size_t>(count));
    size_t e = 0;
    for (int32_t s = 0; s < workbook_.SheetCount(); ++s)
      for (int32_t r = 0; r < workbook_.Sheet(s)->RangeCount(); ++r)
        workbook_.Sheet(s)->Range(r)->WriterEntry = &infos_[e++];
  }
  std::vector<uint8_t> Tokens(size_t e) const {
    const rkpaRangeInfo& info = infos_[e];
    return std::vector<uint8_t>(info.Tokens.get(), info.Tokens.get() + info.TokensSize);
  }
  std::vector<uint8_t> References() const {
    platform::TMemoryStream stream;
    WriteExternalReferences(stream, compiler_, workbook_);
    return stream.Bytes();
  }

  TkpaXLSWorkbook workbook_;
  TkpaExcelFormulaCompiler compiler_;
  TkpaRangeInfos infos_;
};

TEST_F(CompilePass, CompilesEveryFormulaAndWritesTheReferenceRecords) {
  AddRanges({"Sheet2!A1", "Sheet2!B2:C3", "", "Sheet3!A1", "[Other.xls]Data!A1", "sheet2!A1"});
  CompileFormulas(workbook_, compiler_);

  EXPECT_EQ(Tokens(0), (std::vector<uint8_t>{0x5A, 0, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(Tokens(1), (std::vector<uint8_t>{0x3B, 0, 0, 1, 0, 2, 0, 1, 0xC0, 2, 0xC0}));
  EXPECT_EQ(infos_[2].Tokens, nullptr);  // a number range
  EXPECT_EQ(infos_[2].TokensSize, 0);
  EXPECT_EQ(Tokens(3), (std::vector<uint8_t>{0x5A, 1, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(Tokens(4), (std::vector<uint8_t>{0x5A, 2, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(Tokens(5), (std::vector<uint8_t>{0x5A, 3, 0, 0, 0, 0, 0xC0}));
  EXPECT_EQ(Tokens(6), (std::vector<uint8_t>{0x1E, 1, 0}));  // the range on Sheet2

  const std::vector<uint8_t> expected = HexToBytes(
      // SUPBOOK of this workbook: three referenced sheets
      "AE 01 04 00  03 00 01 04 "
      // SUPBOOK of Other.xls with its sheet Data
      "AE 01 24 00  01 00 0A 00 01 01 00 4F 00 74 00 68 00 65 00 72 00 2E 00 78 00 6C 00 73 00 "
      "             04 00 01 44 00 61 00 74 00 61 00 "
      // EXTERNSHEET: Sheet2 is worksheet 1; Sheet3 and sheet2 name no worksheet
      "17 00 1A 00  04 00  00 00 01 00 01 00  00 00 FF FF FF FF  01 00 00 00 00 00 "
      "             00 00 FF FF FF FF");
  EXPECT_EQ(References(), expected);
}

TEST_F(CompilePass, WithoutFormulasNoTokensAndNoRecords) {
  TkpaXLSWorksheet* sheet = workbook_.Sheet(0);
  sheet->GetRange(0, 0, 1, 0)->SetValue(platform::TVariant(std::string("text")));
  sheet->GetRange(0, 1, 0, 1)->SetValue(platform::TVariant(2.5));
  Link();
  CompileFormulas(workbook_, compiler_);
  for (const rkpaRangeInfo& info : infos_) {
    EXPECT_EQ(info.Tokens, nullptr);
    EXPECT_EQ(info.TokensSize, 0);
  }
  EXPECT_TRUE(References().empty());
}

TEST_F(CompilePass, LocalReferencesWriteNoRecords) {
  AddRanges({"SUM(A1:B2)", "A1*2"});
  CompileFormulas(workbook_, compiler_);
  EXPECT_TRUE(References().empty());
}

TEST_F(CompilePass, AFailingFormulaEndsThePassAndLeavesTheLaterEntriesEmpty) {
  AddRanges({"1", "Sheet2!A1", "2+A0", "3", "4"});
  try {
    CompileFormulas(workbook_, compiler_);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid cell reference [A0]");
  }
  EXPECT_EQ(Tokens(0), (std::vector<uint8_t>{0x1E, 1, 0}));
  EXPECT_EQ(Tokens(1).size(), 7u);
  EXPECT_EQ(Tokens(2), (std::vector<uint8_t>{0x1E, 2, 0}));  // what it had before the error
  for (size_t e = 3; e < infos_.size(); ++e) EXPECT_EQ(infos_[e].Tokens, nullptr);
  EXPECT_EQ(compiler_.ExtRefs.SheetCount(), 1);  // registered sheets stay until Clear
  compiler_.Clear();
  EXPECT_EQ(compiler_.ExtRefs.SheetCount(), 0);
  EXPECT_TRUE(References().empty());
}

TEST_F(CompilePass, FormulaOfBlanksIsRefused) {
  AddRanges({"  "});
  EXPECT_THROW(
      {
        try {
          CompileFormulas(workbook_, compiler_);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Invalid formula [  ]");
          throw;
        }
      },
      std::runtime_error);
}

// A FORMULA record followed by CONTINUE is refused by readers: the tokens must fit one record.
TEST_F(CompilePass, TokensMustFitOneFormulaRecord) {
  auto sumOf = [](int terms) {  // 6 token bytes per term, less one
    std::string text = "A1";
    for (int i = 1; i < terms; ++i) text += "+A1";
    return text;
  };
  AddRanges({sumOf(1367), sumOf(1368)});
  try {
    CompileFormulas(workbook_, compiler_);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Formula too long [" + sumOf(1368) + "]");
  }
  EXPECT_EQ(infos_[0].TokensSize, 8201);
}

TEST_F(CompilePass, AnUnlinkedRangeIsAnError) {
  workbook_.Sheet(0)->GetRange(0, 0, 0, 0)->Formula = "1";
  EXPECT_THROW(CompileFormulas(workbook_, compiler_), std::logic_error);
}

TEST_F(CompilePass, ExternalWorkbookNamesCountUtf16Units) {
  compiler_.ExtRefs.AddSheet("\xC3\xA9.xls", "\xF0\x9F\x98\x80");  // é.xls and an emoji sheet
  const std::vector<uint8_t> expected = HexToBytes(
      "AE 01 18 00  01 00 06 00 01 01 00 E9 00 2E 00 78 00 6C 00 73 00  02 00 01 3D D8 00 DE "
      "17 00 08 00  01 00  00 00 00 00 00 00");
  EXPECT_EQ(References(), expected);
}

TEST_F(CompilePass, OversizedExternalReferenceIsRefused) {
  compiler_.ExtRefs.AddSheet(std::string(5000, 'x'), "Data");
  EXPECT_THROW(References(), std::runtime_error);
}

}  // namespace
}  // namespace sheetout
