// How a worksheet is printed.
#pragma once

#include <cstdint>
#include <string>

namespace sheetout {

struct TkpaXLSPageSetup {
  uint8_t Monochrome = 0;
  std::string FooterCenter;
  std::string HeaderCenter;
  uint8_t CenterHorz = 0;
  uint8_t CenterVert = 0;
  uint8_t DraftQuality = 0;
  int32_t StartPageNumber = 1;
  int32_t FitPagesTall = 1;
  int32_t FitPagesWide = 1;
  std::string FooterLeft;
  std::string HeaderLeft;
  uint8_t PageOrder = 0;   // 1 = across, then down
  uint8_t Landscape = 0;   // 0 = portrait
  uint8_t PaperSize = 9;   // A4
  uint8_t PrintGridlines = 0;
  uint8_t PrintHeadings = 0;
  uint8_t PrintNotes = 0;
  std::string FooterRight;
  std::string HeaderRight;
  double MarginLeft = 2.0;  // the margins are written as they stand; readers take inches
  double MarginRight = 2.0;
  double MarginTop = 2.5;
  double MarginBottom = 2.5;
  double MarginFooter = 0.0;
  double MarginHeader = 0.0;
  int32_t ScalePercent = 100;
  int32_t Copies = 0;
};

}  // namespace sheetout
