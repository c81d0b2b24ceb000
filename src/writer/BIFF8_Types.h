// Record numbers of the BIFF8 file format and the little-endian writer that packs them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sheetout::biff {

// Record types.
enum : uint16_t {
  rtFORMULA = 0x0006, rtEOF = 0x000A, rtCALCCOUNT = 0x000C, rtCALCMODE = 0x000D,
  rtPRECISION = 0x000E, rtREFMODE = 0x000F, rtDELTA = 0x0010, rtITERATION = 0x0011,
  rtPROTECT = 0x0012, rtPASSWORD = 0x0013, rtHEADER = 0x0014, rtFOOTER = 0x0015,
  rtEXTERNSHEET = 0x0017, rtWINDOWPROTECT = 0x0019, rtVERTICALPAGEBREAKS = 0x001A,
  rtHORIZONTALPAGEBREAKS = 0x001B, rtDATEMODE = 0x0022, rtLEFTMARGIN = 0x0026,
  rtRIGHTMARGIN = 0x0027, rtTOPMARGIN = 0x0028, rtBOTTOMMARGIN = 0x0029,
  rtPRINTHEADERS = 0x002A, rtPRINTGRIDLINES = 0x002B, rtFONT = 0x0031, rtCONTINUE = 0x003C,
  rtWINDOW1 = 0x003D, rtBACKUP = 0x0040, rtCODEPAGE = 0x0042, rtDEFCOLWIDTH = 0x0055,
  rtWRITEACCESS = 0x005C, rtOBJ = 0x005D, rtSAVERECALC = 0x005F, rtOBJPROTECT = 0x0063,
  rtCOLINFO = 0x007D, rtIMDATA = 0x007F, rtGUTS = 0x0080, rtWSBOOL = 0x0081,
  rtHCENTER = 0x0083, rtVCENTER = 0x0084, rtBOUNDSHEET = 0x0085, rtCOUNTRY = 0x008C,
  rtHIDEOBJ = 0x008D, rtPALETTE = 0x0092, rtFNGROUPCOUNT = 0x009C, rtSETUP = 0x00A1,
  rtMMS = 0x00C1, rtMULBLANK = 0x00BE, rtDBCELL = 0x00D7, rtBOOKBOOL = 0x00DA,
  rtINTERFACEHDR = 0x00E1, rtINTERFACEEND = 0x00E2, rtMERGEDCELLS = 0x00E5, rtXF = 0x00E0,
  rtSST = 0x00FC, rtLABELSST = 0x00FD, rtEXTSST = 0x00FF, rtUSESELFS = 0x0160,
  rtDSF = 0x0161, rtEXCEL9FILE = 0x01C0, rtTABID = 0x013D, rtSUPBOOK = 0x01AE,
  rtPROT4REV = 0x01AF, rtREFRESHALL = 0x01B7, rtPROT4REVPASS = 0x01BC, rtDIMENSIONS = 0x0200,
  rtBLANK = 0x0201, rtNUMBER = 0x0203, rtROW = 0x0208, rtINDEX = 0x020B, rtWINDOW2 = 0x023E,
  rtSTYLE = 0x0293, rtSELECTION = 0x001D, rtGRIDSET = 0x0082, rtFORMAT = 0x041E, rtDEFAULTROWHEIGHT = 0x0225, rtBOF = 0x0809,
};

constexpr size_t kMaxRecordData = 8224;
constexpr uint16_t kBIFF8Version = 0x0600;
constexpr uint16_t kBOFGlobals = 0x0005;
constexpr uint16_t kBOFWorksheet = 0x0010;
constexpr uint16_t kBOFBuild = 0x0DBB;  // 3515
constexpr uint16_t kBOFYear = 0x07CC;   // 1996
constexpr uint16_t kCodePage = 1200;  // UTF-16: every string of a BIFF8 file is
constexpr uint8_t kUncompressed = 0x01;  // option byte of a string: 16-bit characters

// The file format's limits of cell coordinates.
constexpr int32_t kMaxRow = 65535;
constexpr int32_t kMaxCol = 255;
constexpr size_t kMaxLongStringUnits = 0xFFFF;

// Little-endian stores into memory sized beforehand; each returns the end of what it stored.
inline uint8_t* Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}
inline uint8_t* Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  return p + 4;
}
inline uint8_t* StoreDouble(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
  return p + 8;
}

// A growing little-endian byte buffer for one record body.
class ByteWriter {
 public:
  void put8(uint8_t v) { bytes_.push_back(v); }
  void put16(uint16_t v) { Store16(Grow(2), v); }
  void put32(uint32_t v) { Store32(Grow(4), v); }
  void putDouble(double v) { StoreDouble(Grow(8), v); }
  void putBytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
  }
  void putZeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void putUtf16(std::u16string_view s) {
    for (char16_t c : s) put16(static_cast<uint16_t>(c));
  }
  // Long string: count u16, option byte 0x01, the UTF-16LE units. The caller keeps the
  // count within 16 bits.
  void putLongString(std::u16string_view s) {
    put16(static_cast<uint16_t>(s.size()));
    put8(kUncompressed);
    putUtf16(s);
  }
  // Overwrites a 16-bit value at an earlier offset of this buffer.
  void patch16(size_t offset, uint16_t v) { Store16(bytes_.data() + offset, v); }
  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void patch32(size_t offset, uint32_t v) { Store32(bytes_.data() + offset, v); }
  void clear() { bytes_.clear(); }  // keeps the capacity for the next record

 private:
  uint8_t* Grow(size_t n) {
    bytes_.resize(bytes_.size() + n);
    return bytes_.data() + bytes_.size() - n;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace sheetout::biff
