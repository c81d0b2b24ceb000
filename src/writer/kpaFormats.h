// The font, number-format and cell-format (XF) tables of one save, with their records.
#pragma once

#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaPalette.h"
#include "writer/kpaWriterTables.h"

namespace sheetout {

class TkpaFormatTables {
 public:
  explicit TkpaFormatTables(TkpaPalette& palette);
  ~TkpaFormatTables();

  // Links every range (worksheets in order, ranges in list order) to its entry of infos
  // through WriterEntry and sets FontIndex. infos has one entry per range.
  void CollectFonts(TkpaXLSWorkbook& workbook, std::vector<rkpaRangeInfo>& infos);
  // One FONT per table entry; each colour index is requested just before its record.
  void WriteFontRecords(platform::TStream& stream);
  // Sets FormatIndex of every range.
  void CollectFormats(TkpaXLSWorkbook& workbook);
  void WriteFormatRecords(platform::TStream& stream);
  // The 15 style XF records.
  static void WriteStyleXFRecords(platform::TStream& stream);
  // Builds the cell XF of every range and sets XFIndex.
  void CollectXFs(TkpaXLSWorkbook& workbook);
  void WriteXFRecords(platform::TStream& stream);
  // The 6 STYLE records.
  static void WriteStyleRecords(platform::TStream& stream);
  // One entry per picture (worksheets in order, pictures in list order).
  void CollectPictureColors(TkpaXLSWorkbook& workbook, std::vector<rkpaPictureColors>& colors);

 private:
  struct Impl;
  TkpaPalette& palette_;
  Impl* impl_;
};

}  // namespace sheetout
