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
constexpr int kDefaultFontCount = 4;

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

size_t TkpaFormatTables::TFontHash::operator()(const TkpaXLSFont& f) const noexcept {
  return HashOf(f);
}

size_t TkpaFormatTables::TXFHash::operator()(const TkpaXFBody& b) const noexcept {
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (uint8_t byte : b) h = (h ^ byte) * 0x100000001B3ull;
  return static_cast<size_t>(h);
}

TkpaFormatTables::TkpaFormatTables(TkpaPalette& palette) : palette_(palette) {}
TkpaFormatTables::~TkpaFormatTables() = default;

void TkpaFormatTables::CollectFonts(TkpaXLSWorkbook& workbook,
                                    TkpaRangeInfos& infos) {
  size_t count = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s)
    count += static_cast<size_t>(workbook.Sheet(s)->WriterRangeCount());
  if (infos.size() != count)
    throw std::invalid_argument("range table does not match the workbook's ranges");

  fonts_.assign(kDefaultFontCount, DefaultFont());
  fontIndex_.clear();
  fontIndex_.emplace(fonts_.front(), 0);
  uses_.clear();
  infos_ = &infos;
  std::vector<int32_t> useOf;  // per style entry and shape of the worksheet: its use, or -1
  size_t e = 0;
  for (int32_t s = 0; s < workbook.SheetCount(); ++s) {
    TkpaXLSWorksheet& sheet = *workbook.Sheet(s);
    useOf.assign(2 * static_cast<size_t>(sheet.Styles.Count()), -1);
    for (int32_t r = 0; r < sheet.WriterRangeCount(); ++r) {
      TkpaXLSRange& range = *sheet.WriterRange(r);
      rkpaRangeInfo& entry = infos[e++];
      range.WriterEntry = &entry;
      const bool merged = range.Left != range.Right || range.Top != range.Bottom;
      int32_t& use = useOf[2 * static_cast<size_t>(range.StyleEntry()->Id) + (merged ? 1 : 0)];
      if (use < 0) {
        use = static_cast<int32_t>(uses_.size());
        const TkpaXLSFont& font = range.Style().Font;
        auto [it, added] = fontIndex_.try_emplace(font, static_cast<int32_t>(fonts_.size()));
        if (added) fonts_.push_back(font);
        uses_.push_back({&range.Style(), merged, FontIndexOfPosition(it->second)});
      }
      entry.StyleUse = use;
      entry.FontIndex = uses_[static_cast<size_t>(use)].FontIndex;
    }
  }
}

void TkpaFormatTables::WriteFontRecords(platform::TStream& stream) {
  for (const TkpaXLSFont& font : fonts_)
    WriteFontRecord(stream, font, palette_.ColorIndex(font.Color));
  std::vector<TkpaXLSFont>().swap(fonts_);
  decltype(fontIndex_)().swap(fontIndex_);
}

TkpaRangeInfos& TkpaFormatTables::Infos() const {
  if (!infos_) throw std::logic_error("formats collected before fonts");
  return *infos_;
}

void TkpaFormatTables::CollectFormats(TkpaXLSWorkbook& /*workbook*/) {
  formats_ = BuiltInFormats();
  formatByCode_.clear();
  formatByFolded_.clear();
  for (const rkpaFormatEntry& f : formats_) {
    formatByCode_.emplace(f.Code, f.Number);
    formatByFolded_.emplace(platform::FoldText(f.Code), f.Number);
  }
  const int32_t baseCount = static_cast<int32_t>(formats_.size());
  for (TStyleUse& use : uses_) {
    const std::string& code = use.Style->NumberFormat;
    if (code.empty()) {
      use.FormatIndex = 0;
      continue;
    }
    // An exact match is also the first match ignoring case.
    if (auto exact = formatByCode_.find(code); exact != formatByCode_.end()) {
      use.FormatIndex = exact->second;
      continue;
    }
    const int32_t next = kFirstUserFormat + static_cast<int32_t>(formats_.size()) - baseCount;
    auto [it, added] = formatByFolded_.try_emplace(platform::FoldText(code), next);
    if (added && next > 0xFFFF)  // the FORMAT record numbers in 16 bits
      throw std::length_error("more than " + std::to_string(0xFFFF - kFirstUserFormat + 1) +
                              " number formats in the workbook");
    if (added) formats_.push_back({code, next});
    formatByCode_.emplace(code, it->second);
    use.FormatIndex = it->second;
  }
  for (rkpaRangeInfo& entry : Infos())
    entry.FormatIndex = uses_[static_cast<size_t>(entry.StyleUse)].FormatIndex;
}

void TkpaFormatTables::WriteFormatRecords(platform::TStream& stream) {
  for (const rkpaFormatEntry& f : formats_) WriteFormatRecord(stream, f.Code, f.Number);
  std::vector<rkpaFormatEntry>().swap(formats_);
  decltype(formatByCode_)().swap(formatByCode_);
  decltype(formatByFolded_)().swap(formatByFolded_);
}

void TkpaFormatTables::WriteStyleXFRecords(platform::TStream& stream) {
  WriteHexRecord(stream, kStyleXFNormal);
  for (int i = 0; i < 2; ++i) WriteHexRecord(stream, kStyleXFFont1);
  for (int i = 0; i < 2; ++i) WriteHexRecord(stream, kStyleXFFont2);
  for (int i = 0; i < 10; ++i) WriteHexRecord(stream, kStyleXFFont0);
}

void TkpaFormatTables::CollectXFs(TkpaXLSWorkbook& /*workbook*/) {
  xfs_ = CellXFTemplates();
  xfIndex_.clear();
  for (size_t p = 0; p < xfs_.size(); ++p) xfIndex_.emplace(xfs_[p], static_cast<int32_t>(p));
  auto colorIndex = [this](uint32_t color) { return palette_.ColorIndex(color); };
  for (TStyleUse& use : uses_) {
    const TkpaXFBody body =
        BuildXF({*use.Style, use.Merged, use.FontIndex, use.FormatIndex}, colorIndex);
    auto [it, added] = xfIndex_.try_emplace(body, static_cast<int32_t>(xfs_.size()));
    if (added) {
      if (XFIndexOfPosition(it->second) > kMaxXFIndex)
        throw std::runtime_error("Too many cell formats: the file format numbers at most " +
                                 std::to_string(kMaxXFIndex + 1) + " (XF indexes 0 to " +
                                 std::to_string(kMaxXFIndex) + "), the workbook needs more");
      xfs_.push_back(body);
    }
    use.XFIndex = XFIndexOfPosition(it->second);
  }
  for (rkpaRangeInfo& entry : Infos())
    entry.XFIndex = uses_[static_cast<size_t>(entry.StyleUse)].XFIndex;
  std::vector<TStyleUse>().swap(uses_);
  infos_ = nullptr;
}

void TkpaFormatTables::WriteXFRecords(platform::TStream& stream) {
  for (const TkpaXFBody& body : xfs_) WriteXFRecord(stream, body);
  std::vector<TkpaXFBody>().swap(xfs_);
  decltype(xfIndex_)().swap(xfIndex_);
}

void TkpaFormatTables::WriteStyleRecords(platform::TStream& stream) {
  for (std::string_view hex : kStyleTemplates) WriteHexRecord(stream, hex);
}

void TkpaFormatTables::CollectPictureColors(TkpaXLSWorkbook& workbook,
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
