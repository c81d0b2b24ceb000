// The pictures of one worksheet: its drawing part with one two-cell anchor per picture,
// the drawing's relationships and the image parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/kpaExcel.h"
#include "xlsx/zip_writer.h"

namespace sheetout::xlsx {

// The pictures of the worksheet that are drawn: those whose file loaded.
std::vector<const TkpaImage*> DrawnPictures(const TkpaXLSWorksheet& worksheet);

// The file name ending of the image part of a picture ("emf", "png", "jpeg").
const char* ImageExtension(const TkpaImage& image);

// Writes xl/drawings/drawingN.xml, its relationships and one image part per picture, named
// xl/media/imageK.EXT with K counted on from firstImage (1-based over the workbook).
void WriteDrawingParts(TZipWriter& zip, const TkpaXLSWorksheet& worksheet, int32_t drawing,
                       const std::vector<const TkpaImage*>& pictures, int32_t firstImage);

}  // namespace sheetout::xlsx
