// The writer's per-save tables, reached from the model during one save.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/kpaChunked.h"

namespace sheetout {

// One per range, numbered through the worksheets in workbook order and each worksheet's
// ranges in list order.
// The range's cell format is its style use's (see kpaStyleUses.h).
struct rkpaRangeInfo {
  int32_t TokensSize = 0;
  std::unique_ptr<uint8_t[]> Tokens;  // compiled formula tokens, or null
};

// The writer's entries of one save. Kept in blocks rather than one array: a large report
// frees its page copies before the save, and the pool's blocks reuse that memory instead of
// mapping fresh pages.
using TkpaRangeInfos = TChunkedList<rkpaRangeInfo>;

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
