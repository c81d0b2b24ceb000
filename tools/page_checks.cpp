#include "page_checks.h"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>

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

void PageChecks::CheckModeKeys(const PageObject& o, uint32_t index) {
  std::string ignored;
  for (const KeyName& k : cellMode_ ? std::span<const KeyName>(kCellModeIgnores)
                                    : std::span<const KeyName>(kLayoutModeIgnores)) {
    if (o.keys & k.bit) ignored += std::string(ignored.empty() ? "" : ", ") + "\"" + k.name + "\"";
  }
  if (!ignored.empty())
    diag_.Warning(ObjectPath(page_, index),
                  std::string(cellMode_ ? "cell" : "layout") + " mode ignores " + ignored);
}

void PageChecks::AddObject(const PageObject& o) {
  const uint32_t index = object_++;
  const bool text = o.kind == PageObject::Kind::Text;
  if (!text && o.kind != PageObject::Kind::Image) {
    if (cellMode_)
      diag_.Warning(ObjectPath(page_, index), std::string("cell mode ignores lines and rectangles"));
    return;
  }
  CheckModeKeys(o, index);
  if (cellMode_) {
    // A picture keeps a range of exactly its cell: only texts drop texts here.
    if (text)
      cells_.push_back({static_cast<uint32_t>(o.text.row) * 256u + static_cast<uint32_t>(o.text.column),
                        static_cast<uint32_t>(page_), index});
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

void PageChecks::Dropped(size_t page, uint32_t text, size_t byPage, uint32_t by, bool picture) {
  const std::string other = ObjectPath(byPage, by);
  diag_.Warning(ObjectPath(page, text),
                picture ? "this text will be dropped: the picture " + other + " covers its cells"
                        : "this text will be dropped: the later text " + other +
                              " takes its cells (a later text replaces an earlier one)");
}

// A sweep down the page over the distinct boxes: every pair of boxes that share an area. A
// text is dropped by the first later text over it, else by a picture over it. Texts of one
// box are taken together, so that a page of texts stacked on one spot costs no more than a
// page of texts side by side.
void PageChecks::FindDroppedTexts() {
  if (items_.empty()) return;
  struct Box {
    int64_t x1, y1, x2, y2;
    std::vector<uint32_t> texts, pictures;  // items, in page order
  };
  std::vector<Box> boxes;
  {
    std::map<std::tuple<int64_t, int64_t, int64_t, int64_t>, uint32_t> index;
    for (uint32_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      auto [found, fresh] = index.try_emplace({it.x1, it.y1, it.x2, it.y2},
                                              static_cast<uint32_t>(boxes.size()));
      if (fresh) boxes.push_back({it.x1, it.y1, it.x2, it.y2, {}, {}});
      (it.picture ? boxes[found->second].pictures : boxes[found->second].texts).push_back(i);
    }
  }
  std::vector<int64_t> droppedBy(items_.size(), -1);
  auto offer = [&](uint32_t text, uint32_t by) {
    int64_t& current = droppedBy[text];
    const Item& b = items_[by];
    if (current < 0) {
      current = by;
      return;
    }
    const Item& c = items_[static_cast<size_t>(current)];
    // A later text wins over a picture, and an earlier later text over a later one.
    if ((c.picture && !b.picture) || (c.picture == b.picture && b.object < c.object)) current = by;
  };
  // Within a box the next text replaces each; a picture keeps the texts of exactly its cells.
  for (const Box& box : boxes)
    for (size_t k = 0; k + 1 < box.texts.size(); ++k) offer(box.texts[k], box.texts[k + 1]);
  // Texts of box a under box b: the first later text of b, else b's first picture.
  auto under = [&](const Box& a, const Box& b) {
    for (uint32_t t : a.texts) {
      const auto later = std::upper_bound(b.texts.begin(), b.texts.end(), t);
      if (later != b.texts.end()) offer(t, *later);
      else if (!b.pictures.empty()) offer(t, b.pictures.front());
    }
  };
  std::vector<uint32_t> order(boxes.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return boxes[a].y1 < boxes[b].y1; });
  std::vector<uint32_t> active;
  for (uint32_t i : order) {
    const Box& box = boxes[i];
    std::erase_if(active, [&](uint32_t a) { return boxes[a].y2 <= box.y1; });
    for (uint32_t a : active) {
      const Box& other = boxes[a];
      if (std::max(box.x1, other.x1) >= std::min(box.x2, other.x2)) continue;
      under(box, other);
      under(other, box);
    }
    active.push_back(i);
  }
  for (uint32_t i = 0; i < items_.size(); ++i) {
    if (droppedBy[i] < 0) continue;
    const Item& by = items_[static_cast<size_t>(droppedBy[i])];
    Dropped(page_, items_[i].object, page_, by.object, by.picture);
  }
  items_.clear();
}

// Cell mode: of the texts on one cell, each but the last is replaced by the next one.
void PageChecks::EndSheet() {
  FindDroppedTexts();
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const CellText& a, const CellText& b) { return a.cell < b.cell; });
  std::vector<std::pair<CellText, CellText>> dropped;
  for (size_t i = 0; i + 1 < cells_.size(); ++i)
    if (cells_[i].cell == cells_[i + 1].cell) dropped.emplace_back(cells_[i], cells_[i + 1]);
  std::sort(dropped.begin(), dropped.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.page, a.first.object) < std::tie(b.first.page, b.first.object);
  });
  for (const auto& [text, by] : dropped) Dropped(text.page, text.object, by.page, by.object, false);
  cells_.clear();
  cells_.shrink_to_fit();
}

}  // namespace sheetout::cli
