// Record numbers of the BIFF8 file format, its fixed record bodies as structs of
// little-endian fields, and the byte buffer of variable bodies.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/le_buffer.h"
#include "bytes/little_endian.h"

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
  rtMSODRAWINGGROUP = 0x00EB, rtMSODRAWING = 0x00EC, rtSST = 0x00FC, rtLABELSST = 0x00FD, rtEXTSST = 0x00FF, rtUSESELFS = 0x0160,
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

// The byte layer's stores and field types, as the writer names them.
using bytes::Store16;
using bytes::Store32;
using bytes::StoreDouble;
using bytes::TLe16;
using bytes::TLe32;
using bytes::TLeDouble;
using bytes::TLeI32;

// A growing little-endian byte buffer for one record body.
class ByteWriter : public bytes::TLeBuffer {
 public:
  // Long string: count u16, option byte 0x01, the UTF-16LE units. The caller keeps the
  // count within 16 bits.
  void putLongString(std::u16string_view s) {
    put16(static_cast<uint16_t>(s.size()));
    put8(kUncompressed);
    putUtf16(s);
  }
};

// Fixed record bodies, field by field as the file holds them. Fields a record leaves zero
// are named reserved and start at zero.

// The header of every record: its type and the size of its body.
struct TRecordHeader {
  TLe16 type{}, size{};
};

// BOF of the globals or a worksheet.
struct TBofBody {
  TLe16 version{}, substream{}, build{}, year{};
  TLe32 historyFlags{}, lowestVersion{};
};

// WINDOW1: the workbook window in twips, its flags, active and first tab, selected tabs,
// the tab bar's width per mille.
struct TWindow1Body {
  TLe16 left{}, top{}, width{}, height{}, flags{};
  TLe16 activeTab{}, firstTab{}, selectedTabs{}, tabBarWidth{};
};

// BOUNDSHEET: this head, then the name's UTF-16LE units.
struct TBoundSheetHead {
  TLe32 bofPosition{};  // patched once the worksheet is written
  TLe16 options{};      // 0: a visible worksheet
  uint8_t nameUnits = 0;
  uint8_t nameOptions = kUncompressed;
};

// GUTS: the outline's gutters and levels.
struct TGutsBody {
  TLe16 rowGutter{}, colGutter{}, rowLevels{}, colLevels{};
};

// HORIZONTALPAGEBREAKS: count u16, then one of these per break.
struct THorizontalPageBreak {
  TLe16 row{}, firstCol{}, lastCol{};
};

// The row, column and XF index that every cell record starts with.
struct TCellHead {
  TLe16 row{}, col{}, xf{};
};

// ROW: row; first column and last column + 1 of its cells; height in twips; flags (0x0040
// custom height, 0x0020 hidden).
struct TRowBody {
  TLe16 row{}, firstCol{}, lastColPlus1{}, height{};
  TLe32 reserved{};
  TLe16 flags{}, reserved2{};
};

struct TNumberBody {
  TCellHead cell{};
  TLeDouble value{};
};

struct TLabelSstBody {
  TCellHead cell{};
  TLe32 sstIndex{};
};

struct TBlankBody {
  TCellHead cell{};
};

// MULBLANK: this head, one XF index u16 per column, then the last column u16.
struct TMulBlankHead {
  TLe16 row{}, firstCol{};
};

// FORMULA: this head, then the tokenBytes bytes of the tokens. flags 0x0001: always
// recalculate.
struct TFormulaHead {
  TCellHead cell{};
  TLeDouble result{};
  TLe16 flags{};
  TLe32 reserved{};
  TLe16 tokenBytes{};
};

// MERGEDCELLS: count u16, then up to kMaxMergedAreas of these.
struct TMergedArea {
  TLe16 top{}, bottom{}, left{}, right{};
};
constexpr size_t kMaxMergedAreas = 1024;

// INDEX: this head, then per row block the DBCELL position u32 from the globals' BOF.
struct TIndexHead {
  TLe32 reserved{};
  TLe32 firstRow{}, lastRowPlus1{};
  TLe32 defColWidthPos{};  // 0: not given
};

// DBCELL: this head, then per row one u16 offset to the row's first cell record.
struct TDBCellHead {
  TLe32 firstRowOffset{};  // back from this record to the block's first ROW
};

// DIMENSIONS: the used area.
struct TDimensionsBody {
  TLe32 firstRow{}, lastRowPlus1{};
  TLe16 firstCol{}, lastColPlus1{};
  TLe16 reserved{};
};

// COLINFO: one run of columns; flags 0x0001 hidden.
struct TColInfoBody {
  TLe16 firstCol{}, lastCol{}, width{}, xf{}, flags{};
  uint8_t reserved = 0;
};

