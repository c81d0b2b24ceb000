// The fixed records of the workbook globals, and the substream framing shared with the
// worksheets.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/kpaExcel.h"
#include "platform/stream.h"

namespace sheetout {

// BOF of a substream (globals or worksheet).
void WriteBOF(platform::TStream& stream, uint16_t substreamType);
void WriteEOF(platform::TStream& stream);
// A record whose data is one u16.
void WriteUInt16Record(platform::TStream& stream, uint16_t type, uint16_t value);

// The globals from BOF to BOOKBOOL, before the font table.
void WriteGlobalsHead(platform::TStream& stream, const TkpaXLSWorkbook& workbook);
void WriteWriteAccess(platform::TStream& stream, std::string_view userName);
void WriteTabId(platform::TStream& stream, int32_t sheetCount);
// BOUNDSHEET with offset 0 for a sheet of this name; returns the stream position of its
// offset field.
int64_t WriteBoundSheet(platform::TStream& stream, std::string_view name);
void WriteCountry(platform::TStream& stream);

// A stream position as the 32-bit offset the records carry; throws beyond 4 GiB.
uint32_t StreamOffset32(int64_t position);

}  // namespace sheetout
