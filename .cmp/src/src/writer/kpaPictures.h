// The picture records of a worksheet: OBJ and IMDATA per picture.
#pragma once

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaWriterTables.h"

namespace sheetout {

// Writes OBJ and IMDATA for every picture of the worksheet in Images order; nothing when
// there is none. colors points at the worksheet's first entry of the picture colour table.
void WritePictures(platform::TStream& stream, const TkpaXLSWorksheet& worksheet,
                   const rkpaPictureColors* colors);

}  // namespace sheetout
