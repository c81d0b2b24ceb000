#include "writer/kpaPictures.h"

#include <stdexcept>
#include <vector>

#include "model/kpaImageAnchor.h"
#include "platform/system_colors.h"
#include "writer/kpaEscher.h"
#include "writer/kpaRecord.h"

namespace sheetout {
namespace {

using escher::PutHeader;

constexpr int32_t kLastCol = 255;
constexpr int32_t kLastRow = 65535;

uint32_t Rgb(uint32_t color) {  // 0x00BBGGRR, as the drawing's colours are
  return (color & 0x80000000u) ? platform::GetSysColor(color & 0x00FFFFFF) : color & 0x00FFFFFF;
}

// The frame line of the old object codes: style 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 none, 6-8 dark, medium and light grey (solid, 75 %, 50 % and 25 %
// opaque); weight 0 hairline (1/4 pt), 1 single (1 pt), 2 double, 3 thick. Codes beyond
// the tables are solid and hairline. Properties in the order of their ids.
void PutFrameProperties(biff::ByteWriter& b, const TkpaImage& image, uint32_t blip, uint16_t& count) {
  const uint8_t style = image.BorderStyle <= 8 ? image.BorderStyle : 0;
  const uint8_t weight = image.BorderWeight <= 3 ? image.BorderWeight : 0;
  static constexpr uint32_t kWidthEmu[4] = {3175, 12700, 25400, 38100};
  static constexpr uint32_t kOpacity[3] = {0xC000, 0x8000, 0x4000};  // 16.16 fixed point
  auto put = [&](uint16_t id, uint32_t value) {
    escher::PutProperty(b, id, value);
    ++count;
  };
  put(0x4104, blip);        // the picture: blip store entry, from 1
  put(0x01BF, 0x00100000);  // no fill, so that transparent parts show what lies under them
  if (style != 5) {
    put(0x01C0, Rgb(image.BorderColor));
    if (style >= 6) put(0x01C1, kOpacity[style - 6]);
    put(0x01CB, kWidthEmu[weight]);
    if (style >= 1 && style <= 4) put(0x01CE, style);  // the system dash patterns 1-4
  }
  put(0x01FF, style == 5 ? 0x00080000 : 0x00080008);  // no line, or a line
  put(0x03BF, 0x00080000);  // the group flags spreadsheet programs write for a printed shape
}

// One picture frame: its shape record, its properties, its two-cell anchor (move and size
// with the cells; column offsets in 1/1024 of the width, row offsets in 1/256 of the
// height) and the empty client data that the OBJ record after it fills in.
void PutPictureShape(biff::ByteWriter& b, const TkpaXLSWorksheet& ws, const TkpaImage& image,
                     uint32_t shapeId, uint32_t blip) {
  const size_t start = b.size();
  PutHeader(b, 0xF, 0, escher::ftSpContainer, 0);
  PutHeader(b, 2, escher::kShapeTypePictureFrame, escher::ftSp, 8);
  b.put32(shapeId);
  b.put32(escher::kShapeHaveAnchor | escher::kShapeHaveSpt);
  const size_t opt = b.size();
  PutHeader(b, 3, 0, escher::ftOPT, 0);
  uint16_t properties = 0;
  PutFrameProperties(b, image, blip, properties);
  b.patch16(opt, static_cast<uint16_t>(3 | properties << 4));
  b.patch32(opt + 4, static_cast<uint32_t>(b.size() - opt - escher::kHeaderSize));
  const TkpaImageAnchor a = ImageAnchor(ws, image, kLastCol, kLastRow);
  PutHeader(b, 0, 0, escher::ftClientAnchor, 18);
  b.put16(0);
  for (const TkpaImageEdge& e : {a.Left, a.Top, a.Right, a.Bottom}) {
    b.put16(static_cast<uint16_t>(e.Cell));
    b.put16(static_cast<uint16_t>(e.Offset));
  }
  PutHeader(b, 0, 0, escher::ftClientData, 0);
  b.patch32(start + 4, static_cast<uint32_t>(b.size() - start - escher::kHeaderSize));
}

// OBJ of sub-records: ftCmo (object type 8, picture; its id; locked, printed, automatic
// fill and line; 12 reserved bytes), ftCf (the clipboard format: 0xFFFF, the blip's own),
// ftPioGrbit (an automatic picture), ftEnd.
void WriteObj(platform::TStream& stream, uint16_t id) {
  WriteRecord(stream, biff::rtOBJ,
              biff::TObjPictureBody{.common = {.objectType = 8, .id = id, .flags = 0x6011},
                                    .format = {.format = 0xFFFF},
                                    .picture = {.flags = 0x0001},
                                    .end = {}});
}

}  // namespace

// The first MSODRAWING holds the drawing container (its drawing record: shapes and the
// last shape id), the group container with the group shape and the first picture; each
// further picture has an MSODRAWING of its own. The containers' lengths cover all of them.
void WritePictures(platform::TStream& stream, const TkpaXLSWorksheet& worksheet,
                   const TkpaSheetDrawing* drawing) {
  if (drawing == nullptr || drawing->Pictures == 0) return;
  const uint32_t shapes = drawing->Pictures + 1;
  std::vector<biff::ByteWriter> pictures;
  pictures.reserve(drawing->Pictures);
  uint64_t picturesSize = 0;
  for (int32_t k = 0; k < worksheet.Images.Count(); ++k) {
    const uint32_t blip = drawing->Blips[static_cast<size_t>(k)];
    if (blip == 0) continue;
    const uint32_t shapeId = drawing->FirstShapeId + 1 + static_cast<uint32_t>(pictures.size());
    pictures.emplace_back();
    PutPictureShape(pictures.back(), worksheet, *worksheet.Images.Items(k), shapeId, blip);
    picturesSize += pictures.back().size();
  }
  // Lengths of the bodies, without the records' own headers.
  constexpr uint32_t kGroupShapeSize = (8 + 16) + (8 + 8);
  const uint64_t groupSize = escher::kHeaderSize + kGroupShapeSize + picturesSize;
  biff::ByteWriter head;
  PutHeader(head, 0xF, 0, escher::ftDgContainer,
            static_cast<uint32_t>(escher::kHeaderSize + 8 + escher::kHeaderSize + groupSize));
  PutHeader(head, 0, static_cast<uint16_t>(drawing->DrawingId), escher::ftDg, 8);
  head.put32(shapes);
  head.put32(drawing->FirstShapeId + shapes - 1);
  PutHeader(head, 0xF, 0, escher::ftSpgrContainer, static_cast<uint32_t>(groupSize));
  PutHeader(head, 0xF, 0, escher::ftSpContainer, kGroupShapeSize);
  PutHeader(head, 1, 0, escher::ftSpgr, 16);
  head.putZeros(16);
  PutHeader(head, 2, 0, escher::ftSp, 8);
  head.put32(drawing->FirstShapeId);
  head.put32(escher::kShapeGroup | escher::kShapePatriarch);
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (i == 0) {
      head.putBytes(pictures[0].data(), pictures[0].size());
      WriteRecord(stream, biff::rtMSODRAWING, head);
    } else {
      WriteRecord(stream, biff::rtMSODRAWING, pictures[i]);
    }
    WriteObj(stream, static_cast<uint16_t>(i + 1));
  }
}

}  // namespace sheetout