struct TDefaultRowHeightBody {
  TLe16 flags{}, height{};
};

// SETUP: paper, scale, first page, fit wide and tall, flags, print resolutions, header and
// footer margins in inches, copies.
struct TSetupBody {
  TLe16 paper{}, scale{}, firstPage{}, fitWidth{}, fitHeight{}, flags{};
  TLe16 resolution{}, verticalResolution{};
  TLeDouble headerMargin{}, footerMargin{};
  TLe16 copies{};
};

// WINDOW2 of a worksheet.
struct TWindow2Body {
  TLe16 flags{}, topRow{}, leftCol{}, gridColor{};
  TLe16 reserved[3]{};
  TLe32 reserved2{};
};

// SELECTION with one reference.
struct TSelectionBody {
  uint8_t pane = 0;
  TLe16 activeRow{}, activeCol{}, activeRef{}, refCount{};
  TLe16 firstRow{}, lastRow{};
  uint8_t firstCol = 0, lastCol = 0;
};

// XF (cell XF):
//   font and format index; 0x0001 cell XF, locked, parent style XF 0
//   align: bits 0-2 horizontal alignment, bit 3 wrap, bits 4-6 vertical alignment
//   usedAttributes: 0x7C00 (format, font, alignment, borders, fill set here) | 0x0020 merged
//   lineStyles: bits 0-3 left, 4-7 right, 8-11 top, 12-15 bottom
//   sideColors: bits 0-6 left colour, 7-13 right colour, bit 14 diagonal down, 15 diagonal up
//   edgeColorsFill: bits 0-6 top colour, 7-13 bottom colour, 14-20 diagonal colour,
//                   21-24 diagonal line style, 26-31 fill code
//   fillColors: bits 0-6 fill colour, 7-13 fill background colour
struct TXFBody {
  TLe16 font{}, format{}, typeProtection{};
  uint8_t align = 0, rotation = 0;
  TLe16 usedAttributes{}, lineStyles{}, sideColors{};
  TLe32 edgeColorsFill{};
  TLe16 fillColors{};
};

// OBJ of a picture: its sub-records in this order, each with its type and size.
struct TObjCommon {  // ftCmo
  TLe16 ft{0x0015}, cb{18};
  TLe16 objectType{}, id{}, flags{};
  uint8_t reserved[12] = {};
};
struct TObjClipboardFormat {  // ftCf
  TLe16 ft{0x0007}, cb{2};
  TLe16 format{};
};
struct TObjPictureFlags {  // ftPioGrbit
  TLe16 ft{0x0008}, cb{2};
  TLe16 flags{};
};
struct TObjEnd {  // ftEnd
  TLe16 ft{0x0000}, cb{0};
};
struct TObjPictureBody {
  TObjCommon common;
  TObjClipboardFormat format;
  TObjPictureFlags picture;
  TObjEnd end;
};

static_assert(sizeof(TRecordHeader) == 4);
static_assert(sizeof(TBofBody) == 16);
static_assert(sizeof(TWindow1Body) == 18 && sizeof(TBoundSheetHead) == 8 &&
              sizeof(TGutsBody) == 8 && sizeof(THorizontalPageBreak) == 6);
static_assert(sizeof(TCellHead) == 6);
static_assert(sizeof(TRowBody) == 16);
static_assert(sizeof(TNumberBody) == 14);
static_assert(sizeof(TLabelSstBody) == 10);
static_assert(sizeof(TBlankBody) == 6);
static_assert(sizeof(TMulBlankHead) == 4);
static_assert(sizeof(TFormulaHead) == 22);
static_assert(sizeof(TMergedArea) == 8);
static_assert(sizeof(TIndexHead) == 16);
static_assert(sizeof(TDBCellHead) == 4);
static_assert(sizeof(TDimensionsBody) == 14);
static_assert(sizeof(TColInfoBody) == 11);
static_assert(sizeof(TDefaultRowHeightBody) == 4);
static_assert(sizeof(TSetupBody) == 34);
static_assert(sizeof(TWindow2Body) == 18);
static_assert(sizeof(TSelectionBody) == 15);
static_assert(sizeof(TXFBody) == 20);
static_assert(sizeof(TObjCommon) == 22 && sizeof(TObjClipboardFormat) == 6 &&
              sizeof(TObjPictureFlags) == 6 && sizeof(TObjEnd) == 4 &&
              sizeof(TObjPictureBody) == 38);
static_assert(bytes::Layout<TRowBody> && bytes::Layout<TFormulaHead> && bytes::Layout<TXFBody> &&
              bytes::Layout<TSelectionBody> && bytes::Layout<TObjCommon>);

}  // namespace sheetout::biff
