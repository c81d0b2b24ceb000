// Plain linear versions of the palette and the format tables: first match by scanning from
// the first entry, exactly as the tables are specified. The tests run them next to the
// indexed tables on the same input and compare the bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "platform/system_colors.h"
#include "platform/text.h"
#include "writer/kpaFormats.h"
#include "writer/kpaPalette.h"
#include "writer/kpaRecord.h"
#include "writer/kpaXF.h"

namespace sheetout::reference {

// Turns 0xRRGGBB into the model's order with red lowest: 0x123456 becomes 0x563412. Applying it
// twice gives the first value back.
constexpr uint32_t Rgb(uint32_t rrggbb) {
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// Slot s has colour index s + 8 in the file. A slot can be replaced only while its colour is
// neither basic nor in Used, and Used never shrinks, so an index once handed out keeps its colour.
struct LinearPalette {
  std::array<uint32_t, 56> Palette = TkpaPalette::kDefaultPalette;
  bool Changed = false;
  std::vector<uint32_t> Used;

  static bool IsBasic(uint32_t c) {
    static const uint32_t basic[16] = {
        Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0xC0C0C0), Rgb(0x808080), Rgb(0xFF0000), Rgb(0x800000),
        Rgb(0xFFFF00), Rgb(0x808000), Rgb(0x00FF00), Rgb(0x008000), Rgb(0x00FFFF), Rgb(0x008080),
        Rgb(0x0000FF), Rgb(0x000080), Rgb(0xFF00FF), Rgb(0x800080)};
    return std::find(std::begin(basic), std::end(basic), c) != std::end(basic);
  }
  bool IsUsed(uint32_t c) const { return std::find(Used.begin(), Used.end(), c) != Used.end(); }

  int32_t ColorIndex(uint32_t c) {
    // Resolving system colours first lets one share the slot of the same colour given directly.
    if (c & 0x80000000u) c = platform::GetSysColor(c & 0x00FFFFFF);
    // The colour is marked even when the palette already has it. Without that, a later new colour
    // could overwrite its slot and recolour what was written before.
    if (!IsUsed(c)) Used.push_back(c);
    for (size_t s = 0; s < Palette.size(); ++s)
      if (Palette[s] == c) return static_cast<int32_t>(s) + 8;
    for (size_t s = 0; s < Palette.size(); ++s) {
      if (!IsBasic(Palette[s]) && !IsUsed(Palette[s])) {
        // The new colour is already in Used, so this slot won't be replaced again.
        Palette[s] = c;
        Changed = true;
        return static_cast<int32_t>(s) + 8;
      }
    }
    // No slot left: the nearest colour, the first of equally near ones.
    auto distance = [](uint32_t a, uint32_t b) {
      // Sum of the squared differences of the three channels, at most 3 * 255 * 255 = 195075,
      // which fits an int.
      int d = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const int delta = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        d += delta * delta;
      }
      return d;
    };
    // The strict comparison below keeps the first of equal distances. The palette itself stays as
    // it is, so Changed is not set on this path.
    size_t nearest = 0;
    for (size_t s = 1; s < Palette.size(); ++s)
      if (distance(Palette[s], c) < distance(Palette[nearest], c)) nearest = s;
    return static_cast<int32_t>(nearest) + 8;
  }
};

// The whole formatting part of the globals, from the FONT records to PALETTE; xfIndexes
// gets every range's cell format (worksheets in order, ranges in list order).
inline void WriteFormattingLinear(TkpaXLSWorkbook& wb, std::vector<int32_t>& xfIndexes,
                                  std::vector<rkpaPictureColors>& pictureColors,
                                  platform::TStream& out) {
  LinearPalette palette;
  std::vector<TkpaXLSRange*> ranges;
  for (int32_t s = 0; s < wb.SheetCount(); ++s)
    for (int32_t r = 0; r < wb.Sheet(s)->RangeCount(); ++r) ranges.push_back(wb.Sheet(s)->Range(r));

  struct TRangeFormat {
    int32_t FontIndex = 0, FormatIndex = 0, XFIndex = 0;
  };
  std::vector<TRangeFormat> infos(ranges.size());
  TkpaXLSFont defaultFont;
  defaultFont.Color = 0x80000008;
  std::vector<TkpaXLSFont> fonts(4, defaultFont);
  for (size_t e = 0; e < ranges.size(); ++e) {
    size_t p = 0;
    while (p < fonts.size() && !(fonts[p] == ranges[e]->Style().Font)) ++p;
    if (p == fonts.size()) fonts.push_back(ranges[e]->Style().Font);
    infos[e].FontIndex = static_cast<int32_t>(p) + 1;
  }
  for (const TkpaXLSFont& f : fonts) WriteFontRecord(out, f, palette.ColorIndex(f.Color));

  std::vector<rkpaFormatEntry> formats = BuiltInFormats();
  const size_t base = formats.size();
  for (size_t e = 0; e < ranges.size(); ++e) {
    const std::string& code = ranges[e]->Style().NumberFormat;
    if (code.empty()) {
      infos[e].FormatIndex = 0;
      continue;
    }
    size_t p = 0;
    while (p < formats.size() && !platform::SameTextCI(formats[p].Code, code)) ++p;
    if (p == formats.size())
      formats.push_back({code, static_cast<int32_t>(164 + formats.size() - base)});
    infos[e].FormatIndex = formats[p].Number;
  }
  for (const rkpaFormatEntry& f : formats) WriteFormatRecord(out, f.Code, f.Number);

  WriteStyleXFRecords(out);
  std::vector<TkpaXFBody> xfs = CellXFTemplates();
  auto colorIndex = [&](uint32_t c) { return palette.ColorIndex(c); };
  for (size_t e = 0; e < ranges.size(); ++e) {
    const TkpaXLSRange& r = *ranges[e];
    const bool merged = r.Left != r.Right || r.Top != r.Bottom;
    const TkpaXFBody body =
        BuildXF({r.Style(), merged, infos[e].FontIndex, infos[e].FormatIndex}, colorIndex);
    size_t p = 0;
    while (p < xfs.size() && xfs[p] != body) ++p;
    if (p == xfs.size()) xfs.push_back(body);
    infos[e].XFIndex = static_cast<int32_t>(p) + 15;
  }
  for (const TkpaXFBody& body : xfs) WriteXFRecord(out, body);
  xfIndexes.clear();
  for (const TRangeFormat& f : infos) xfIndexes.push_back(f.XFIndex);
  WriteStyleRecords(out);

  size_t k = 0;
  for (int32_t s = 0; s < wb.SheetCount(); ++s) {
    for (int32_t i = 0; i < wb.Sheet(s)->Images.Count(); ++i) {
      pictureColors[k].FrameColorIndex = palette.ColorIndex(wb.Sheet(s)->Images.Items(i)->BorderColor);
      pictureColors[k].ForeColorIndex = palette.ColorIndex(0xFFFFFF);
      pictureColors[k].BackColorIndex = palette.ColorIndex(0xFFFFFF);
      ++k;
    }
  }
  if (palette.Changed) {
    biff::ByteWriter body;
    body.put16(56);
    for (uint32_t c : palette.Palette) {
      body.put8(static_cast<uint8_t>(c));
      body.put8(static_cast<uint8_t>(c >> 8));
      body.put8(static_cast<uint8_t>(c >> 16));
      body.put8(static_cast<uint8_t>(c >> 24));
    }
    WriteRecord(out, biff::rtPALETTE, body);
  }
}

}  // namespace sheetout::reference
