#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/kpaExcel.h"
#include "platform/text.h"

namespace sheetout {

TkpaXLSWorksheet::TkpaXLSWorksheet(TkpaXLSWorkbook* workbook) : Workbook(workbook) {
  if (workbook) Name = workbook->NextDefaultSheetName();
}

TkpaXLSWorksheet::~TkpaXLSWorksheet() = default;

void TkpaXLSWorksheet::SetName(std::string_view text) {
  Name = std::string(platform::TrimBlanksAndControls(platform::TruncateChars(text, 31)));
}

int32_t TkpaXLSWorksheet::GetIndex() const {
  if (!Workbook) return -1;
  for (int32_t i = 0; i < Workbook->SheetCount(); ++i)
    if (Workbook->Sheet(i) == this) return i;
  return -1;
}

void TkpaXLSWorksheet::WidenCols(int32_t col) {
  if (FirstCol == -1 || FirstCol > col) FirstCol = col;
  if (LastCol == -1 || LastCol < col) LastCol = col;
}

void TkpaXLSWorksheet::WidenRows(int32_t row) {
  if (FirstRow == -1 || FirstRow > row) FirstRow = row;
  if (LastRow == -1 || LastRow < row) LastRow = row;
}

TkpaXLSCol* TkpaXLSWorksheet::FindCol(int32_t col) const {
  auto it = colIndex_.find(col);
  return it == colIndex_.end() ? nullptr : it->second;
}

TkpaXLSCol* TkpaXLSWorksheet::AddCol(int32_t col) {
  auto rec = std::make_unique<TkpaXLSCol>();
  rec->Index = col;
  TkpaXLSCol* p = rec.get();
  cols_.push_back(std::move(rec));
  colIndex_.emplace(col, p);  // keeps the first record of a column
  WidenCols(col);
  return p;
}

TkpaXLSCol* TkpaXLSWorksheet::GetCol(int32_t col) {
  TkpaXLSCol* c = FindCol(col);
  return c ? c : AddCol(col);
}

TkpaXLSRow* TkpaXLSWorksheet::FindRow(int32_t row) const {
  auto it = rowIndex_.find(row);
  return it == rowIndex_.end() ? nullptr : it->second;
}

TkpaXLSRow* TkpaXLSWorksheet::AddRow(int32_t row) {
  auto rec = std::make_unique<TkpaXLSRow>();
  rec->Index = row;
  TkpaXLSRow* p = rec.get();
  rows_.push_back(std::move(rec));
  rowIndex_.emplace(row, p);
  WidenRows(row);
  return p;
}

TkpaXLSRow* TkpaXLSWorksheet::GetRow(int32_t row) {
  TkpaXLSRow* r = FindRow(row);
  return r ? r : AddRow(row);
}

namespace {

bool LeftBefore(const auto& entry, int32_t left) { return entry.Left < left; }

}  // namespace

const TkpaXLSWorksheet::RowRanges* TkpaXLSWorksheet::FindRowRanges(int32_t row) const {
  if (row >= 0 && row < kDenseRows)
    return static_cast<size_t>(row) < denseRows_.size() ? &denseRows_[static_cast<size_t>(row)]
                                                        : nullptr;
  auto it = sparseRows_.find(row);
  return it == sparseRows_.end() ? nullptr : &it->second;
}

TkpaXLSWorksheet::RowRanges& TkpaXLSWorksheet::GetRowRanges(int32_t row) {
  if (row >= 0 && row < kDenseRows) {
    const size_t i = static_cast<size_t>(row);
    if (i >= denseRows_.size()) denseRows_.resize(i + 1);
    return denseRows_[i];
  }
  return sparseRows_[row];
}

// Calls fn(rowRanges) for every row from top to bottom that holds a range.
template <class Fn>
void TkpaXLSWorksheet::ForEachRowRanges(int32_t top, int32_t bottom, Fn&& fn) {
  if (top < 0 || bottom >= kDenseRows) {
    for (auto it = sparseRows_.lower_bound(top); it != sparseRows_.end() && it->first <= bottom;
         ++it)
      fn(it->second);
  }
  const int64_t last = std::min<int64_t>(bottom, static_cast<int64_t>(denseRows_.size()) - 1);
  for (int64_t row = std::max(top, 0); row <= last; ++row)
    fn(denseRows_[static_cast<size_t>(row)]);
}

void TkpaXLSWorksheet::Compact() const {
  if (deadRanges_ == 0) return;
  size_t out = 0;
  for (auto& r : ranges_) {
    if (!r) continue;
    r->ListSlot = out;
    ranges_[out++] = std::move(r);
  }
  ranges_.resize(out);
  deadRanges_ = 0;
}

int32_t TkpaXLSWorksheet::RangeCount() const {
  return static_cast<int32_t>(ranges_.size() - deadRanges_);
}

TkpaXLSRange* TkpaXLSWorksheet::Range(int32_t i) const {
  Compact();
  return ranges_[static_cast<size_t>(i)].get();
}

TkpaXLSRange* TkpaXLSWorksheet::FindRange(int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) const {
  // The range that starts at (left, top), if any, is the only one that can have exactly
  // this rectangle.
  const RowRanges* row = FindRowRanges(top);
  if (!row) return nullptr;
  auto it = std::lower_bound(row->begin(), row->end(), left, LeftBefore<RowEntry>);
  if (it == row->end() || it->Left != left) return nullptr;
  const TkpaXLSRange* r = it->Range;
  return r->Top == top && r->Right == right && r->Bottom == bottom ? it->Range : nullptr;
}

void TkpaXLSWorksheet::RemoveRange(TkpaXLSRange* range) {
  ForEachRowRanges(range->Top, range->Bottom, [&](RowRanges& row) {
    auto it = std::lower_bound(row.begin(), row.end(), range->Left, LeftBefore<RowEntry>);
    if (it != row.end() && it->Range == range) row.erase(it);
  });
  ranges_[range->ListSlot].reset();
  ++deadRanges_;
}

TkpaXLSRange* TkpaXLSWorksheet::AddRange(int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  if (right < left || bottom < top)
    throw std::invalid_argument("Invalid range [" + std::to_string(left) + "," +
                                std::to_string(top) + "," + std::to_string(right) + "," +
                                std::to_string(bottom) + "]");
  // Collect every range that shares a cell: per row, the disjoint intervals that reach
  // into [left, right].
  std::vector<TkpaXLSRange*> doomed;
  ForEachRowRanges(top, bottom, [&](RowRanges& row) {
    auto it = std::upper_bound(row.begin(), row.end(), right,
                               [](int32_t r, const RowEntry& e) { return r < e.Left; });
    while (it != row.begin()) {
      --it;
      if (it->Range->Right < left) break;
      doomed.push_back(it->Range);
    }
  });
  if (!doomed.empty()) {
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (TkpaXLSRange* r : doomed) RemoveRange(r);
  }

  auto range = std::make_unique<TkpaXLSRange>(this);
  range->Left = left;
  range->Top = top;
  range->Right = right;
  range->Bottom = bottom;
  TkpaXLSRange* p = range.get();
  p->ListSlot = ranges_.size();
  ranges_.push_back(std::move(range));
  for (int64_t r = top; r <= bottom; ++r) {
    RowRanges& row = GetRowRanges(static_cast<int32_t>(r));
    // Ranges mostly arrive left to right: append unless one starts further right.
    auto it = row.empty() || row.back().Left < left
                  ? row.end()
                  : std::lower_bound(row.begin(), row.end(), left, LeftBefore<RowEntry>);
    row.insert(it, RowEntry{left, p});
  }
  WidenCols(left);
  WidenCols(right);
  WidenRows(top);
  WidenRows(bottom);
  return p;
}

TkpaXLSRange* TkpaXLSWorksheet::GetRange(int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  TkpaXLSRange* r = FindRange(left, top, right, bottom);
  return r ? r : AddRange(left, top, right, bottom);
}

void TkpaXLSWorksheet::AddPageBreak(int32_t row) {
  if (pageBreakIndex_.emplace(row, static_cast<int32_t>(pageBreaks_.size())).second)
    pageBreaks_.push_back(row);
}

int32_t TkpaXLSWorksheet::IndexOfPageBreak(int32_t row) const {
  auto it = pageBreakIndex_.find(row);
  return it == pageBreakIndex_.end() ? -1 : it->second;
}

TkpaImage* TkpaXLSWorksheet::AddPicture(int32_t leftCol, int32_t topRow, int32_t rightCol,
                                        int32_t bottomRow, const platform::Picture* picture,
                                        bool ownsPicture) {
  return Images.Add(
      std::make_unique<TkpaImage>(leftCol, topRow, rightCol, bottomRow, picture, ownsPicture));
}

}  // namespace sheetout
