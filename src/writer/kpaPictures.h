// The pictures of a worksheet as shapes of its drawing: MSODRAWING records with the
// drawing, its group shape and one picture frame per picture, each followed by its OBJ.
#pragma once

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaDrawingGroup.h"

namespace sheetout {

// Writes the worksheet's drawing, its pictures in Images order (those without a blip are
// left out); nothing when drawing is null.
void WritePictures(platform::TStream& stream, const TkpaXLSWorksheet& worksheet,
                   const TkpaSheetDrawing* drawing);

}  // namespace sheetout
