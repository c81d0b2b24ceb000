// Checks of a sheet's page objects that need the sheet's mode, so they run when the settings
// of the whole sheet are known (the second pass): keys that the mode does not read, and texts
// that the layout will drop because a later text or a picture takes their cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "report_model.h"

namespace sheetout {
class TXlsGrid;
}

namespace sheetout::cli {

class PageChecks {
 public:
  PageChecks(Diagnostics& diag, size_t sheetIndex, const SheetHeader& header);
  ~PageChecks();

  void BeginPage();
  void AddObject(const PageObject& object);
  void EndSheet();

 private:
  // A text or picture of a layout-mode page: its box in twice the grid units, half-open (a
  // box of no width or height still takes the one cell at its edge).
  struct Item {
    int64_t x1, y1, x2, y2;
    uint32_t object;  // index on its page
    bool picture;
  };

  std::string ObjectPath(size_t page, uint32_t object) const;
  void CheckModeKeys(const PageObject& object, uint32_t index);
  void FindDroppedTexts();  // of the current page (layout mode)
  void Dropped(size_t page, uint32_t text, size_t byPage, uint32_t by, bool picture);

  Diagnostics& diag_;
  size_t sheet_;
  bool cellMode_;
  std::unique_ptr<TXlsGrid> grid_;  // quantises as the layout does
  size_t pages_ = 0, page_ = 0;
  uint32_t object_ = 0;  // objects of the current page so far
  std::vector<Item> items_;  // layout mode: texts and pictures of the current page
  // Cell mode: every text's cell (row * 256 + column), over all pages.
  struct CellText {
    uint32_t cell, page, object;
  };
  std::vector<CellText> cells_;
};

}  // namespace sheetout::cli
