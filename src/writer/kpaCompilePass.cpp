#include "writer/kpaCompilePass.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "writer/BIFF8_Types.h"
#include "writer/kpaRecord.h"

namespace sheetout {

namespace {
// The tokens follow the FORMULA record's head, and readers take no CONTINUE after them.
constexpr int32_t kMaxFormulaRecordTokens =
    static_cast<int32_t>(biff::kMaxRecordData - sizeof(biff::TFormulaHead));
}  // namespace

void CompileRangeFormula(const TkpaXLSRange& range, TkpaExcelFormulaCompiler& compiler,
                         TkpaFormulaTokens& tokens) {
  const std::string& formula = range.Formula();
  std::unique_ptr<uint8_t[]> bytes;
  int32_t size = 0;
  compiler.Compile(formula, bytes, size);
  // A formula of blanks has no tokens, and a FORMULA record without an expression breaks
  // the file.
  if (size == 0) throw std::runtime_error("Invalid formula [" + formula + "]");
  if (size > kMaxFormulaRecordTokens) throw std::runtime_error("Formula too long [" + formula + "]");
  tokens.Set(range, std::move(bytes), size);
}

namespace {

// SUPBOOK of the workbook being written: the number of its referenced sheets, then 0x0401.
void WriteSupBookSelfRecord(platform::TStream& stream, const TkpaExtWorkbook& workbook) {
  biff::ByteWriter body;
  body.put16(static_cast<uint16_t>(workbook.SheetCount()));
  body.put16(0x0401);
  WriteRecord(stream, biff::rtSUPBOOK, body);
}

// SUPBOOK of another workbook: sheet count u16; file name as a long string whose first
// character is U+0001 (an encoded file name follows): length u16 (name + 1), option byte 0x01,
// UTF-16LE; then each sheet name as a long string (length u16, 0x01, UTF-16LE).
void WriteSupBookExternalRecord(platform::TStream& stream, const TkpaExtWorkbook& workbook) {
  const std::u16string file = platform::ToUtf16(workbook.Name);
  biff::ByteWriter body;
  body.put16(static_cast<uint16_t>(workbook.SheetCount()));
  body.put16(static_cast<uint16_t>(file.size() + 1));
  body.put8(0x01);
  body.put16(0x0001);
  body.putUtf16(file);
  bool fits = file.size() + 1 <= 0xFFFF;
  for (int32_t i = 0; i < workbook.SheetCount(); ++i) {
    const std::u16string sheet = platform::ToUtf16(workbook.Sheet(i)->Name);
    fits = fits && sheet.size() <= 0xFFFF;
    body.put16(static_cast<uint16_t>(sheet.size()));
    body.put8(0x01);
    body.putUtf16(sheet);
  }
  // Strings would be cut by CONTINUE records, which readers do not take for this record.
  if (!fits || body.size() > biff::kMaxRecordData)
    throw std::runtime_error("External reference too long [" + workbook.Name + "]");
  WriteRecord(stream, biff::rtSUPBOOK, body);
}

// EXTERNSHEET: count u16, then per reference SUPBOOK position, first and last sheet (u16).
// A sheet of the workbook being written is its worksheet position, 0xFFFF when none has
// exactly its name.
void WriteExternSheetRecord(platform::TStream& stream, const TkpaExtRefs& refs,
                            const TkpaXLSWorkbook& workbook) {
  biff::ByteWriter body;
  body.put16(static_cast<uint16_t>(refs.SheetCount()));
  for (int32_t i = 0; i < refs.SheetCount(); ++i) {
    const TkpaExtSheet& sheet = *refs.Sheet(i);
    uint16_t number = static_cast<uint16_t>(sheet.SheetIndex);
    if (refs.Workbook(sheet.WorkbookIndex)->Name.empty()) {
      const int32_t position = workbook.IndexOfSheet(sheet.Name);
      number = position < 0 ? 0xFFFF : static_cast<uint16_t>(position);
    }
    body.put16(static_cast<uint16_t>(sheet.WorkbookIndex));
    body.put16(number);
    body.put16(number);
  }
  WriteRecord(stream, biff::rtEXTERNSHEET, body);
}

}  // namespace

void WriteExternalReferences(platform::TStream& stream, const TkpaExcelFormulaCompiler& compiler,
                             const TkpaXLSWorkbook& workbook) {
  const TkpaExtRefs& refs = compiler.ExtRefs;
  if (refs.SheetCount() == 0) return;
  if (refs.SheetCount() > kMaxExternSheets)
    throw std::runtime_error("Too many sheet references [" + std::to_string(refs.SheetCount()) + "]");
  for (int32_t w = 0; w < refs.WorkbookCount(); ++w) {
    const TkpaExtWorkbook& book = *refs.Workbook(w);
    if (book.Name.empty())
      WriteSupBookSelfRecord(stream, book);
    else
      WriteSupBookExternalRecord(stream, book);
  }
  WriteExternSheetRecord(stream, refs, workbook);
}

}  // namespace sheetout
