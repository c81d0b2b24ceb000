#include "layout/xlexporter.h"

#include "model/kpaExcel.h"

namespace sheetout {

// Placeholder until the page layout lands: objects are accepted and dropped.
TXlsExporter::TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t, bool cellMode)
    : Worksheet(worksheet), CellMode(cellMode) {}
TXlsExporter::~TXlsExporter() = default;
void TXlsExporter::NewPage() {}
int32_t TXlsExporter::AddLine(const TXlsLineObject* l) {
  return (l->x1 != l->x2 && l->y1 != l->y2) ? XLS_SLOPING_LINE : XLS_OK;
}
int32_t TXlsExporter::AddRectangle(const TXlsRectangleObject*) { return XLS_OK; }
int32_t TXlsExporter::AddText(const TXlsTextObject*) { return XLS_OK; }
int32_t TXlsExporter::AddImage(const TXlsImageObject*) { return XLS_OK; }
void TXlsExporter::SetupPage(int32_t paperSize, int32_t scale, int32_t landscape) {
  TkpaXLSPageSetup& ps = Worksheet->PageSetup;
  ps.MarginLeft = ps.MarginRight = ps.MarginTop = ps.MarginBottom = 0;
  ps.MarginHeader = ps.MarginFooter = 0;
  ps.ScalePercent = scale;
  ps.PaperSize = static_cast<uint8_t>(paperSize);
  ps.Landscape = landscape != 0 ? 1 : 0;
}
int32_t TXlsExporter::FinalizeWorksheet() { return XLS_OK; }

}  // namespace sheetout
