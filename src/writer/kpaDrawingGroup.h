// The workbook's drawing group: one blip per distinct picture in the blip store, the ids of
// each worksheet's drawing and shapes, and MSODRAWINGGROUP, which carries them in the
// globals. The worksheets' MSODRAWING records (kpaPictures) refer to both.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"

namespace sheetout {

// One entry of the blip store: the image as the drawing embeds it.
struct TkpaBlip {
  uint8_t Type = 0;  // escher::btJPEG, btPNG or btEMF
  std::array<uint8_t, 16> Uid{};
  const uint8_t* Data = nullptr;  // a JPEG or PNG file, or the compressed metafile
  size_t Size = 0;
  std::vector<uint8_t> Owned;             // Data, when made for this save
  std::array<uint8_t, 34> MetafileHeader{};  // metafiles only
  uint32_t References = 0;
  uint64_t RecordSize() const;  // the blip record with its header
};

// The drawing of one worksheet with pictures.
struct TkpaSheetDrawing {
  uint32_t DrawingId = 0;     // 1, 2, ... over the worksheets with pictures
  uint32_t FirstShapeId = 0;  // the group shape's; the pictures' follow one by one
  uint32_t Pictures = 0;      // pictures shown
  // Per picture of Images: its blip store entry (from 1), 0 for a picture left out.
  std::vector<uint32_t> Blips;
};

class TkpaDrawingGroup {
 public:
  // Stores every loaded picture's image, equal images once, and numbers the drawings and
  // shapes. Throws std::runtime_error when a worksheet holds more pictures than its
  // objects can number (65,535), or more worksheets hold pictures than drawings can be
  // numbered (4,095).
  void Collect(const TkpaXLSWorkbook& workbook);
  // The drawing of the worksheet at this index, or null when it shows no picture.
  const TkpaSheetDrawing* Sheet(int32_t index) const;
  // MSODRAWINGGROUP, continued in CONTINUE records; nothing when no picture is shown.
  void Write(platform::TStream& stream) const;
  const std::vector<TkpaBlip>& Blips() const { return blips_; }
  void Clear();

 private:
  uint32_t BlipOf(const platform::TPicture& picture);
  uint32_t StoreBlip(TkpaBlip blip);

  std::vector<TkpaBlip> blips_;
  std::vector<TkpaSheetDrawing> sheets_;  // per worksheet; DrawingId 0 without pictures
  std::unordered_map<const void*, uint32_t> byPicture_;  // shared picture data -> blip
  std::unordered_multimap<uint64_t, uint32_t> byContent_;  // hash of the image -> blip
  uint32_t shapeIdMax_ = 0;  // one past the highest shape id
  std::vector<std::pair<uint32_t, uint32_t>> clusters_;  // drawing id, shape ids used
  uint32_t shapesSaved_ = 0, drawingsSaved_ = 0;
};

}  // namespace sheetout
