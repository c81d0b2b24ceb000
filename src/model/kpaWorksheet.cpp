#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "model/kpaExcel.h"
#include "platform/text.h"

namespace sheetout {

TkpaXLSWorksheet::TkpaXLSWorksheet(TkpaXLSWorkbook* workbook) : Workbook(workbook) {
  if (workbook) Name = workbook->NextDefaultSheetName();
}

TkpaXLSWorksheet::TkpaXLSWorksheet(TkpaXLSWorkbook* workbook, std::string_view name)
    : Workbook(workbook) {
  SetName(name);
}

TkpaXLSWorksheet::~TkpaXLSWorksheet() = default;

void TkpaXLSWorksheet::SetName(std::string_view text) {
  Name = std::string(platform::TrimBlanksAndControls(platform::TruncateUnits(text, 31)));
}

int32_t TkpaXLSWorksheet::GetIndex() const {
  if (!Workbook) return -1;
  // Sheets keep their places: the place found before is checked first.
  if (indexHint_ < Workbook->SheetCount() && Workbook->Sheet(indexHint_) == this) return indexHint_;
  for (int32_t i = 0; i < Workbook->SheetCount(); ++i)
    if (Workbook->Sheet(i) == this) return indexHint_ = i;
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
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    return i < denseRowIndex_.size() ? denseRowIndex_[i] : nullptr;
  }
  auto it = sparseRowIndex_.find(row);
  return it == sparseRowIndex_.end() ? nullptr : it->second;
}

TkpaXLSRow* TkpaXLSWorksheet::AddRow(int32_t row) {
  TkpaXLSRow* p = &rows_.emplace_back();
  p->Index = row;
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    if (i >= denseRowIndex_.size())
      denseRowIndex_.resize(
          std::min<size_t>(std::max(i + 1, 2 * denseRowIndex_.size()), kDenseRows));
    if (!denseRowIndex_[i]) denseRowIndex_[i] = p;  // keeps the first record of a row
  } else {
    sparseRowIndex_.emplace(row, p);
  }
  WidenRows(row);
  return p;
}

TkpaXLSRow* TkpaXLSWorksheet::GetRow(int32_t row) {
  TkpaXLSRow* r = FindRow(row);
  return r ? r : AddRow(row);
}

TkpaXLSWorksheet::RowBucket* TkpaXLSWorksheet::Bucket(int32_t row) {
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    return i < denseRows_.size() && !denseRows_[i].empty() ? &denseRows_[i] : nullptr;
  }
  auto it = sparseRows_.find(row);
  return it == sparseRows_.end() ? nullptr : &it->second;
}

TkpaXLSWorksheet::RowBucket& TkpaXLSWorksheet::BucketForInsert(int32_t row) {
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    // A laid-out sheet has its row records before its ranges: room for as many buckets.
    if (i >= denseRows_.size())
      denseRows_.resize(
          std::min<size_t>(std::max({i + 1, denseRows_.size() * 2, rows_.size()}), kDenseRows),
          RowBucket(TBlockHeapAllocator<RowEntry>(bucketHeap_)));
    RowBucket& bucket = denseRows_[i];
    // The rows of a report look like their neighbours: a new row gets room for as many
    // ranges as the row above holds, instead of growing step by step.
    if (bucket.capacity() == 0 && i > 0) bucket.reserve(denseRows_[i - 1].size());
    return bucket;
  }
  return sparseRows_.try_emplace(row, TBlockHeapAllocator<RowEntry>(bucketHeap_)).first->second;
}

namespace {
// First entry of a row bucket whose left column is greater than col.
template <class Bucket>
auto UpperBound(Bucket& bucket, int32_t col) {
  return std::upper_bound(bucket.begin(), bucket.end(), col,
                          [](int32_t c, const auto& e) { return c < e.first; });
}
}  // namespace

void TkpaXLSWorksheet::Compact() const {
  if (deadRanges_ == 0) return;
  size_t out = 0;
  for (const uint32_t slot : ranges_) {
    if (rangeStore_[slot].Removed())
      freeRanges_.push_back(slot);
    else
      ranges_[out++] = slot;
  }
  ranges_.Truncate(out);
  deadRanges_ = 0;
}

uint32_t TkpaXLSWorksheet::NewRange() {
  // Removed ranges wait in the list; once they are an eighth of it, a compaction frees their
  // slots, which costs a few list entries per reused slot.
  if (freeRanges_.empty() && deadRanges_ > 0 && deadRanges_ * 8 >= ranges_.size()) Compact();
  if (!freeRanges_.empty()) {
    const uint32_t slot = freeRanges_.back();
    freeRanges_.pop_back();
    rangeStore_[slot] = TkpaXLSRange(this);
    return slot;
  }
  // Ranges are counted and addressed in 32 bits.
  if (rangeStore_.size() >= static_cast<size_t>(INT32_MAX))
    throw std::length_error("more than 2147483647 cell ranges in one worksheet");
  rangeStore_.emplace_back(this);
  return static_cast<uint32_t>(rangeStore_.size() - 1);
}

int32_t TkpaXLSWorksheet::RangeCount() const {
  return static_cast<int32_t>(ranges_.size() - deadRanges_);
}

TkpaXLSRange* TkpaXLSWorksheet::Range(int32_t i) const {
  Compact();
  return &rangeStore_[ranges_[static_cast<size_t>(i)]];
}

