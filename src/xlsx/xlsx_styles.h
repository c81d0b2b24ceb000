// The style sheet of the package (xl/styles.xml): fonts, fills, borders, number formats and
// the cell formats that combine them, each kept once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/kpaInternTable.h"
#include "model/kpaStyle.h"
#include "writer/kpaNumberFormatNames.h"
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
  static size_t HashOfBorders(const TkpaXLSBorders& b);
  static size_t HashOfFill(const FillKey& f);
  struct NumFmt {
    std::string Code;
    int32_t Id;
  };
  int32_t NumFmtOf(const std::string& code);

  // Each table holds the entries after the fixed ones that every part starts with (the
  // default font, the two fills every reader expects, the border without line, the cell
  // format that uses them all), which no style finds.
  TkpaInternTable<TkpaXLSStyle, TkpaSelfKey<TkpaXLSStyle, HashOf>> styles_;  // per cell format
  std::vector<CellFormat> cellFormats_;
  TkpaInternTable<TkpaXLSFont, TkpaSelfKey<TkpaXLSFont, HashOf>> fonts_;
  TkpaInternTable<FillKey, TkpaSelfKey<FillKey, HashOfFill>> fills_;
  TkpaInternTable<TkpaXLSBorders, TkpaSelfKey<TkpaXLSBorders, HashOfBorders>> borders_;
  std::vector<NumFmt> numFmts_;  // written into the part: the currency formats, then custom
  TkpaNumberFormatNames numFmtNames_;
  int32_t nextCustom_ = 164;
};

}  // namespace sheetout::xlsx
