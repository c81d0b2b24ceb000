// The external-reference lists and the formula pass of a save: the tokens of the FORMULA
// records, SUPBOOK and EXTERNSHEET for the sheets the formulas name, the errors that stop it.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "support/biff_names.h"
#include "writer/biff_records.h"
#include "writer/kpaCompilePass.h"

namespace sheetout {
namespace {

using testing::Bytes;
using testing::RecordType;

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

// A workbook with worksheets Sheet1 and Sheet2, written as a save writes it.
class CompilePass : public ::testing::Test {
 protected:
  void SetUp() override {
    workbook_.AddWorksheet()->SetName("Sheet1");
    workbook_.AddWorksheet()->SetName("Sheet2");
  }
  // One range per formula on Sheet1 (row by row), an empty one a number; "1" on Sheet2.
  void AddFormulas(const std::vector<std::string>& formulas) {
    TkpaXLSWorksheet* sheet = workbook_.Sheet(0);
    for (size_t r = 0; r < formulas.size(); ++r) {
      TkpaXLSRange* range = sheet->GetRange(0, static_cast<int32_t>(r), 0, static_cast<int32_t>(r));
      range->SetValue(platform::TVariant(1.0));
      range->SetFormula(formulas[r]);
    }
    workbook_.Sheet(1)->GetRange(0, 0, 0, 0)->SetFormula("1");
  }
  // Writes the workbook; the substreams' records, globals first.
  void Write() { substreams_ = testing::Substreams(testing::WriteToMemory(workbook_)); }
  // The tokens of each FORMULA record of the worksheet, in file order.
  std::vector<std::vector<uint8_t>> Tokens(size_t sheet) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : testing::OfType(substreams_.at(sheet + 1), RecordType("FORMULA"))) {
      EXPECT_EQ(testing::U16(r.data, 20), r.data.size() - 22);  // the token count
      out.emplace_back(r.data.begin() + 22, r.data.end());
    }
    return out;
  }
  // The bodies of the globals' records of this name.
  std::vector<std::vector<uint8_t>> Globals(const char* name) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : testing::OfType(substreams_.at(0), RecordType(name))) out.push_back(r.data);
    return out;
  }
  // The message of the save's failure.
  std::string WriteError() {
    try {
      Write();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "no error";
  }
  // The reference records as the writer writes them for the compiler's registered sheets.
  std::vector<testing::BiffRecord> References() const {
    platform::TMemoryStream stream;
    WriteExternalReferences(stream, compiler_, workbook_);
    return testing::ParseRecords(stream.Bytes());
  }

  TkpaXLSWorkbook workbook_;
  TkpaExcelFormulaCompiler compiler_;
  std::vector<std::vector<testing::BiffRecord>> substreams_;
};

TEST_F(CompilePass, CompilesEveryFormulaAndWritesTheReferenceRecords) {
  AddFormulas({"Sheet2!A1", "Sheet2!B2:C3", "", "Sheet3!A1", "[Other.xls]Data!A1", "sheet2!A1"});
  Write();
  using V = std::vector<uint8_t>;
  EXPECT_EQ(Tokens(0), (std::vector<V>{{0x5A, 0, 0, 0, 0, 0, 0xC0},
                                       {0x3B, 0, 0, 1, 0, 2, 0, 1, 0xC0, 2, 0xC0},
                                       {0x5A, 1, 0, 0, 0, 0, 0xC0},  // the number row has none
                                       {0x5A, 2, 0, 0, 0, 0, 0xC0},
                                       {0x5A, 3, 0, 0, 0, 0, 0xC0}}));
  EXPECT_EQ(Tokens(1), (std::vector<V>{{0x1E, 1, 0}}));

  // SUPBOOK of this workbook with three referenced sheets, then Other.xls with its sheet Data.
  EXPECT_EQ(Globals("SUPBOOK"),
            (std::vector<V>{Bytes({3, 0, 1, 4}),
                            Bytes({1, 0, 10, 0, 1, 1, 0, 'O', 0, 't', 0, 'h', 0, 'e', 0, 'r', 0,
                                   '.', 0, 'x', 0, 'l', 0, 's', 0, 4, 0, 1, 'D', 0, 'a', 0, 't', 0,
                                   'a', 0})}));
  // EXTERNSHEET: Sheet2 is worksheet 1; Sheet3 and sheet2 name no worksheet.
  EXPECT_EQ(Globals("EXTERNSHEET"),
            (std::vector<V>{Bytes({4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0,
                                   0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})}));
}

