#include "writer/kpaWriters.h"

#include "writer/kpaCompilePass.h"
#include "codecs/compound_file.h"
#include "writer/kpaFormats.h"
#include "writer/kpaGlobals.h"
#include "writer/kpaRecord.h"
#include "writer/kpaSST.h"
#include "writer/kpaSheetNames.h"
#include "writer/kpaWorksheetWriter.h"

namespace sheetout {

TkpaExcelWriter::TkpaExcelWriter() = default;
TkpaExcelWriter::~TkpaExcelWriter() = default;

void TkpaExcelWriter::Save(TkpaXLSWorkbook& workbook, const std::string& fileName) {
  // The compound file writes into a temporary file and replaces the target only on Commit;
  // destroying it after a failure removes the temporary file.
  std::unique_ptr<platform::TCompoundFile> file = platform::TCompoundFile::Create(fileName);
  platform::TStream& stream = file->CreateStream("Workbook");
  WriteWorkbook(workbook, stream);
  file->Commit();
}

void TkpaExcelWriter::WriteWorkbook(TkpaXLSWorkbook& workbook, platform::TStream& stream) {
  struct Cleanup {
    TkpaExcelWriter& writer;
    ~Cleanup() { writer.FreeTables(); }
  } cleanup{*this};

  Workbook = &workbook;
  size_t pictures = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s)
    pictures += static_cast<size_t>(workbook.Sheet(s)->Images.Count());
  SheetInfos = std::vector<rkpaSheetInfo>(static_cast<size_t>(workbook.SheetCount()));
  PictureColors = std::vector<rkpaPictureColors>(pictures);
  MergedAreas = std::vector<std::vector<TkpaMergedArea>>(static_cast<size_t>(workbook.SheetCount()));
  // Refuses sheets the records cannot carry before anything is written.
  PrepareRanges();
  Drawings.Collect(workbook);
  Palette.Reset();
  GlobalsStart = stream.GetPosition();

  WriteGlobals(stream);

  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    SheetInfos[static_cast<size_t>(s)].StreamPos =
        static_cast<int32_t>(StreamOffset32(stream.GetPosition()));
    WriteWorksheet(stream, *workbook.Sheet(s));
  }
  // The sheet directory: each BOUNDSHEET's offset field gets its worksheet's BOF position.
  for (const rkpaSheetInfo& info : SheetInfos) {
    stream.SetPosition(info.BoundSheetPos);
    const biff::TLe32 pos(static_cast<uint32_t>(info.StreamPos));
    stream.Write(&pos, sizeof pos);
  }
}

// The globals substream, from BOF to EOF.
void TkpaExcelWriter::WriteGlobals(platform::TStream& stream) {
  TkpaXLSWorkbook& workbook = *Workbook;
  WriteGlobalsHead(stream, workbook);

  // Fonts, number formats, cell formats and the palette; the style uses keep their cell
  // formats for the worksheets.
  TkpaFormatTables(Palette, StyleUses).Write(stream, workbook, PictureColors);

  WriteUInt16Record(stream, biff::rtUSESELFS, 0);
  const std::vector<std::string> names = FileSheetNames(workbook);
  for (size_t s = 0; s < names.size(); ++s)
    SheetInfos[s].BoundSheetPos = static_cast<int32_t>(StreamOffset32(WriteBoundSheet(stream, names[s])));
  WriteCountry(stream);

  // The formulas were compiled before anything was written; an error of theirs comes after
  // the errors of what stands before them in the file.
  if (FormulaError) std::rethrow_exception(FormulaError);
  WriteExternalReferences(stream, Compiler, workbook);
  Drawings.Write(stream);
  WriteSharedStrings(stream, workbook);
  WriteEOF(stream);
}

void TkpaExcelWriter::WriteWorksheet(platform::TStream& stream,
                                     const TkpaXLSWorksheet& worksheet) {
  const int32_t index = worksheet.GetIndex();
  const std::vector<TkpaMergedArea>* merged =
      index >= 0 ? &MergedAreas[static_cast<size_t>(index)] : nullptr;
  TkpaWorksheetWriter(stream, GlobalsStart, &StyleUses, &Formulas)
      .WriteWorksheet(worksheet, Drawings.Sheet(index), nullptr, merged);
}

// The one walk over every range, worksheets in order and ranges in list order, before
// anything is written: the limits check, the style uses (in the order CollectStyleUses
// meets them), each worksheet's merged areas, and the formulas compiled. After a formula's
// error the walk only checks; the error waits in FormulaError.
void TkpaExcelWriter::PrepareRanges() {
  StyleUses.Clear();
  for (int32_t s = 0; s < Workbook->SheetCount(); ++s) {
    const TkpaXLSWorksheet& sheet = *Workbook->Sheet(s);
    std::vector<TkpaMergedArea>& merged = MergedAreas[static_cast<size_t>(s)];
    StyleUses.BeginSheet(sheet);
    CheckWorksheetLimits(sheet, [&](const TkpaXLSRange& range) {
      StyleUses.Meet(range);
      AddMergedArea(range, merged);
      if (FormulaError || range.GetCellKind() != ckFormula) return;
      try {
        CompileRangeFormula(range, Compiler, Formulas);
      } catch (...) {
        FormulaError = std::current_exception();
      }
    });
  }
}

// Nothing of one write survives into the next, also after a failure. The ranges hold
// nothing of the writer's but their SSTIndex, which every save numbers anew.
void TkpaExcelWriter::FreeTables() {
  Palette.ForgetUsedColors();
  StyleUses.Clear();
  Compiler.Clear();
  Formulas.Clear();
  SheetInfos = std::vector<rkpaSheetInfo>();
  PictureColors = std::vector<rkpaPictureColors>();
  Drawings.Clear();
  MergedAreas = std::vector<std::vector<TkpaMergedArea>>();
  FormulaError = nullptr;
  Workbook = nullptr;
}

}  // namespace sheetout
