#include "writer/kpaFormats.h"

#include <stdexcept>
#include <algorithm>

#include "platform/text.h"
#include "writer/kpaRecord.h"

namespace sheetout {
namespace {

// The default font of the first four FONT records: Arial 10, window-text colour.
TkpaXLSFont DefaultFont() {
  TkpaXLSFont f;
  f.Color = 0x80000008;  // system colour 8: window text
  return f;
}

// Style XFs 0 to 14 as complete records: Normal (owns every attribute), then 14 styles that
// own only their font (fonts 1, 1, 2, 2, then 0).
constexpr std::string_view kStyleXFNormal =
    "e0 00 14 00 00 00 00 00 f5 ff 20 00 00 00 00 00 00 00 00 00 00 00 c0 20";
constexpr std::string_view kStyleXFFont1 =
    "e0 00 14 00 01 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20";
constexpr std::string_view kStyleXFFont2 =
    "e0 00 14 00 02 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20";
constexpr std::string_view kStyleXFFont0 =
    "e0 00 14 00 00 00 00 00 f5 ff 20 00 00 f4 00 00 00 00 00 00 00 00 c0 20";

// Cell XFs 15 to 20: the default cell format, then the style XFs of the built-in number
// styles (formats 44, 42, 9, 43, 41), which own only their number format.
constexpr std::string_view kCellXFTemplates[] = {
    "00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2C 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2A 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 09 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 2B 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
    "01 00 29 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20",
};

// STYLE records: XF index | 0x8000 (built-in), built-in style number, outline level 0xFF.
constexpr std::string_view kStyleTemplates[] = {
    "93 02 04 00 10 80 04 FF",  // XF 16 Currency
    "93 02 04 00 11 80 07 FF",  // XF 17 Currency [0]
    "93 02 04 00 00 80 00 FF",  // XF 0 Normal
    "93 02 04 00 12 80 05 FF",  // XF 18 Percent
    "93 02 04 00 13 80 03 FF",  // XF 19 Comma
    "93 02 04 00 14 80 06 FF",  // XF 20 Comma [0]
};

}  // namespace

const std::vector<rkpaFormatEntry>& BuiltInFormats() {
  // The letter р is U+0440, CYRILLIC SMALL LETTER ER.
  static const std::vector<rkpaFormatEntry> formats = {
      {R"(#,##0"р.";\-#,##0"р.")", 5},
      {R"(#,##0"р.";[Red]\-#,##0"р.")", 6},
      {R"(#,##0.00"р.";\-#,##0.00"р.")", 7},
      {R"(#,##0.00"р.";[Red]\-#,##0.00"р.")", 8},
      {R"(_-* #,##0"р."_-;\-* #,##0"р."_-;_-* "-""р."_-;_-@_-)", 42},
      {R"(_-* #,##0_р_._-;\-* #,##0_р_._-;_-* "-"_р_._-;_-@_-)", 41},
      {R"(_-* #,##0.00"р."_-;\-* #,##0.00"р."_-;_-* "-"??"р."_-;_-@_-)", 44},
      {R"(_-* #,##0.00_р_._-;\-* #,##0.00_р_._-;_-* "-"??_р_._-;_-@_-)", 43},
  };
  return formats;
}

std::vector<TkpaXFBody> CellXFTemplates() {
  std::vector<TkpaXFBody> bodies;
  for (std::string_view hex : kCellXFTemplates) {
    const std::vector<uint8_t> bytes = HexToBytes(hex);
    TkpaXFBody body{};
    std::copy(bytes.begin(), bytes.end(), body.begin());
    bodies.push_back(body);
  }
  return bodies;
}

// FONT (0x0031):
//   0 u16 height in 1/20 pt      2 u16 options: 0x0001 bold, 0x0002 italic, 0x0008 strike-out
//   4 u16 colour index           6 u16 weight: 700 bold, 400 otherwise
//   8 u16 escapement 0          10 u8  underline: 1 single, 0 none
//  11 u8  family (pitch code)   12 u8  character set       13 u8 0
//  14 u8  name length in UTF-16 code units, 15 u8 0x01, 16 name in UTF-16LE
void WriteFontRecord(platform::TStream& stream, const TkpaXLSFont& font, int32_t colorIndex) {
  const std::u16string name =
      platform::ToUtf16(platform::TruncateChars(font.Name, TkpaXLSFont::kMaxNameChars));
  biff::ByteWriter body;
  // The file holds sizes of 1 to 409 points; beyond them the twips would wrap around.
  body.put16(static_cast<uint16_t>(std::clamp(font.Size, kMinFontPoints, kMaxFontPoints) * 20));
  body.put16(static_cast<uint16_t>(((font.Style & fsBold) ? 0x0001 : 0) |
                                   ((font.Style & fsItalic) ? 0x0002 : 0) |
                                   ((font.Style & fsStrikeOut) ? 0x0008 : 0)));
  body.put16(static_cast<uint16_t>(colorIndex));
  body.put16((font.Style & fsBold) ? 700 : 400);  // the weight scale's bold and normal
  body.put16(0);
  body.put8((font.Style & fsUnderline) ? 1 : 0);
  body.put8(font.Pitch);
  body.put8(font.Charset);
  body.put8(0);
  body.put8(static_cast<uint8_t>(name.size()));
  body.put8(0x01);
  body.putUtf16(name);
  WriteRecord(stream, biff::rtFONT, body);
}

// FORMAT (0x041E): format number u16, then the code: length u16 in UTF-16 code units,
// option byte 0x01, UTF-16LE.
void WriteFormatRecord(platform::TStream& stream, std::string_view code, int32_t number) {
  const std::u16string text = platform::ToUtf16(code);
  // The code cannot go on in a CONTINUE record: readers take it from this record alone.
  constexpr size_t kMaxCodeUnits = (biff::kMaxRecordData - 5) / 2;
  if (text.size() > kMaxCodeUnits)
    throw std::length_error("number format longer than " + std::to_string(kMaxCodeUnits) +
                            " characters [" + std::string(platform::TruncateChars(code, 40)) + "...]");
  biff::ByteWriter body;
  body.put16(static_cast<uint16_t>(number));
  body.put16(static_cast<uint16_t>(text.size()));
  body.put8(0x01);
  body.putUtf16(text);
  WriteRecord(stream, biff::rtFORMAT, body);
}

void WriteXFRecord(platform::TStream& stream, const TkpaXFBody& body) {
  WriteRecord(stream, biff::rtXF, body.data(), static_cast<int32_t>(body.size()));
}

void WriteStyleXFRecords(platform::TStream& stream) {
  WriteHexRecord(stream, kStyleXFNormal);
  for (int i = 0; i < 2; ++i) WriteHexRecord(stream, kStyleXFFont1);
  for (int i = 0; i < 2; ++i) WriteHexRecord(stream, kStyleXFFont2);
  for (int i = 0; i < 10; ++i) WriteHexRecord(stream, kStyleXFFont0);
}

void WriteStyleRecords(platform::TStream& stream) {
  for (std::string_view hex : kStyleTemplates) WriteHexRecord(stream, hex);
}

size_t TkpaFormatTables::HashOfXF(const TkpaXFBody& body) {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (uint8_t byte : body) h = (h ^ byte) * 0x100000001B3ull;
  return static_cast<size_t>(h);
}

TkpaFormatTables::TkpaFormatTables(TkpaPalette& palette, TkpaStyleUses& uses)
    : palette_(palette), uses_(uses) {}
TkpaFormatTables::~TkpaFormatTables() = default;

void TkpaFormatTables::Write(platform::TStream& stream, const TkpaXLSWorkbook& workbook,
                             std::vector<rkpaPictureColors>& colors) {
  WriteFontRecords(stream);
  WriteFormatRecords(stream);
  WriteStyleXFRecords(stream);
  WriteXFRecords(stream);
  WriteStyleRecords(stream);
  CollectPictureColors(workbook, colors);
  if (palette_.PaletteChanged) palette_.WritePaletteRecord(stream);
}

// One FONT per table entry, the default one four times; each colour index is requested
// just before its record.
void TkpaFormatTables::WriteFontRecords(platform::TStream& stream) {
  fonts_.Clear();
  fonts_.Intern(DefaultFont());
  useFormats_.assign(static_cast<size_t>(uses_.Count()), TUseFormat{});
  for (int32_t u = 0; u < uses_.Count(); ++u)
    useFormats_[static_cast<size_t>(u)].FontIndex =
        FontIndexOfPosition(fonts_.Intern(uses_[u].Style->Font).first);
  for (int32_t p = 0; p < fonts_.Count(); ++p) {
    const TkpaXLSFont& font = fonts_[p];
    for (int i = 0; i < (p == 0 ? kDefaultFontCount : 1); ++i)
      WriteFontRecord(stream, font, palette_.ColorIndex(font.Color));
  }
}

// The number of a style's code: 0 for General, a new code the next number from 164.
int32_t TkpaFormatTables::FormatNumberOf(const std::string& code) {
  if (code.empty()) return 0;
  const int32_t next =
      kFirstUserFormat + static_cast<int32_t>(formats_.size() - BuiltInFormats().size());
  const auto [number, added] = formatNames_.NumberOf(code, [next] { return next; });
  if (added) {
    if (next > 0xFFFF)  // the FORMAT record numbers in 16 bits
      throw std::length_error("more than " + std::to_string(0xFFFF - kFirstUserFormat + 1) +
                              " number formats in the workbook");
    formats_.push_back({code, next});
  }
  return number;
}

// One FORMAT per table entry: the built-in currency formats, then the collected ones.
void TkpaFormatTables::WriteFormatRecords(platform::TStream& stream) {
  formats_ = BuiltInFormats();
  formatNames_ = TkpaNumberFormatNames();
  for (const rkpaFormatEntry& f : formats_) formatNames_.Add(f.Code, f.Number);
  for (int32_t u = 0; u < uses_.Count(); ++u)
    useFormats_[static_cast<size_t>(u)].FormatIndex = FormatNumberOf(uses_[u].Style->NumberFormat);
  for (const rkpaFormatEntry& f : formats_) WriteFormatRecord(stream, f.Code, f.Number);
}

// The cell XF of every style use, then one XF per table entry.
void TkpaFormatTables::WriteXFRecords(platform::TStream& stream) {
  xfs_.Clear();
  for (const TkpaXFBody& body : CellXFTemplates()) xfs_.Intern(body);
  auto colorIndex = [this](uint32_t color) { return palette_.ColorIndex(color); };
  for (int32_t u = 0; u < uses_.Count(); ++u) {
    TkpaStyleUse& use = uses_[u];
    const TUseFormat& f = useFormats_[static_cast<size_t>(u)];
    const TkpaXFBody body = BuildXF({*use.Style, use.Merged, f.FontIndex, f.FormatIndex}, colorIndex);
    const auto [position, added] = xfs_.Intern(body);
    if (added && XFIndexOfPosition(position) > kMaxXFIndex)
      throw std::runtime_error("Too many cell formats: the file format numbers at most " +
                               std::to_string(kMaxXFIndex + 1) + " (XF indexes 0 to " +
                               std::to_string(kMaxXFIndex) + "), the workbook needs more");
    use.XFIndex = XFIndexOfPosition(position);
  }
  for (const TkpaXFBody& body : xfs_.Entries()) WriteXFRecord(stream, body);
}

void TkpaFormatTables::CollectPictureColors(const TkpaXLSWorkbook& workbook,
                                            std::vector<rkpaPictureColors>& colors) {
  size_t count = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s)
    count += static_cast<size_t>(workbook.Sheet(s)->Images.Count());
  if (colors.size() != count)
    throw std::invalid_argument("picture colour table does not match the workbook's pictures");
  size_t k = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    const TkpaImages& images = workbook.Sheet(s)->Images;
    for (int32_t i = 0; i < images.Count(); ++i) {
      rkpaPictureColors& c = colors[k++];
      c.FrameColorIndex = palette_.ColorIndex(images.Items(i)->BorderColor);
      c.ForeColorIndex = palette_.ColorIndex(0x00FFFFFF);
      c.BackColorIndex = palette_.ColorIndex(0x00FFFFFF);
    }
  }
}

}  // namespace sheetout
