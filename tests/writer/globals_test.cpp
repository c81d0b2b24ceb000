#include <gtest/gtest.h>

#include <algorithm>

#include "writer/biff_records.h"
#include "writer/kpaGlobals.h"

namespace sheetout::testing {
namespace {

// The format and palette records come from the format tables; these tests look past them.
bool IsFormatRecord(uint16_t t) {
  return t == 0x0031 || t == 0x041E || t == 0x00E0 || t == 0x0293 || t == 0x0092;
}

// Works on a copy of the first substream, so each remaining record keeps the pos it had in the
// full stream although its index in the list changes.
std::vector<BiffRecord> GlobalsWithoutFormats(const std::vector<uint8_t>& bytes) {
  auto globals = Substreams(bytes).at(0);
  std::erase_if(globals, [](const BiffRecord& r) { return IsFormatRecord(r.type); });
  return globals;
}

TEST(Globals, WorkbookWithoutSheetsHasTheFixedRecordsInOrder) {
  TkpaXLSWorkbook wb;
  const auto bytes = WriteToMemory(wb);
  EXPECT_EQ(Substreams(bytes).size(), 1u);
  const auto globals = GlobalsWithoutFormats(bytes);
  const std::vector<std::string> expected = {
      "BOF", "INTERFACEHDR", "MMS", "INTERFACEEND", "WRITEACCESS", "CODEPAGE", "DSF",
      "EXCEL9FILE", "TABID", "FNGROUPCOUNT", "WINDOWPROTECT", "PROTECT", "PASSWORD", "PROT4REV",
      "PROT4REVPASS", "WINDOW1", "BACKUP", "HIDEOBJ", "DATEMODE", "PRECISION", "REFRESHALL",
      "BOOKBOOL", "USESELFS", "COUNTRY", "EOF"};
  EXPECT_EQ(Names(globals), expected);
  // record is an index into the filtered list, not a record type: 15 is WINDOW1 and 23 is COUNTRY.
  // A record added to or removed from the expected names shifts the later numbers here.
  struct Field {
    size_t record;
    std::vector<uint8_t> data;
  } fields[] = {
      {0, Bytes({0, 6, 5, 0, 0xBB, 0x0D, 0xCC, 0x07, 0, 0, 0, 0, 0, 6, 0, 0})},  // BOF
      {1, Bytes({0xB0, 0x04})},                                                 // 1200
      {2, Bytes({0, 0})},
      {3, {}},
      {5, Bytes({0xB0, 0x04})},
      {7, {}},
      {8, {}},  // TABID without sheets
      {9, Bytes({14, 0})},
      {15, Bytes({0x68, 1, 30, 0, 0x1E, 0x1D, 0x60, 0x18, 0x38, 0, 0, 0, 0, 0, 1, 0, 0x58, 2})},
      {19, Bytes({1, 0})},  // PRECISION
      {23, Bytes({7, 0, 7, 0})},
      {24, {}},
  };
  for (const Field& f : fields) EXPECT_EQ(globals[f.record].data, f.data) << f.record;
  EXPECT_TRUE(globals[0].pos == 0);
}

TEST(Globals, WriteAccessHoldsTheUserNamePaddedTo112Bytes) {
  platform::TMemoryStream stream;
  WriteWriteAccess(stream, "Kalidor");
  const auto rec = ParseRecords(stream.Bytes()).at(0);
  // Layout of the data: a two-byte count of UTF-16 units, a flag byte of 1, then the units with
  // the low byte first. Seven letters fill 3 + 14 = 17 bytes, which leaves 95 bytes of 0x20 as
  // padding.
  std::vector<uint8_t> expected = Bytes({7, 0, 1, 'K', 0, 'a', 0, 'l', 0, 'i', 0, 'd', 0, 'o', 0, 'r', 0});
  expected.resize(112, 0x20);
  EXPECT_EQ(RecordName(rec.type), "WRITEACCESS");
  EXPECT_EQ(rec.data, expected);
}

// After the 3 leading bytes, 109 of the 112 remain, room for 54 units and one odd byte. A
// surrogate pair counts as two units and is dropped whole if only its first half fits.
TEST(Globals, WriteAccessCutsLongNamesAtWholeCharacters) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  struct Case {
    std::string name;
    size_t units;
  } cases[] = {
      {std::string(66, 'n'), 54},
      {std::string(53, 'n') + emoji, 53},  // the pair would need units 54 and 55
      {std::string(52, 'n') + emoji + "x", 54},
      {std::string(54, '\xE4'), 54},  // 1252 bytes are one unit each
      {"", 0},
  };
  for (const Case& c : cases) {
    platform::TMemoryStream stream;
    WriteWriteAccess(stream, c.name);
    const auto rec = ParseRecords(stream.Bytes()).at(0);
    ASSERT_EQ(rec.data.size(), 112u);
    EXPECT_EQ(U16(rec.data, 0), c.units) << c.name;
    // The byte after the last unit must be padding. With 54 units that is index 3 + 108 = 111, the
    // last byte of the record, so the check stays in range even for a full name.
    EXPECT_EQ(rec.data[3 + 2 * c.units], 0x20);
  }
}

TEST(Globals, SheetDirectoryPointsAtEachWorksheetBOF) {
  TkpaXLSWorkbook wb;
  wb.AddWorksheet()->SetName("Report");
  // The literal is split because a hex escape takes in every hex digit that follows, and the b of
  // the name is one.
  wb.AddWorksheet()->SetName("\xC3\x9C" "bersicht\xE2\x82\xAC");  // U-umlaut ... euro: 10 units
  wb.AddWorksheet()->GetRange(0, 0, 1, 1)->SetValue("x");
  const auto bytes = WriteToMemory(wb);
  const auto globals = Substreams(bytes).at(0);
  EXPECT_EQ(OfType(globals, "TABID").at(0).data, Bytes({1, 0, 2, 0, 3, 0}));
  const auto sheets = OfType(globals, "BOUNDSHEET");
  ASSERT_EQ(sheets.size(), 3u);
  // 20 bytes are the 4-byte stream position, 4 bytes up to the name, and 6 letters of two bytes.
  // The position depends on all that is written before the sheet, so the next check skips it and
  // the loop below follows it.
  EXPECT_EQ(sheets[0].data.size(), 20u);
  EXPECT_EQ(std::vector<uint8_t>(sheets[0].data.begin() + 4, sheets[0].data.end()),
            Bytes({0, 0, 6, 1, 'R', 0, 'e', 0, 'p', 0, 'o', 0, 'r', 0, 't', 0}));
  EXPECT_EQ(sheets[1].data[6], 10);
  EXPECT_EQ(sheets[1].data.size(), 8u + 20);
  EXPECT_EQ(U16(sheets[1].data, 8), 0x00DC);
  // The tenth and last unit starts at 8 + 2 * 9 = 26.
  EXPECT_EQ(U16(sheets[1].data, 26), 0x20AC);
  for (const auto& sheet : sheets) {
    const size_t bof = U32(sheet.data, 0);
    // Stops the test before the slices below could run past the end of the bytes.
    ASSERT_LT(bof + 8, bytes.size());
    EXPECT_EQ(RecordName(U16(std::vector<uint8_t>(bytes.begin() + bof, bytes.begin() + bof + 8), 0)),
              "BOF");
    // The 4-byte record header and the 2-byte version come before the substream type, hence offset
    // 6. A worksheet has 0x10 there, where the globals have 5.
    EXPECT_EQ(bytes[bof + 6], 0x10);
  }
  // The globals' tail: directory, COUNTRY, the table of the one text, EOF.
  const std::vector<std::string> tail = {
      "USESELFS", "BOUNDSHEET", "BOUNDSHEET", "BOUNDSHEET", "COUNTRY", "SST", "EXTSST", "EOF"};
  const auto types = Names(GlobalsWithoutFormats(bytes));
  EXPECT_EQ(std::vector<std::string>(types.end() - 8, types.end()), tail);
}

TEST(Globals, NoStringTableOrExternalReferencesWithoutTextsAndFormulas) {
  TkpaXLSWorkbook wb;
  wb.AddWorksheet()->GetRange(0, 0, 0, 0)->SetValue(3.0);
  const auto globals = Substreams(WriteToMemory(wb)).at(0);
  for (const char* name : {"SST", "EXTSST", "SUPBOOK", "EXTERNSHEET"})
    EXPECT_TRUE(OfType(globals, name).empty()) << name;
}

TEST(Globals, WritingTwiceGivesTheSameBytes) {
  TkpaXLSWorkbook wb;
  auto* s = wb.AddWorksheet();
  s->GetRange(0, 0, 2, 1)->SetValue("merged");
  s->GetRange(0, 5, 0, 5)->SetValue(1.5);
  s->GetRange(0, 6, 0, 6)->SetFormula("Other!A1");
  s->GetCol(1)->SetWidth(4000);
  TkpaExcelWriter writer;
  platform::TMemoryStream a, b;
  writer.WriteWorkbook(wb, a);
  writer.WriteWorkbook(wb, b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
  EXPECT_EQ(WriteToMemory(wb), a.Bytes());
}

// With several faults the save names the one that stands first in the file: a sheet the
// records cannot carry before all else, a number format before a formula.
TEST(Globals, TheFirstFaultInFileOrderIsReported) {
  struct Case {
    const char* expected;
    void (*fill)(TkpaXLSWorkbook&);
  } cases[] = {
      {"Invalid formula [1+]", [](TkpaXLSWorkbook&) {}},
      {"column 300", [](TkpaXLSWorkbook& wb) { wb.AddWorksheet()->GetRange(0, 0, 300, 0); }},
      {"number format longer",
       [](TkpaXLSWorkbook& wb) { wb.Sheet(0)->GetRange(5, 5, 5, 5)->Restyle()->NumberFormat = std::string(5000, '0'); }},
  };
  for (const Case& c : cases) {
    TkpaXLSWorkbook wb;
    auto* s = wb.AddWorksheet();
    s->GetRange(0, 0, 0, 0)->SetFormula("1+");
    s->GetRange(0, 1, 0, 1)->SetFormula("2+");
    c.fill(wb);
    TkpaExcelWriter writer;
    platform::TMemoryStream stream;
    try {
      writer.WriteWorkbook(wb, stream);
      ADD_FAILURE() << c.expected << ": no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// A writer that failed, on a formula or on a sheet's limits, writes the next workbook as a
// fresh writer does.
TEST(Globals, NothingOfAFailedWriteSurvivesIntoTheNext) {
  TkpaXLSWorkbook wb;
  auto* s = wb.AddWorksheet();
  s->GetRange(0, 0, 1, 0)->SetFormula("Sheet9!A1");
  s->GetRange(0, 2, 0, 2)->SetFormula("1+");
  s->GetRange(0, 3, 2, 3)->SetValue("text");
  TkpaExcelWriter writer;
  for (const char* failing : {"formula", "limits"}) {
    if (std::string(failing) == "limits") s->GetCol(400);
    platform::TMemoryStream stream;
    EXPECT_THROW(writer.WriteWorkbook(wb, stream), std::runtime_error) << failing;
  }
  TkpaXLSWorkbook good;
  auto* g = good.AddWorksheet();
  g->GetRange(0, 0, 0, 0)->SetFormula("A2*2");
  g->GetRange(1, 1, 3, 2)->SetValue("merged");
  platform::TMemoryStream after;
  writer.WriteWorkbook(good, after);
  EXPECT_EQ(after.Bytes(), WriteToMemory(good));
}

}  // namespace
}  // namespace sheetout::testing
