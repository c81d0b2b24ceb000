// The font, number-format and cell-format (XF) tables of one save, with their records.
//
// Every table hands out the position of the first equal entry; hash indexes over the tables
// find that entry without scanning.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaPalette.h"
#include "writer/kpaWriterTables.h"
#include "writer/kpaXF.h"

namespace sheetout {

// One entry of the number-format table.
struct rkpaFormatEntry {
  std::string Code;
  int32_t Number = 0;
};

// The built-in number formats that start the format table (the currency formats of the
// Russian locale), and the number of the first collected format: 50 to 163 are the
// numbers of built-in formats, and readers take a number among them for a built-in one.
const std::vector<rkpaFormatEntry>& BuiltInFormats();
constexpr int32_t kFirstUserFormat = 164;
// The font sizes a FONT record holds, in points.
constexpr int32_t kMinFontPoints = 1;
constexpr int32_t kMaxFontPoints = 409;
// The font index of font table position p (the file has no font index 4).
constexpr int32_t FontIndexOfPosition(int32_t p) { return p + 1; }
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

class TkpaFormatTables {
 public:
  explicit TkpaFormatTables(TkpaPalette& palette);
  ~TkpaFormatTables();
  TkpaFormatTables(const TkpaFormatTables&) = delete;
  TkpaFormatTables& operator=(const TkpaFormatTables&) = delete;

  // Links every range (worksheets in order, ranges in list order) to its entry of infos
  // through WriterEntry and sets FontIndex. infos has one entry per range
  // (std::invalid_argument otherwise) and must live until CollectXFs is done.
  void CollectFonts(TkpaXLSWorkbook& workbook, TkpaRangeInfos& infos);
  // One FONT per table entry; each colour index is requested just before its record.
  // Frees the font table.
  void WriteFontRecords(platform::TStream& stream);
  // Sets FormatIndex of every range.
  void CollectFormats(TkpaXLSWorkbook& workbook);
  // One FORMAT per table entry; frees the table.
  void WriteFormatRecords(platform::TStream& stream);
  // The 15 style XF records.
  static void WriteStyleXFRecords(platform::TStream& stream);
  // Builds the cell XF of every range and sets XFIndex. Throws std::runtime_error when the
  // distinct XFs pass kMaxXFIndex (equal formats share one XF and count once).
  void CollectXFs(TkpaXLSWorkbook& workbook);
  // One XF per cell XF table entry; frees the table.
  void WriteXFRecords(platform::TStream& stream);
  // The 6 STYLE records.
  static void WriteStyleRecords(platform::TStream& stream);
  // One entry per picture (worksheets in order, pictures in list order); colors has one
  // entry per picture (std::invalid_argument otherwise).
  void CollectPictureColors(TkpaXLSWorkbook& workbook, std::vector<rkpaPictureColors>& colors);

  // The tables as collected, until their records are written.
  const std::vector<TkpaXLSFont>& Fonts() const { return fonts_; }
  const std::vector<rkpaFormatEntry>& Formats() const { return formats_; }
  const std::vector<TkpaXFBody>& XFs() const { return xfs_; }

 private:
  // A style as the ranges use it: a worksheet's style entry, merged or single-cell. The
  // tables are built from these in the order of their first range, which is the order in
  // which a walk over all ranges first meets each font, format and XF.
  struct TStyleUse {
    const TkpaXLSStyle* Style;
    bool Merged;
    int32_t FontIndex = 0, FormatIndex = 0, XFIndex = 0;
  };
  std::vector<TStyleUse> uses_;
  TkpaRangeInfos* infos_ = nullptr;
  TkpaRangeInfos& Infos() const;

  struct TFontHash {
    size_t operator()(const TkpaXLSFont& f) const noexcept;
  };
  struct TXFHash {
    size_t operator()(const TkpaXFBody& b) const noexcept;
  };

  TkpaPalette& palette_;
  std::vector<TkpaXLSFont> fonts_;
  std::unordered_map<TkpaXLSFont, int32_t, TFontHash> fontIndex_;  // font -> first position
  std::vector<rkpaFormatEntry> formats_;
  std::unordered_map<std::string, int32_t> formatByCode_;      // exact code -> number
  std::unordered_map<std::u32string, int32_t> formatByFolded_;  // case-folded code -> number
  std::vector<TkpaXFBody> xfs_;
  std::unordered_map<TkpaXFBody, int32_t, TXFHash> xfIndex_;  // body -> first position
};

}  // namespace sheetout
