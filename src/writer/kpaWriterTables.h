// The writer's per-save tables of the worksheets and pictures. A range has no entry of its
// own: its cell format is its style use's (kpaStyleUses.h), its formula's tokens are in
// kpaFormulaTokens.h.
#pragma once

#include <cstdint>

namespace sheetout {

// One per worksheet, in workbook order.
struct rkpaSheetInfo {
  int32_t StreamPos = 0;      // stream position of the worksheet's BOF
  int32_t BoundSheetPos = 0;  // stream position of the offset field of its BOUNDSHEET
};

// One per picture, through the worksheets in workbook order and their pictures in order.
struct rkpaPictureColors {
  int32_t FrameColorIndex = 0;
  int32_t ForeColorIndex = 0;
  int32_t BackColorIndex = 0;
};

}  // namespace sheetout
