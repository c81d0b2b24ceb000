#include "page_checks.h"

#include <algorithm>
#include <span>

#include "layout/xlgrid.h"

namespace sheetout::cli {
namespace {

struct KeyName {
  uint32_t bit;
  const char* name;
};
constexpr KeyName kCellModeIgnores[] = {
    {kKeyRect, "rect"},     {kKeyFont, "font"},       {kKeyHAlign, "hAlign"},
    {kKeyVAlign, "vAlign"}, {kKeyBorders, "borders"}, {kKeyFill, "fill"},
    {kKeyRotation, "rotation"}};
constexpr KeyName kLayoutModeIgnores[] = {{kKeyCell, "cell"}, {kKeyNumberFormat, "numberFormat"}};

}  // namespace

PageChecks::PageChecks(Diagnostics& diag, size_t sheetIndex, const SheetHeader& header)
    : diag_(diag), sheet_(sheetIndex), cellMode_(header.mode == XLS_MODE_CELL),
      grid_(std::make_unique<TXlsGrid>()) {
  grid_->Resolution = header.resolution;
}

PageChecks::~PageChecks() = default;

std::string PageChecks::ObjectPath(size_t page, uint32_t object) const {
  return "sheets[" + std::to_string(sheet_) + "].pages[" + std::to_string(page) + "][" +
         std::to_string(object) + "]";
}

void PageChecks::BeginPage() {
  if (pages_ > 0) FindDroppedTexts();
  page_ = pages_++;
  object_ = 0;
}

void PageChecks::AddObject(const PageObject& o) {
  const uint32_t index = object_++;
  const bool text = o.kind == PageObject::Kind::Text;
  if (!text && o.kind != PageObject::Kind::Image) {
    if (cellMode_)
      diag_.Warning(ObjectPath(page_, index), std::string("cell mode ignores lines and rectangles"));
    return;
  }
  std::string ignored;
  for (const KeyName& k : cellMode_ ? std::span<const KeyName>(kCellModeIgnores)
                                    : std::span<const KeyName>(kLayoutModeIgnores)) {
    if (o.keys & k.bit) ignored += std::string(ignored.empty() ? "" : ", ") + "\"" + k.name + "\"";
  }
  if (!ignored.empty())
    diag_.Warning(ObjectPath(page_, index),
                  std::string(cellMode_ ? "cell" : "layout") + " mode ignores " + ignored);

  if (cellMode_) {
    const int32_t column = text ? o.text.column : o.image.column;
    const int32_t row = text ? o.text.row : o.image.row;
    // A picture keeps a range of exactly its cell: only texts drop texts here.
    if (!text) return;
    const Item item{column, row, column + 1, row + 1, index, false};
    const uint32_t cell = static_cast<uint32_t>(row) * 256u + static_cast<uint32_t>(column);
    auto [it, fresh] = cells_.try_emplace(cell, Placed{page_, item});
    if (!fresh) {
      Dropped(it->second.page, it->second.item, page_, item);
      it->second = Placed{page_, item};
    }
    return;
  }
  const int32_t x1 = text ? o.text.x1 : o.image.x1, x2 = text ? o.text.x2 : o.image.x2;
  const int32_t y1 = text ? o.text.y1 : o.image.y1, y2 = text ? o.text.y2 : o.image.y2;
  auto span = [&](int32_t a, int32_t b, int64_t& from, int64_t& to) {
    const int64_t qa = grid_->Quantize(std::min(a, b)), qb = grid_->Quantize(std::max(a, b));
    from = 2 * qa;
    to = qb > qa ? 2 * qb : 2 * qa + 1;
  };
  Item item{0, 0, 0, 0, index, !text};
  span(x1, x2, item.x1, item.x2);
  span(y1, y2, item.y1, item.y2);
  items_.push_back(item);
}

void PageChecks::Dropped(size_t page, const Item& text, size_t byPage, const Item& by) {
  const std::string other = ObjectPath(byPage, by.object);
  diag_.Warning(ObjectPath(page, text.object),
                by.picture ? "this text will be dropped: the picture " + other +
                                 " covers its cells"
                           : "this text will be dropped: the later text " + other +
                                 " takes its cells (a later text replaces an earlier one)");
}

// A sweep down the page: every pair of items whose boxes share an area. A text is dropped
// by the first later text over it, else by a picture over it.
void PageChecks::FindDroppedTexts() {
  if (items_.empty()) return;
  std::vector<uint32_t> order(items_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return items_[a].y1 < items_[b].y1; });
  std::vector<int64_t> droppedBy(items_.size(), -1);
  auto consider = [&](uint32_t text, uint32_t by) {
    const Item& t = items_[text];
    const Item& b = items_[by];
    if (t.picture || (!b.picture && b.object < t.object)) return;
    // A picture clears the ranges under it but one of exactly its cells.
    if (b.picture && t.x1 == b.x1 && t.x2 == b.x2 && t.y1 == b.y1 && t.y2 == b.y2) return;
    int64_t& current = droppedBy[text];
    if (current < 0) {
      current = by;
      return;
    }
    const Item& c = items_[static_cast<size_t>(current)];
    // A later text wins over a picture, and an earlier later text over a later one.
    if ((c.picture && !b.picture) || (c.picture == b.picture && b.object < c.object)) current = by;
  };
  std::vector<uint32_t> active;
  for (uint32_t i : order) {
    const Item& it = items_[i];
    std::erase_if(active, [&](uint32_t a) { return items_[a].y2 <= it.y1; });
    for (uint32_t a : active) {
      const Item& other = items_[a];
      if (std::max(it.x1, other.x1) >= std::min(it.x2, other.x2)) continue;
      consider(i, a);
      consider(a, i);
    }
    active.push_back(i);
  }
  for (uint32_t i = 0; i < items_.size(); ++i)
    if (droppedBy[i] >= 0) Dropped(page_, items_[i], page_, items_[static_cast<size_t>(droppedBy[i])]);
  items_.clear();
}

void PageChecks::EndSheet() {
  FindDroppedTexts();
  cells_.clear();
}

}  // namespace sheetout::cli