TkpaXLSRange* TkpaXLSWorksheet::FindRange(int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) const {
  // A range with this rectangle covers row top and is the one starting at column left.
  RowBucket* bucket = const_cast<TkpaXLSWorksheet*>(this)->Bucket(top);
  if (!bucket) return nullptr;
  auto it = UpperBound(*bucket, left);
  if (it == bucket->begin()) return nullptr;
  TkpaXLSRange* r = std::prev(it)->second;
  return (r->Left == left && r->Top == top && r->Right == right && r->Bottom == bottom) ? r
                                                                                       : nullptr;
}

void TkpaXLSWorksheet::RemoveRange(TkpaXLSRange* range) {
  for (int64_t row = range->Top; row <= range->Bottom; ++row) {
    RowBucket* bucket = Bucket(static_cast<int32_t>(row));
    if (!bucket) continue;
    auto it = UpperBound(*bucket, range->Left);
    if (it != bucket->begin() && std::prev(it)->second == range) bucket->erase(std::prev(it));
  }
  *range = TkpaXLSRange(this);  // lets go of its formula
  range->style_ = nullptr;
  ++deadRanges_;
}

TkpaXLSRange* TkpaXLSWorksheet::AddRange(int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  // A range taller than any sheet can be would cost a bucket entry per row for nothing.
  if (right < left || bottom < top || static_cast<int64_t>(bottom) - top >= kMaxRangeRows)
    throw std::invalid_argument("Invalid range [" + std::to_string(left) + "," +
                                std::to_string(top) + "," + std::to_string(right) + "," +
                                std::to_string(bottom) + "]");
  // Collect every range that shares a cell: per row, the disjoint intervals that reach
  // into [left, right].
  std::vector<TkpaXLSRange*>& doomed = doomed_;
  doomed.clear();
  auto collect = [&](RowBucket& bucket) {
    auto it = UpperBound(bucket, right);
    while (it != bucket.begin()) {
      --it;
      if (it->second->Right < left) break;
      doomed.push_back(it->second);
    }
  };
  if (top >= 0 && bottom < kDenseRows) {
    const int64_t end = std::min<int64_t>(bottom, static_cast<int64_t>(denseRows_.size()) - 1);
    for (int64_t row = top; row <= end; ++row) collect(denseRows_[static_cast<size_t>(row)]);
  } else {
    for (int64_t row = top; row <= bottom; ++row)
      if (RowBucket* bucket = Bucket(static_cast<int32_t>(row))) collect(*bucket);
  }
  if (!doomed.empty()) {
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (TkpaXLSRange* r : doomed) RemoveRange(r);
  }

  TkpaXLSRange* p = AppendRange(left, top, right, bottom);
  for (int64_t row = top; row <= bottom; ++row) {
    RowBucket& bucket = BucketForInsert(static_cast<int32_t>(row));
    bucket.insert(UpperBound(bucket, left), {left, p});
  }
  return p;
}

TkpaXLSRange* TkpaXLSWorksheet::AppendRange(int32_t left, int32_t top, int32_t right,
                                            int32_t bottom) {
  const uint32_t slot = NewRange();
  TkpaXLSRange* p = &rangeStore_[slot];
  p->Left = left;
  p->Top = top;
  p->Right = right;
  p->Bottom = bottom;
  ranges_.push_back(slot);
  WidenCols(left);
  WidenCols(right);
  WidenRows(top);
  WidenRows(bottom);
  return p;
}

TkpaXLSRange* TkpaXLSWorksheet::GetRange(int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  if (top != bottom || top < 0 || top >= kDenseRows || right < left) {
    TkpaXLSRange* r = FindRange(left, top, right, bottom);
    return r ? r : AddRange(left, top, right, bottom);
  }
  // A range of one row, as most are: one search of its row serves the look-up and, when
  // nothing lies there, the insertion.
  RowBucket& bucket = BucketForInsert(top);
  const auto it = UpperBound(bucket, left);
  if (it != bucket.begin()) {
    TkpaXLSRange* before = std::prev(it)->second;
    if (before->Left == left && before->Right == right && before->Top == top &&
        before->Bottom == bottom)
      return before;
    if (before->Right >= left) return AddRange(left, top, right, bottom);  // overlaps it
  }
  if (it != bucket.end() && it->first <= right) return AddRange(left, top, right, bottom);
  TkpaXLSRange* p = AppendRange(left, top, right, bottom);
  bucket.insert(it, {left, p});
  return p;
}

std::span<const std::pair<int32_t, TkpaXLSRange*>> TkpaXLSWorksheet::RangesOfRow(
    int32_t row) const {
  const RowBucket* bucket = const_cast<TkpaXLSWorksheet*>(this)->Bucket(row);
  if (!bucket) return {};
  return {bucket->data(), bucket->size()};
}

TkpaStoredText TkpaXLSWorksheet::StoreText(size_t size) {
  if (size > UINT32_MAX) throw std::length_error("cell text of 4 GiB or more");
  TkpaStoredText text(size == 0 ? emptyText_
                                : texts_.Allocate(TkpaStoredText::HeadBytes(size) + size));
  text.InitSize(static_cast<uint32_t>(size));
  return text;
}

TkpaStoredText TkpaXLSWorksheet::StoreText(std::string_view text) {
  TkpaStoredText stored = StoreText(text.size());
  if (!text.empty()) std::memcpy(stored.Chars(), text.data(), text.size());
  return stored;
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
                                        int32_t bottomRow, const platform::TPicture* picture,
                                        bool ownsPicture) {
  return Images.Add(
      std::make_unique<TkpaImage>(leftCol, topRow, rightCol, bottomRow, picture, ownsPicture));
}

}  // namespace sheetout
