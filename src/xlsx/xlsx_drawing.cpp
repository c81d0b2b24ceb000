#include "xlsx/xlsx_drawing.h"

#include <algorithm>
#include <stdexcept>

#include "model/kpaImageAnchor.h"
#include "codecs/emf_writer.h"
#include "codecs/picture_encode.h"
#include "platform/screen.h"
#include "xlsx/xlsx_styles.h"
#include "xlsx/xlsx_worksheet.h"
#include "xlsx/xml_out.h"

namespace sheetout::xlsx {
namespace {

constexpr int64_t kEmuPerPixel = 9525;  // at 96 pixels per inch

// The size of a column in EMU: 1/256 characters of 7 pixels, and for a column without
// record the 64 pixels that spreadsheet programs give it (8 characters and the padding);
// of a row: 635 per twip. Offsets are exact fractions of these.
int64_t ColEmu(const TkpaXLSWorksheet& ws, int32_t col) {
  const TkpaXLSCol* c = ws.FindCol(col);
  if (!c) return 64 * kEmuPerPixel;
  return static_cast<int64_t>(c->Width) * platform::DefaultCharWidth() * kEmuPerPixel / 256;
}
int64_t RowEmu(const TkpaXLSWorksheet& ws, int32_t row) {
  const TkpaXLSRow* r = ws.FindRow(row);
  return static_cast<int64_t>(r ? r->Height : 255) * 635;
}

// A cell edge of the anchor: cell index, and the offset in 1/unit of the cell as EMU.
void WriteMarker(TXmlOut& out, const char* element, TkpaImageEdge col, TkpaImageEdge row,
                 const TkpaXLSWorksheet& ws) {
  const int64_t colOff = ColEmu(ws, col.Cell) * std::clamp(col.Offset, 0, 1024) / 1024;
  const int64_t rowOff = RowEmu(ws, row.Cell) * std::clamp(row.Offset, 0, 256) / 256;
  out.Raw("<xdr:").Raw(element).Raw("><xdr:col>").Int(col.Cell).Raw("</xdr:col><xdr:colOff>");
  out.Int(colOff).Raw("</xdr:colOff><xdr:row>").Int(row.Cell).Raw("</xdr:row><xdr:rowOff>");
  out.Int(rowOff).Raw("</xdr:rowOff></xdr:").Raw(element).Raw(">");
}

// The frame as the 97-2003 picture object draws it: style 0-8 (solid, dash, dot, dash-dot,
// dash-dot-dot, none, three greys), weight 0-3 (hairline to thick).
void WriteFrame(TXmlOut& out, const TkpaImage& image) {
  const uint8_t style = image.BorderStyle <= 8 ? image.BorderStyle : 0;
  const uint8_t weight = image.BorderWeight <= 3 ? image.BorderWeight : 0;
  static constexpr int32_t kWidths[4] = {3175, 12700, 25400, 38100};
  if (style == 5) {
    out.Raw("<a:ln><a:noFill/></a:ln>");
    return;
  }
  out.Raw("<a:ln w=\"").Int(kWidths[weight]).Raw("\"><a:solidFill><a:srgbClr val=\"");
  out.Raw(ArgbOf(image.BorderColor).substr(2)).Raw("\"/></a:solidFill>");
  static constexpr const char* kDashes[5] = {nullptr, "dash", "sysDot", "dashDot", "sysDashDotDot"};
  if (style >= 1 && style <= 4) out.Raw("<a:prstDash val=\"").Raw(kDashes[style]).Raw("\"/>");
  out.Raw("</a:ln>");
}

void WriteAnchor(TXmlOut& out, const TkpaXLSWorksheet& ws, const TkpaImage& image, int32_t n) {
  const TkpaImageAnchor a = ImageAnchor(ws, image, kMaxCol, kMaxRow);
  out.Raw("<xdr:twoCellAnchor>");
  WriteMarker(out, "from", a.Left, a.Top, ws);
  WriteMarker(out, "to", a.Right, a.Bottom, ws);
  out.Raw("<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"").Int(n + 1).Raw("\" name=\"Picture ").Int(n);
  out.Raw("\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
          "<xdr:blipFill><a:blip r:embed=\"rId").Int(n);
  out.Raw("\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
          "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"");
  out.Int(image.Picture().Width() * kEmuPerPixel).Raw("\" cy=\"");
  out.Int(image.Picture().Height() * kEmuPerPixel);
  out.Raw("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>");
  WriteFrame(out, image);
  out.Raw("</xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>");
}

}  // namespace

std::vector<const TkpaImage*> DrawnPictures(const TkpaXLSWorksheet& ws) {
  std::vector<const TkpaImage*> drawn;
  for (int32_t k = 0; k < ws.Images.Count(); ++k)
    if (!ws.Images.Items(k)->Picture().Empty()) drawn.push_back(ws.Images.Items(k));
  return drawn;
}

const char* ImageExtension(const TkpaImage& image) {
  switch (image.SourceKind()) {
    case platform::TPicture::Kind::Jpeg: return "jpeg";
    case platform::TPicture::Kind::Png:
    case platform::TPicture::Kind::Bitmap: return "png";
    default: return "emf";
  }
}

// The image part: a JPEG or PNG file as the host gave it, a bitmap as PNG (its transparency
// kept), a metafile as the enhanced metafile that the 97-2003 file holds.
std::vector<uint8_t> ImageBytes(const TkpaImage& image) {
  const platform::TPicture& picture = image.Picture();
  switch (image.SourceKind()) {
    case platform::TPicture::Kind::Jpeg:
    case platform::TPicture::Kind::Png: return image.SourceBytes();
    case platform::TPicture::Kind::Bitmap: return platform::EncodePng(*picture.AsBitmap());
    default: return platform::DrawAsMetafile(picture);
  }
}

void WriteDrawingParts(TZipWriter& zip, const TkpaXLSWorksheet& ws, int32_t drawing,
                       const std::vector<const TkpaImage*>& pictures, int32_t firstImage) {
  const std::string number = std::to_string(drawing);
  {
    TXmlOut out(zip, "xl/drawings/drawing" + number + ".xml");
    out.Raw("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    for (size_t i = 0; i < pictures.size(); ++i)
      WriteAnchor(out, ws, *pictures[i], static_cast<int32_t>(i + 1));
    out.Raw("</xdr:wsDr>");
    out.Close();
  }
  {
    TXmlOut out(zip, "xl/drawings/_rels/drawing" + number + ".xml.rels");
    out.Raw("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (size_t i = 0; i < pictures.size(); ++i) {
      out.Raw("<Relationship Id=\"rId").Int(static_cast<int64_t>(i + 1));
      out.Raw("\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
              "Target=\"../media/image").Int(firstImage + static_cast<int64_t>(i));
      out.Raw(".").Raw(ImageExtension(*pictures[i])).Raw("\"/>");
    }
    out.Raw("</Relationships>");
    out.Close();
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::vector<uint8_t> bytes = ImageBytes(*pictures[i]);
    zip.BeginEntry("xl/media/image" + std::to_string(firstImage + static_cast<int64_t>(i)) + "." +
                   ImageExtension(*pictures[i]));
    zip.Write(bytes.data(), bytes.size());
    zip.EndEntry();
  }
}

}  // namespace sheetout::xlsx
