#include "writer/kpaPictures.h"

// Placeholder until the picture records land.
namespace sheetout {
void WritePictures(platform::TStream&, const TkpaXLSWorksheet&, const rkpaPictureColors*) {}
}  // namespace sheetout
