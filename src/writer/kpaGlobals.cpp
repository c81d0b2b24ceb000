#include "writer/kpaGlobals.h"

#include <cstddef>
#include <stdexcept>

#include "platform/text.h"
#include "writer/kpaRecord.h"

namespace sheetout {

namespace {

constexpr size_t kWriteAccessSize = 112;
constexpr size_t kWriteAccessMaxUnits = 54;  // 3 + 2 x 54 bytes fit into 112
constexpr uint16_t kFnGroupCount = 14;
constexpr uint16_t kCountry = 7;

// The first characters of the name that fit into the unit budget; never cuts a character.
std::u16string CutToUnits(std::string_view text, size_t maxUnits) {
  std::u16string units = platform::ToUtf16(platform::TruncateChars(text, maxUnits));
  if (units.size() > maxUnits) {
    size_t n = maxUnits;
    if (n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;  // keep pairs whole
    units.resize(n);
  }
  return units;
}

// WINDOW1: position 360/30, size 7454 x 6240 twips, flags 0x0038 (scroll bars and
// sheet tabs), active sheet 0, first tab 0, 1 selected sheet, tab bar 600 per mille.
void WriteWindow1(platform::TStream& stream) {
  WriteRecord(stream, biff::rtWINDOW1,
              biff::TWindow1Body{.left = 360, .top = 30, .width = 7454, .height = 6240,
                                 .flags = 0x0038, .selectedTabs = 1, .tabBarWidth = 600});
}

}  // namespace

uint32_t StreamOffset32(int64_t position) {
  if (position < 0 || position > 0xFFFFFFFFll)
    throw std::runtime_error("Workbook stream exceeds 4 GiB");
  return static_cast<uint32_t>(position);
}

// BOF: no history flags; the lowest version is BIFF8's in the globals, none in a worksheet.
void WriteBOF(platform::TStream& stream, uint16_t substreamType) {
  WriteRecord(stream, biff::rtBOF,
              biff::TBofBody{.version = biff::kBIFF8Version,
                             .substream = substreamType,
                             .build = biff::kBOFBuild,
                             .year = biff::kBOFYear,
                             .lowestVersion = substreamType == biff::kBOFGlobals
                                                  ? uint32_t{biff::kBIFF8Version}
                                                  : 0});
}

void WriteEOF(platform::TStream& stream) { WriteRecord(stream, biff::rtEOF, nullptr, 0); }

void WriteUInt16Record(platform::TStream& stream, uint16_t type, uint16_t value) {
  WriteRecord(stream, type, biff::TLe16(value));
}

// WRITEACCESS, 112 bytes: the user name as a long string, padded with blanks.
void WriteWriteAccess(platform::TStream& stream, std::string_view userName) {
  biff::ByteWriter b;
  b.putLongString(CutToUnits(userName, kWriteAccessMaxUnits));
  while (b.size() < kWriteAccessSize) b.put8(0x20);
  WriteRecord(stream, biff::rtWRITEACCESS, b);
}

// TABID: one u16 per worksheet, 1 to n.
void WriteTabId(platform::TStream& stream, int32_t sheetCount) {
  biff::ByteWriter b;
  for (int32_t i = 1; i <= sheetCount; ++i) b.put16(static_cast<uint16_t>(i));
  WriteRecord(stream, biff::rtTABID, b);
}

void WriteGlobalsHead(platform::TStream& stream, const TkpaXLSWorkbook& workbook) {
  WriteBOF(stream, biff::kBOFGlobals);
  WriteUInt16Record(stream, biff::rtINTERFACEHDR, biff::kCodePage);
  WriteUInt16Record(stream, biff::rtMMS, 0);
  WriteRecord(stream, biff::rtINTERFACEEND, nullptr, 0);
  WriteWriteAccess(stream, workbook.UserName);
  WriteUInt16Record(stream, biff::rtCODEPAGE, biff::kCodePage);
  WriteUInt16Record(stream, biff::rtDSF, 0);
  WriteRecord(stream, biff::rtEXCEL9FILE, nullptr, 0);
  WriteTabId(stream, workbook.SheetCount());
  WriteUInt16Record(stream, biff::rtFNGROUPCOUNT, kFnGroupCount);
  WriteUInt16Record(stream, biff::rtWINDOWPROTECT, 0);
  WriteUInt16Record(stream, biff::rtPROTECT, 0);
  WriteUInt16Record(stream, biff::rtPASSWORD, 0);  // no password
  WriteUInt16Record(stream, biff::rtPROT4REV, 0);
  WriteUInt16Record(stream, biff::rtPROT4REVPASS, 0);
  WriteWindow1(stream);
  WriteUInt16Record(stream, biff::rtBACKUP, 0);
  WriteUInt16Record(stream, biff::rtHIDEOBJ, 0);    // show all objects
  WriteUInt16Record(stream, biff::rtDATEMODE, 0);   // 1900 date system
  WriteUInt16Record(stream, biff::rtPRECISION, 1);  // full precision
  WriteUInt16Record(stream, biff::rtREFRESHALL, 0);
  WriteUInt16Record(stream, biff::rtBOOKBOOL, 0);
}

// BOUNDSHEET of a worksheet; its BOF position is written once the worksheet is.
int64_t WriteBoundSheet(platform::TStream& stream, std::string_view sheetName) {
  const std::u16string name = CutToUnits(sheetName, 255);
  biff::ByteWriter b;
  b.put(biff::TBoundSheetHead{.nameUnits = static_cast<uint8_t>(name.size())});
  b.putUtf16(name);
  const int64_t offsetField =
      stream.GetPosition() + sizeof(biff::TRecordHeader) + offsetof(biff::TBoundSheetHead, bofPosition);
  WriteRecord(stream, biff::rtBOUNDSHEET, b);
  return offsetField;
}

// COUNTRY: default and system country 7.
void WriteCountry(platform::TStream& stream) {
  biff::ByteWriter b;
  b.put16(kCountry);
  b.put16(kCountry);
  WriteRecord(stream, biff::rtCOUNTRY, b);
}

}  // namespace sheetout
