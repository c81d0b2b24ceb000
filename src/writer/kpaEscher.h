// The drawing (OfficeArt) records inside MSODRAWINGGROUP and MSODRAWING: every record has
// an 8-byte header of version and instance (u16: version in the low 4 bits), type (u16)
// and the length of its body (u32); containers have version 0xF and hold records.
#pragma once

#include <cstdint>

#include "writer/BIFF8_Types.h"

namespace sheetout::escher {

enum : uint16_t {
  ftDggContainer = 0xF000, ftBStoreContainer = 0xF001, ftDgContainer = 0xF002,
  ftSpgrContainer = 0xF003, ftSpContainer = 0xF004, ftDgg = 0xF006, ftBSE = 0xF007,
  ftDg = 0xF008, ftSpgr = 0xF009, ftSp = 0xF00A, ftOPT = 0xF00B, ftClientAnchor = 0xF010,
  ftClientData = 0xF011, ftSplitMenuColors = 0xF11E,
  ftBlipEMF = 0xF01A, ftBlipJPEG = 0xF01D, ftBlipPNG = 0xF01E,
};

// Blip types of the blip store entries.
enum : uint8_t { btEMF = 2, btJPEG = 5, btPNG = 6 };

// Shape types and flags of the shape record.
constexpr uint16_t kShapeTypePictureFrame = 75;
constexpr uint32_t kShapeGroup = 0x001, kShapePatriarch = 0x004, kShapeHaveAnchor = 0x200,
                   kShapeHaveSpt = 0x800;

constexpr uint32_t kHeaderSize = 8;

// The header of every drawing record: version in bits 0-3, instance in 4-15, type, length of
// what follows.
struct THeader {
  biff::TLe16 versionInstance{}, type{};
  biff::TLe32 length{};
};
static_assert(sizeof(THeader) == kHeaderSize);

inline void PutHeader(biff::ByteWriter& b, uint16_t version, uint16_t instance, uint16_t type,
                      uint32_t length) {
  b.put(THeader{static_cast<uint16_t>(version | instance << 4), type, length});
}

// A property of a shape's property table: id (with 0x4000 when it names a blip), value.
struct TProperty {
  biff::TLe16 id{};
  biff::TLe32 value{};
};

inline void PutProperty(biff::ByteWriter& b, uint16_t id, uint32_t value) {
  b.put(TProperty{id, value});
}

}  // namespace sheetout::escher
