#include "writer/kpaFormats.h"

// Placeholder until the format tables land.
namespace sheetout {
struct TkpaFormatTables::Impl {};
TkpaFormatTables::TkpaFormatTables(TkpaPalette& palette) : palette_(palette), impl_(new Impl) {}
TkpaFormatTables::~TkpaFormatTables() { delete impl_; }
void TkpaFormatTables::CollectFonts(TkpaXLSWorkbook& workbook, std::vector<rkpaRangeInfo>& infos) {
  size_t n = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s)
    for (int32_t r = 0; r < workbook.Sheet(s)->RangeCount(); ++r)
      workbook.Sheet(s)->Range(r)->WriterEntry = &infos[n++];
}
void TkpaFormatTables::WriteFontRecords(platform::TStream&) {}
void TkpaFormatTables::CollectFormats(TkpaXLSWorkbook&) {}
void TkpaFormatTables::WriteFormatRecords(platform::TStream&) {}
void TkpaFormatTables::WriteStyleXFRecords(platform::TStream&) {}
void TkpaFormatTables::CollectXFs(TkpaXLSWorkbook&) {}
void TkpaFormatTables::WriteXFRecords(platform::TStream&) {}
void TkpaFormatTables::WriteStyleRecords(platform::TStream&) {}
void TkpaFormatTables::CollectPictureColors(TkpaXLSWorkbook&, std::vector<rkpaPictureColors>&) {}
}  // namespace sheetout
