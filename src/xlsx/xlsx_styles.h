// The style sheet of the package (xl/styles.xml): fonts, fills, borders, number formats and
// the cell formats that combine them, each kept once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/kpaStyle.h"
#include "xlsx/xml_out.h"

namespace sheetout::xlsx {

// The colour as the package writes it, "FFRRGGBB", for a colour value of the model (RGB as
// 0x00BBGGRR, or a system colour number with bit 31 set).
std::string ArgbOf(uint32_t color);
// The pattern name of a range's FillPattern, as the 97-2003 file's fill code maps to it.
const char* PatternName(uint8_t fillPattern);
// The line style name of a border line style 0-13; null for no line.
const char* BorderStyleName(uint8_t lineStyle);

class TXlsxStyles {
 public:
  TXlsxStyles();
  // The cell format index of a style, added on first sight.
  int32_t CellFormatOf(const TkpaXLSStyle& style);
  void Write(TZipWriter& zip) const;

 private:
  struct CellFormat {
    int32_t Font, Fill, Border, NumFmt;
    uint8_t HorzAlign, VertAlign, WrapText, Rotation;
  };
  struct FillKey {
    uint8_t Code;
    uint32_t Fore, Back;
    bool operator==(const FillKey&) const = default;
  };
  struct StyleHash {
    size_t operator()(const TkpaXLSStyle& s) const noexcept { return HashOf(s); }
  };
  struct FontHash {
    size_t operator()(const TkpaXLSFont& f) const noexcept { return HashOf(f); }
  };
  struct BordersHash {
    size_t operator()(const TkpaXLSBorders& b) const noexcept;
  };
  struct FillHash {
    size_t operator()(const FillKey& f) const noexcept;
  };
  int32_t NumFmtOf(const std::string& code);

  std::unordered_map<TkpaXLSStyle, int32_t, StyleHash> byStyle_;
  std::vector<CellFormat> cellFormats_;
  std::vector<TkpaXLSFont> fonts_;
  std::unordered_map<TkpaXLSFont, int32_t, FontHash> fontIndex_;
  std::vector<FillKey> fills_;
  std::unordered_map<FillKey, int32_t, FillHash> fillIndex_;
  std::vector<TkpaXLSBorders> borders_;
  std::unordered_map<TkpaXLSBorders, int32_t, BordersHash> borderIndex_;
  struct NumFmt {
    std::string Code;
    int32_t Id;
  };
  std::vector<NumFmt> numFmts_;  // written into the part: the currency formats, then custom
  std::unordered_map<std::string, int32_t> numFmtByCode_;
  std::unordered_map<std::u32string, int32_t> numFmtByFolded_;
  int32_t nextCustom_ = 164;
};

}  // namespace sheetout::xlsx