// The rows are written top down, whatever order the ranges were made in: each FORMULA
// record carries its own range's tokens, also for a range in the slot of a removed one.
TEST_F(CompilePass, EachFormulaCellCarriesItsOwnRangesTokens) {
  TkpaXLSWorksheet* sheet = workbook_.Sheet(0);
  for (int32_t row = 3; row >= 0; --row)
    sheet->GetRange(0, row, 0, row)->SetFormula(std::to_string(row + 1));
  sheet->GetRange(1, 0, 1, 1)->SetFormula("9");   // a merged area of two rows
  sheet->AddRange(0, 2, 0, 2)->SetFormula("7");   // in place of the range of "3"
  sheet->GetRange(0, 1, 0, 1)->SetFormula("");    // no longer a formula
  sheet->GetRange(0, 1, 0, 1)->SetValue(platform::TVariant(5.0));
  workbook_.Sheet(1)->GetRange(0, 0, 0, 0)->SetFormula("8");
  Write();
  using V = std::vector<uint8_t>;
  // tInt n: 0x1E, n in 16 bits.
  EXPECT_EQ(Tokens(0), (std::vector<V>{{0x1E, 1, 0}, {0x1E, 9, 0}, {0x1E, 7, 0}, {0x1E, 4, 0}}));
  EXPECT_EQ(Tokens(1), (std::vector<V>{{0x1E, 8, 0}}));
}

TEST_F(CompilePass, WithoutFormulasOrWithLocalOnesNoReferenceRecords) {
  TkpaXLSWorksheet* sheet = workbook_.Sheet(0);
  sheet->GetRange(0, 0, 1, 0)->SetValue(platform::TVariant(std::string("text")));
  sheet->GetRange(0, 1, 0, 1)->SetValue(platform::TVariant(2.5));
  Write();
  EXPECT_TRUE(Tokens(0).empty());
  EXPECT_TRUE(Globals("SUPBOOK").empty());
  AddFormulas({"SUM(A1:B2)", "A1*2"});
  Write();
  EXPECT_EQ(Tokens(0).size(), 2u);
  EXPECT_TRUE(Globals("SUPBOOK").empty());
  EXPECT_TRUE(Globals("EXTERNSHEET").empty());
}

// The first formula that fails names the failure, also after a sheet reference was
// registered; the next save of the mended workbook starts afresh.
TEST_F(CompilePass, TheFirstFailingFormulaStopsTheSave) {
  AddFormulas({"1", "Sheet2!A1", "2+A0", "3+B0"});
  EXPECT_EQ(WriteError(), "Invalid cell reference [A0]");
  workbook_.Sheet(0)->Range(2)->SetFormula("2");
  workbook_.Sheet(0)->Range(3)->SetFormula("3");
  Write();
  EXPECT_EQ(Tokens(0).size(), 4u);
  EXPECT_EQ(Globals("EXTERNSHEET").size(), 1u);
}

TEST_F(CompilePass, FormulaOfBlanksIsRefused) {
  AddFormulas({"  "});
  EXPECT_EQ(WriteError(), "Invalid formula [  ]");
}

// A FORMULA record followed by CONTINUE is refused by readers: the tokens must fit one record.
TEST_F(CompilePass, TokensMustFitOneFormulaRecord) {
  auto sumOf = [](int terms) {  // 6 token bytes per term, less one
    std::string text = "A1";
    for (int i = 1; i < terms; ++i) text += "+A1";
    return text;
  };
  AddFormulas({sumOf(1367)});
  Write();
  EXPECT_EQ(Tokens(0).at(0).size(), 8201u);
  AddFormulas({sumOf(1367), sumOf(1368)});
  EXPECT_EQ(WriteError(), "Formula too long [" + sumOf(1368) + "]");
}

TEST_F(CompilePass, ExternalWorkbookNamesCountUtf16Units) {
  compiler_.ExtRefs.AddSheet("\xC3\xA9.xls", "\xF0\x9F\x98\x80");  // é.xls and an emoji sheet
  const auto records = References();
  ASSERT_EQ(testing::Types(records),
            (std::vector<uint16_t>{RecordType("SUPBOOK"), RecordType("EXTERNSHEET")}));
  EXPECT_EQ(records[0].data, Bytes({1, 0, 6, 0, 1, 1, 0, 0xE9, 0, '.', 0, 'x', 0, 'l', 0, 's', 0,
                                    2, 0, 1, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_EQ(records[1].data, Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(CompilePass, OversizedExternalReferenceIsRefused) {
  compiler_.ExtRefs.AddSheet(std::string(5000, 'x'), "Data");
  EXPECT_THROW(References(), std::runtime_error);
}

}  // namespace
}  // namespace sheetout
