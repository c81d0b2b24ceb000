// The font, number-format and cell-format (XF) tables of one save, with their records.
//
// Every table hands out the position of the first equal entry (an interning table).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/kpaExcel.h"
#include "model/kpaInternTable.h"
#include "platform/stream.h"
#include "writer/kpaNumberFormatNames.h"
#include "writer/kpaPalette.h"
#include "writer/kpaStyleUses.h"
#include "writer/kpaWriterTables.h"
#include "writer/kpaXF.h"

namespace sheetout {

// One entry of the number-format table.
struct rkpaFormatEntry {
  std::string Code;
  int32_t Number = 0;
  bool operator==(const rkpaFormatEntry&) const = default;
};

// The built-in number formats that start the format table (the currency formats of the
// Russian locale), and the number of the first collected format: 50 to 163 are the
// numbers of built-in formats, and readers take a number among them for a built-in one.
const std::vector<rkpaFormatEntry>& BuiltInFormats();
constexpr int32_t kFirstUserFormat = 164;
// The font sizes a FONT record holds, in points.
constexpr int32_t kMinFontPoints = 1;
constexpr int32_t kMaxFontPoints = 409;
// The first four FONT records hold the default font; the file has no font index 4.
constexpr int32_t kDefaultFontCount = 4;
// The font index of font table position p: position 0 is the default font, which the
// ranges refer to as font 1; the others follow the four default records.
constexpr int32_t FontIndexOfPosition(int32_t p) { return p == 0 ? 1 : p + kDefaultFontCount; }
// The XF index of cell XF table position p (XFs 0 to 14 are the style XFs).
constexpr int32_t XFIndexOfPosition(int32_t p) { return p + 15; }
// The highest XF index a cell can carry: readers (xlrd among them) take the index as a signed
// 16-bit number. Excel 97-2003 itself shows only about 4,000 distinct formats.
constexpr int32_t kMaxXFIndex = 32767;

// The six fixed cell XFs that start the cell XF table (XF 15 to 20).
std::vector<TkpaXFBody> CellXFTemplates();

// FONT, FORMAT and XF records.
void WriteFontRecord(platform::TStream& stream, const TkpaXLSFont& font, int32_t colorIndex);
void WriteFormatRecord(platform::TStream& stream, std::string_view code, int32_t number);
void WriteXFRecord(platform::TStream& stream, const TkpaXFBody& body);
// The 15 style XF records, and the 6 STYLE records.
void WriteStyleXFRecords(platform::TStream& stream);
void WriteStyleRecords(platform::TStream& stream);

// The formatting part of the globals for one save: fonts, number formats and cell formats,
// each distinct one kept once in the order of the style uses, which a walk over all ranges
// (worksheets in order, ranges in list order) met: CollectStyleUses, or the save's own walk.
class TkpaFormatTables {
 public:
  TkpaFormatTables(TkpaPalette& palette, TkpaStyleUses& uses);
  ~TkpaFormatTables();
  TkpaFormatTables(const TkpaFormatTables&) = delete;
  TkpaFormatTables& operator=(const TkpaFormatTables&) = delete;

  // FONT, FORMAT, XF and STYLE records, then PALETTE when the palette changed. The order of
  // the steps fixes which palette slots new colours get: the fonts' colours, the XFs'
  // colours, the pictures' colours, each just before its record, and all before PALETTE.
  // uses must hold the uses of the workbook's ranges (CollectStyleUses). Gives every style
  // use its XF index and every picture its colours (colors has one entry per picture,
  // std::invalid_argument otherwise).
  // std::runtime_error when the distinct XFs pass kMaxXFIndex (equal formats share one XF
  // and count once), std::length_error when the number formats pass the 16-bit numbers.
  void Write(platform::TStream& stream, const TkpaXLSWorkbook& workbook,
             std::vector<rkpaPictureColors>& colors);

  // The tables as collected by Write.
  const std::vector<TkpaXLSFont>& Fonts() const { return fonts_.Entries(); }
  const std::vector<rkpaFormatEntry>& Formats() const { return formats_; }
  const std::vector<TkpaXFBody>& XFs() const { return xfs_.Entries(); }

 private:
  void WriteFontRecords(platform::TStream& stream);
  void WriteFormatRecords(platform::TStream& stream);
  void WriteXFRecords(platform::TStream& stream);
  void CollectPictureColors(const TkpaXLSWorkbook& workbook, std::vector<rkpaPictureColors>& colors);
  int32_t FormatNumberOf(const std::string& code);

  static size_t HashOfXF(const TkpaXFBody& body);

  TkpaPalette& palette_;
  TkpaStyleUses& uses_;
  // Per style use: its font and number format.
  struct TUseFormat {
    int32_t FontIndex = 0, FormatIndex = 0;
  };
  std::vector<TUseFormat> useFormats_;
  TkpaInternTable<TkpaXLSFont, TkpaSelfKey<TkpaXLSFont, HashOf>> fonts_;
  std::vector<rkpaFormatEntry> formats_;  // the FORMAT records, in order
  TkpaNumberFormatNames formatNames_;
  TkpaInternTable<TkpaXFBody, TkpaSelfKey<TkpaXFBody, HashOfXF>> xfs_;
};

}  // namespace sheetout
