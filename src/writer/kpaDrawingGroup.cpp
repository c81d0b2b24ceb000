#include "writer/kpaDrawingGroup.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include <zlib.h>

#include "codecs/picture_bytes.h"
#include "codecs/picture_encode.h"
#include "writer/kpaEscher.h"
#include "writer/kpaRecord.h"

namespace sheetout {
namespace {

using escher::PutHeader;

constexpr uint32_t kShapeIdsPerCluster = 1024;
// Object ids of a worksheet are 16-bit and 0 is none; a drawing's id is the 12-bit
// instance of its drawing record.
constexpr uint32_t kMaxPicturesPerSheet = 0xFFFF;
constexpr uint32_t kMaxDrawings = 0xFFF;

constexpr uint16_t kInstanceEMF = 0x3D4, kInstanceJPEG = 0x46A, kInstancePNG = 0x6E0;
constexpr uint32_t kBseSize = 36;             // the blip store entry before its blip
constexpr uint32_t kBlipHeadSize = 16 + 1;    // uid, tag
constexpr uint32_t kMetafileHeadSize = 16 + 34;  // uid, metafile header

// A 64-bit hash of bytes, eight at a time: the key of equal images and, twice seeded, the
// blip's 16-byte id (readers take it as a name, not as a checksum).
uint64_t Hash64(const uint8_t* p, size_t n, uint64_t seed) {
  uint64_t h = seed ^ (n * 0x9E3779B97F4A7C15ull);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = (h ^ v) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

uint16_t InstanceOf(uint8_t type) {
  return type == escher::btEMF ? kInstanceEMF : type == escher::btJPEG ? kInstanceJPEG : kInstancePNG;
}
uint16_t RecordTypeOf(uint8_t type) {
  return type == escher::btEMF    ? escher::ftBlipEMF
         : type == escher::btJPEG ? escher::ftBlipJPEG
                                  : escher::ftBlipPNG;
}

// The metafile blip: the EMF deflated (zlib), after a header of its uncompressed size, its
// bounds (device pixels), its size in EMU (from its frame in 0.01 mm), the compressed size,
// compression 0 (deflate) and filter 0xFE (none).
// The head of a metafile blip: the metafile's size, bounds and size in EMU, the size of its
// deflated data, compression 0 (deflate), filter 0xFE (none).
struct TMetafileBlipHeader {
  biff::TLe32 size{};
  biff::TLeI32 bounds[4]{};
  biff::TLe32 sizeEmu[2]{};
  biff::TLe32 savedSize{};
  uint8_t compression = 0x00;
  uint8_t filter = 0xFE;
};
static_assert(sizeof(TMetafileBlipHeader) == 34 && bytes::Layout<TMetafileBlipHeader>);

void CompressMetafile(const std::vector<uint8_t>& emf, TkpaBlip& blip) {
  using platform::pictures::LeI32;
  uLongf size = compressBound(static_cast<uLong>(emf.size()));
  blip.Owned.resize(size);
  if (compress2(blip.Owned.data(), &size, emf.data(), static_cast<uLong>(emf.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::bad_alloc();
  blip.Owned.resize(size);
  blip.Owned.shrink_to_fit();
  const uint8_t* h = emf.data();  // checked by the loader: a complete header
  TMetafileBlipHeader head{.size = static_cast<uint32_t>(emf.size()),
                           .savedSize = static_cast<uint32_t>(size)};
  for (int i = 0; i < 4; ++i) head.bounds[i] = LeI32(h + 8 + 4 * i);
  for (int i = 0; i < 2; ++i) {
    const int64_t hundredthsMm = static_cast<int64_t>(LeI32(h + 32 + 4 * i)) - LeI32(h + 24 + 4 * i);
    const int64_t emu = hundredthsMm * 360;
    head.sizeEmu[i] = static_cast<uint32_t>(emu < 0 ? 0 : emu > INT32_MAX ? INT32_MAX : emu);
  }
  static_assert(sizeof head == sizeof blip.MetafileHeader);
  std::memcpy(blip.MetafileHeader.data(), &head, sizeof head);
}

// Writes one record body of any length as the record and its CONTINUE records, through a
// buffer of one record's data.
class TContinuedRecord {
 public:
  TContinuedRecord(platform::TStream& stream, uint16_t type) : stream_(stream), type_(type) {}
  void Put(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
      const size_t take = std::min(n, biff::kMaxRecordData - buffer_.size());
      buffer_.insert(buffer_.end(), p, p + take);
      p += take;
      n -= take;
      if (buffer_.size() == biff::kMaxRecordData) Flush();
    }
  }
  void Put(const biff::ByteWriter& b) { Put(b.data(), b.size()); }
  void Finish() {
    if (!buffer_.empty()) Flush();
  }

 private:
  void Flush() {
    WriteRecord(stream_, type_, buffer_.data(), static_cast<int32_t>(buffer_.size()));
    type_ = biff::rtCONTINUE;
    buffer_.clear();
  }
  platform::TStream& stream_;
  uint16_t type_;
  std::vector<uint8_t> buffer_;
};

uint32_t Length32(uint64_t length) {
  if (length > 0xFFFFFFFFull) throw std::runtime_error("Pictures too large for the drawing records");
  return static_cast<uint32_t>(length);
}

}  // namespace

uint64_t TkpaBlip::RecordSize() const {
  return escher::kHeaderSize + (Type == escher::btEMF ? kMetafileHeadSize : kBlipHeadSize) + Size;
}

uint32_t TkpaDrawingGroup::StoreBlip(TkpaBlip blip) {
  if (!blip.Owned.empty()) blip.Data = blip.Owned.data(), blip.Size = blip.Owned.size();
  const uint64_t key = Hash64(blip.Data, blip.Size, blip.Type);
  const auto [first, last] = byContent_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const TkpaBlip& known = blips_[it->second - 1];
    if (known.Type == blip.Type && known.Size == blip.Size &&
        std::memcmp(known.Data, blip.Data, blip.Size) == 0)
      return it->second;
  }
  const uint64_t second = Hash64(blip.Data, blip.Size, 0x5EED0002);
  for (int i = 0; i < 8; ++i) {
    blip.Uid[i] = static_cast<uint8_t>(key >> (8 * i));
    blip.Uid[8 + i] = static_cast<uint8_t>(second >> (8 * i));
  }
  blips_.push_back(std::move(blip));
  const uint32_t index = static_cast<uint32_t>(blips_.size());
  byContent_.emplace(key, index);
  return index;
}

// JPEG and PNG files go in as they are, bitmaps as PNG, metafiles deflated; copies of one
// loaded picture find their blip without looking at the bytes again.
uint32_t TkpaDrawingGroup::BlipOf(const platform::TPicture& picture) {
  using Kind = platform::TPicture::Kind;
  const auto known = byPicture_.find(picture.DataId());
  if (known != byPicture_.end()) return known->second;
  TkpaBlip blip;
  if (const std::vector<uint8_t>* file = picture.AsFile()) {
    blip.Type = picture.GetKind() == Kind::Jpeg ? escher::btJPEG : escher::btPNG;
    blip.Data = file->data();
    blip.Size = file->size();
  } else if (const std::vector<uint8_t>* emf = picture.AsMetafile()) {
    blip.Type = escher::btEMF;
    CompressMetafile(*emf, blip);
  } else if (const platform::TBitmap* bitmap = picture.AsBitmap()) {
    blip.Type = escher::btPNG;
    blip.Owned = platform::EncodePng(*bitmap);
  }
  if (blip.Type == 0 || (blip.Size == 0 && blip.Owned.empty())) return 0;
  const uint32_t index = StoreBlip(std::move(blip));
  byPicture_.emplace(picture.DataId(), index);
  return index;
}

void TkpaDrawingGroup::Collect(const TkpaXLSWorkbook& workbook) {
  Clear();
  sheets_.resize(static_cast<size_t>(workbook.SheetCount()));
  uint32_t nextShapeId = kShapeIdsPerCluster;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    const TkpaImages& images = workbook.Sheet(s)->Images;
    TkpaSheetDrawing& drawing = sheets_[static_cast<size_t>(s)];
    drawing.Blips.assign(static_cast<size_t>(images.Count()), 0);
    for (int32_t k = 0; k < images.Count(); ++k) {
      const uint32_t blip = BlipOf(images.Items(k)->Picture());
      if (blip == 0) continue;
      drawing.Blips[static_cast<size_t>(k)] = blip;
      ++blips_[blip - 1].References;
      ++drawing.Pictures;
    }
    if (drawing.Pictures == 0) {
      drawing = TkpaSheetDrawing();
      continue;
    }
    if (drawing.Pictures > kMaxPicturesPerSheet)
      throw std::runtime_error("Worksheet [" + workbook.Sheet(s)->Name + "] holds more than " +
                               std::to_string(kMaxPicturesPerSheet) + " pictures");
    if (drawingsSaved_ == kMaxDrawings)
      throw std::runtime_error("More than " + std::to_string(kMaxDrawings) + " worksheets hold pictures");
    // Each drawing starts a new cluster of 1024 shape ids; the group shape comes first.
    drawing.DrawingId = ++drawingsSaved_;
    drawing.FirstShapeId = (nextShapeId + kShapeIdsPerCluster - 1) / kShapeIdsPerCluster * kShapeIdsPerCluster;
    const uint32_t shapes = drawing.Pictures + 1;
    nextShapeId = drawing.FirstShapeId + shapes;
    shapesSaved_ += shapes;
    for (uint32_t left = shapes; left > 0;) {
      const uint32_t used = std::min(left, kShapeIdsPerCluster);
      clusters_.push_back({drawing.DrawingId, used});
      left -= used;
    }
  }
  shapeIdMax_ = nextShapeId;
  byPicture_.clear();
  byContent_.clear();
}

const TkpaSheetDrawing* TkpaDrawingGroup::Sheet(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= sheets_.size()) return nullptr;
  const TkpaSheetDrawing& d = sheets_[static_cast<size_t>(index)];
  return d.DrawingId == 0 ? nullptr : &d;
}

// The drawing group container: the drawing group record (highest shape id + 1, clusters
// + 1, shapes and drawings saved, then drawing id and shape ids used per cluster), the blip
// store (one entry per blip: its type for Windows and for the Mac, id, tag 0xFF, size of
// the blip record, references, no delay stream, no name; then the blip record: id, tag or
// metafile header, data), the default shape properties and the split menu colours, as
// spreadsheet programs write them.
void TkpaDrawingGroup::Write(platform::TStream& stream) const {
  if (blips_.empty()) return;
  const uint32_t dggSize = 16 + 8 * static_cast<uint32_t>(clusters_.size());
  uint64_t storeSize = 0;
  for (const TkpaBlip& blip : blips_) storeSize += escher::kHeaderSize + kBseSize + blip.RecordSize();
  constexpr uint32_t kOptSize = 3 * 6, kSplitSize = 4 * 4;
  const uint64_t containerSize = escher::kHeaderSize + dggSize + escher::kHeaderSize + storeSize +
                                 escher::kHeaderSize + kOptSize + escher::kHeaderSize + kSplitSize;

  TContinuedRecord record(stream, biff::rtMSODRAWINGGROUP);
  biff::ByteWriter b;
  PutHeader(b, 0xF, 0, escher::ftDggContainer, Length32(containerSize));
  PutHeader(b, 0, 0, escher::ftDgg, dggSize);
  b.put32(shapeIdMax_);
  b.put32(static_cast<uint32_t>(clusters_.size()) + 1);
  b.put32(shapesSaved_);
  b.put32(drawingsSaved_);
  for (const auto& [drawingId, used] : clusters_) b.put32(drawingId), b.put32(used);
  // The entry count does not fit the 12-bit instance beyond 4095; readers go by the length.
  const uint16_t count = static_cast<uint16_t>(std::min<size_t>(blips_.size(), 0xFFF));
  PutHeader(b, 0xF, count, escher::ftBStoreContainer, Length32(storeSize));
  record.Put(b);
  for (const TkpaBlip& blip : blips_) {
    b.clear();
    const uint32_t blipSize = Length32(blip.RecordSize());
    PutHeader(b, 2, blip.Type, escher::ftBSE, Length32(uint64_t{kBseSize} + blipSize));
    b.put8(blip.Type);
    b.put8(blip.Type);
    b.putBytes(blip.Uid.data(), blip.Uid.size());
    b.put16(0xFF);
    b.put32(blipSize);
    b.put32(blip.References);
    b.put32(0);
    b.putZeros(4);
    PutHeader(b, 0, InstanceOf(blip.Type), RecordTypeOf(blip.Type), blipSize - escher::kHeaderSize);
    b.putBytes(blip.Uid.data(), blip.Uid.size());
    if (blip.Type == escher::btEMF) b.putBytes(blip.MetafileHeader.data(), blip.MetafileHeader.size());
    else b.put8(0xFF);
    record.Put(b);
    record.Put(blip.Data, blip.Size);
  }
  b.clear();
  PutHeader(b, 3, 3, escher::ftOPT, kOptSize);
  escher::PutProperty(b, 0x00BF, 0x00080008);  // text: fit shape to text
  escher::PutProperty(b, 0x0181, 0x08000041);  // fill colour: window background
  escher::PutProperty(b, 0x01C0, 0x08000040);  // line colour: window text
  PutHeader(b, 0, 4, escher::ftSplitMenuColors, kSplitSize);
  for (uint32_t color : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u}) b.put32(color);
  record.Put(b);
  record.Finish();
}

void TkpaDrawingGroup::Clear() {
  blips_ = std::vector<TkpaBlip>();
  sheets_ = std::vector<TkpaSheetDrawing>();
  byPicture_ = {};
  byContent_ = {};
  shapeIdMax_ = shapesSaved_ = drawingsSaved_ = 0;
  clusters_.clear();
}

}  // namespace sheetout
