#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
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

TkpaXLSWorksheet::~TkpaXLSWorksheet() {
  // The heap takes back its own pieces with itself; larger ones go one by one.
  for (const TRowEntries& entries : listedRows_) {
    const size_t bytes = size_t{entries.Capacity} * sizeof(TkpaRowEntry);
    if (bytes > TBlockHeap::LargestPiece()) bucketHeap_.Free(entries.Data, bytes);
  }
}

void TkpaXLSWorksheet::SetName(std::string_view text) {
  // The cut to 31 comes before the trimming, so a blank that the cut leaves at the end goes too,
  // and leading blanks count towards the 31.
  Name = std::string(platform::TrimBlanksAndControls(platform::TruncateUnits(text, 31)));
}

// Returns -1 for a sheet without a workbook and for one its workbook does not list.
int32_t TkpaXLSWorksheet::GetIndex() const {
  if (!Workbook) return -1;
  // Sheets keep their places: the place found before is checked first.
  if (indexHint_ < Workbook->SheetCount() && Workbook->Sheet(indexHint_) == this) return indexHint_;
  // The remembered place did not match: search all sheets and remember where this one is, so that
  // the next call is quick again.
  for (int32_t i = 0; i < Workbook->SheetCount(); ++i)
    if (Workbook->Sheet(i) == this) return indexHint_ = i;
  return -1;
}

// Extends the used columns to take in col; -1 stands for "none yet". Columns 5 and then 2 give
// FirstCol 2 and LastCol 5. The bounds only grow here: removing a range does not shrink them.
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

// Appends a record without looking for an existing one; GetCol is the call that avoids duplicates.
// A second record of a column stays in cols_, but FindCol goes on returning the first.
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

// Like AddCol, adds a record even when the row has one. The index stores the record's address, so
// rows_ must be a container that does not move its elements as it grows.
TkpaXLSRow* TkpaXLSWorksheet::AddRow(int32_t row) {
  TkpaXLSRow* p = &rows_.emplace_back();
  p->Index = row;
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    // At least doubles the index, so that adding rows in ascending order does not resize it each
    // time: with 8 slots, row 8 makes it 16. The cap still leaves room for i, which is below
    // kDenseRows.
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

TkpaXLSWorksheet::TRowBucket* TkpaXLSWorksheet::Bucket(int32_t row) {
  TRowBucket* bucket = nullptr;
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    if (i < denseRows_.size()) bucket = &denseRows_[i];
  } else if (auto it = sparseRows_.find(row); it != sparseRows_.end()) {
    bucket = &it->second;
  }
  return bucket && !RangesOf(*bucket).empty() ? bucket : nullptr;
}

TkpaXLSWorksheet::TRowRanges TkpaXLSWorksheet::RangesOf(const TRowBucket& bucket) const {
  if (bucket.Count != kListed) return TRowRanges(this, nullptr, bucket.First, bucket.Count);
  const TRowEntries& entries = listedRows_[bucket.First];
  return TRowRanges(this, entries.Data, 0, entries.Size);
}

TkpaXLSWorksheet::TRowBucket& TkpaXLSWorksheet::NewBucketForInsert(int32_t row) {
  if (row >= 0 && row < kDenseRows) {
    const auto i = static_cast<size_t>(row);
    // A laid-out sheet has its row records before its ranges: room for as many buckets.
    // Otherwise the vector's own growth serves, whose spare room the system maps only once
    // it is used.
    if (i >= denseRows_.size())
      denseRows_.resize(std::min<size_t>(std::max(i + 1, rows_.size()), kDenseRows));
    return denseRows_[i];
  }
  return sparseRows_[row];
}

void TkpaXLSWorksheet::Reserve(TRowEntries& entries, size_t count) {
  if (count <= entries.Capacity) return;
  // Ranges are counted in 32 bits (NewRange), and so are a row's.
  const size_t bytes = TBlockHeap::Room(count * sizeof(TkpaRowEntry));
  const size_t capacity = std::min<size_t>(bytes / sizeof(TkpaRowEntry), UINT32_MAX);
  auto* data = static_cast<TkpaRowEntry*>(bucketHeap_.Allocate(capacity * sizeof(TkpaRowEntry)));
  if (entries.Size != 0) std::memcpy(data, entries.Data, entries.Size * sizeof(TkpaRowEntry));
  if (entries.Data)
    bucketHeap_.Free(entries.Data, size_t{entries.Capacity} * sizeof(TkpaRowEntry));
  entries.Data = data;
  entries.Capacity = static_cast<uint32_t>(capacity);
}

void TkpaXLSWorksheet::ListedInsert(TRowBucket& bucket, size_t at, TkpaRowEntry entry) {
  if (bucket.IsRun()) Unrun(bucket);
  TRowEntries& entries = listedRows_[bucket.First];
  if (entries.Size == entries.Capacity)
    Reserve(entries, std::max<size_t>(2, 2 * size_t{entries.Size}));
  if (at < entries.Size)
    std::memmove(entries.Data + at + 1, entries.Data + at,
                 (entries.Size - at) * sizeof(TkpaRowEntry));
  entries.Data[at] = entry;
  ++entries.Size;
}

void TkpaXLSWorksheet::Unrun(TRowBucket& bucket) {
  // A listed row has held a range, and ranges are counted in 32 bits: so are listed rows.
  TRowEntries& entries = listedRows_.emplace_back();
  Reserve(entries, 2 * size_t{bucket.Count});  // room for the range that broke the run, and more
  for (uint32_t i = 0; i < bucket.Count; ++i)
    entries.Data[i] = {RangeAt(bucket.First + i).Left, bucket.First + i};
  entries.Size = bucket.Count;
  bucket = {kListed, static_cast<uint32_t>(listedRows_.size() - 1)};
}

size_t TkpaXLSWorksheet::UpperBound(const TRowRanges& ranges, int32_t col) {
  // Ranges mostly come from left to right, so the last one is looked at first.
  const size_t size = ranges.size();
  if (size == 0 || ranges.Left(size - 1) <= col) return size;
  size_t lo = 0, hi = size - 1;  // the answer lies in lo..hi
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (ranges.Left(mid) <= col) lo = mid + 1; else hi = mid;
  }
  return lo;
}

void TkpaXLSWorksheet::StoreList() const {
  if (listStored_) return;
  for (size_t slot = 0; slot < rangeStore_.size(); ++slot)
    ranges_.push_back(static_cast<uint32_t>(slot));
  listStored_ = true;
}

void TkpaXLSWorksheet::Compact() const {
  if (deadRanges_ == 0) return;
  StoreList();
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

TkpaXLSWorksheet::TNewRange TkpaXLSWorksheet::NewRange() {
  // Removed ranges wait in the list; once they are an eighth of it, a compaction frees their
  // slots, which costs a few list entries per reused slot.
  if (freeRanges_.empty() && deadRanges_ > 0 && deadRanges_ * 8 >= ListSize()) Compact();
  if (!freeRanges_.empty()) {
    const uint32_t slot = freeRanges_.back();
    freeRanges_.pop_back();
    TkpaXLSRange& range = rangeStore_[slot];
    range = TkpaXLSRange(this);
    return {slot, &range};
  }
  // Ranges are counted and addressed in 32 bits.
  if (rangeStore_.size() >= static_cast<size_t>(INT32_MAX))
    throw std::length_error("more than 2147483647 cell ranges in one worksheet");
  TkpaXLSRange& range = rangeStore_.emplace_back(TkpaXLSRange::TOfWorksheet(), Styles.Default());
  return {static_cast<uint32_t>(rangeStore_.size() - 1), &range};
}

int32_t TkpaXLSWorksheet::RangeCount() const {
  return static_cast<int32_t>(ListSize() - deadRanges_);
}

const std::deque<TkpaXLSRange>& TkpaXLSWorksheet::BorderStyleRanges() const {
  Settle();
  return borderStyleRanges_;
}

void TkpaXLSWorksheet::AddHorizontalBorder(int32_t row, TkpaXLSBorderEdge edge, int32_t left,
                                           int32_t right, const TkpaXLSBorder& border) {
  if (left > right) return;
  borders_.AddHorizontal(row, edge, left, right, border);
  if (!rangeStore_.empty()) placesMarked_ = false;  // ranges made before saw no line
  WidenCols(left);
  WidenCols(right);
  WidenRows(row);
  unsettled_ = true;
}

void TkpaXLSWorksheet::AddVerticalBorder(int32_t column, int32_t top, int32_t bottom,
                                         const TkpaXLSBorder& border) {
  if (top > bottom) return;
  borders_.AddVertical(column, top, bottom, border);
  if (!rangeStore_.empty()) placesMarked_ = false;  // ranges made before saw no line
  WidenCols(column);
  WidenRows(top);
  WidenRows(bottom);
  unsettled_ = true;
}

// Ranges, runs and wiped intervals of a row are each sorted and disjoint: one merge of the
// three. A range that reaches past a run's end is met before the runs it reaches into.
template <class OnRange, class OnBorder>
void TkpaXLSWorksheet::WalkRow(int32_t row, const TRowRanges& ranges, OnRange&& onRange,
                               OnBorder&& onBorder) const {
  TkpaBorderRuns::TUnwipedRow unwiped = borders_.UnwipedOfRow(row);
  // A run's ranges lie in slots one after another: walked through the store's chunks rather
  // than each looked up.
  const bool isRun = ranges.entries_ == nullptr;
  TChunkedList<TkpaXLSRange>::iterator runAt(&rangeStore_,
                                             isRun ? ranges.first_ : rangeStore_.size());
  size_t next = 0;                // the first range not yet met
  int64_t coveredTo = INT64_MIN;  // the last column of the ranges met
  for (const TkpaBorderRun& run : borders_.RunsOfRow(row)) {
    int64_t c = std::max<int64_t>(run.Left, coveredTo + 1);  // the run's first cell left
    for (; next < ranges.size(); ++next, isRun ? void(++runAt) : void()) {
      TkpaXLSRange& range = isRun ? *runAt : RangeAt(ranges.Slot(next));
      if (range.Left > run.Right) break;
      if (range.Left > c)
        unwiped.ForEach(static_cast<int32_t>(c), range.Left - 1,
                        [&](int32_t a, int32_t b) { onBorder(run, a, b); });
      onRange(range);
      coveredTo = range.Right;
      c = std::max<int64_t>(c, coveredTo + 1);
    }
    if (c <= run.Right)
      unwiped.ForEach(static_cast<int32_t>(c), run.Right,
                      [&](int32_t a, int32_t b) { onBorder(run, a, b); });
  }
  for (; next < ranges.size(); ++next, isRun ? void(++runAt) : void())
    onRange(isRun ? *runAt : RangeAt(ranges.Slot(next)));
}

// The key of the border cell whose place the range took: a one-cell range on a run's cell
// that nothing wiped.
std::optional<uint64_t> TkpaXLSWorksheet::BorderKeyOf(const TkpaXLSRange& range,
                                                     TkpaBorderRuns::TCellCursor& cells) {
  if (range.Left != range.Right || range.Top != range.Bottom) return std::nullopt;
  const TkpaBorderRun* run = cells.UnwipedRunAt(range.Left, range.Top);
  if (!run) return std::nullopt;
  return run->Key + static_cast<uint64_t>(range.Left - run->Left);
}

// The list as one range per border cell would have made it: those cells came first, in the
// order the lines drew them, so the ranges that took their places come first in that order,
// and each border style's range stands where its first border-only cell stood.
void TkpaXLSWorksheet::SettleList() const {
  Compact();
  if (!unsettled_) return;
  unsettled_ = false;
  styleRangePlaces_.clear();
  borderStyleRanges_.clear();
  rangeOfBorderStyle_.clear();
  if (borders_.Empty()) return;

  // The ranges in border cells' places to the front, each part keeping its order.
  // Texts mostly come in the order of the lines above them; when not, they are sorted.
  std::vector<uint32_t> others;
  size_t taken = 0;
  bool sorted = true;
  uint64_t lastKey = 0;
  TkpaBorderRuns::TCellCursor cells(borders_);
  // Whether the range goes to the front; the list is walked once, in order.
  auto front = [&](const TkpaXLSRange& range) {
    if (placesMarked_) {
      taken += range.tookBorderCell_;
      return range.tookBorderCell_ != 0;
    }
    const std::optional<uint64_t> key = BorderKeyOf(range, cells);
    if (!key) return false;
    sorted = sorted && (taken == 0 || lastKey < *key);
    lastKey = *key;
    ++taken;
    return true;
  };
  if (listStored_) {
    auto out = ranges_.begin();  // never ahead of the slot being read
    for (const uint32_t slot : ranges_) {
      if (front(rangeStore_[slot])) {
        *out = slot;
        ++out;
      } else {
        others.push_back(slot);
      }
    }
    for (const uint32_t slot : others) {
      *out = slot;
      ++out;
    }
  } else {  // every slot in order: the list is stored as it is partitioned
    uint32_t slot = 0;
    for (const TkpaXLSRange& range : rangeStore_) {
      if (front(range))
        ranges_.push_back(slot);
      else
        others.push_back(slot);
      ++slot;
    }
    for (const uint32_t other : others) ranges_.push_back(other);
    listStored_ = true;
  }
  std::vector<uint32_t>().swap(others);
  // Marked ranges stand in the order they were made, which is the list's.
  if (placesMarked_) sorted = placesInKeyOrder_;
  auto keyAt = [&](size_t i) { return *BorderKeyOf(rangeStore_[ranges_[i]], cells); };
  if (!sorted) {
    std::vector<std::pair<uint64_t, uint32_t>> byKey;
    byKey.reserve(taken);
    for (size_t i = 0; i < taken; ++i) byKey.emplace_back(keyAt(i), ranges_[i]);
    std::sort(byKey.begin(), byKey.end());
    for (size_t i = 0; i < taken; ++i) ranges_[i] = byKey[i].second;
  }

  // Each border style's first border-only cell.
  struct TFirst {
    uint64_t Key;
    int32_t Col, Row;
  };
  std::unordered_map<const TkpaXLSStyleEntry*, TFirst> firstOfStyle;
  const TkpaXLSStyleEntry* lastStyle = nullptr;
  TFirst* first = nullptr;  // of lastStyle; runs mostly share a few styles
  for (int32_t row = 0, rows = borders_.RowLimit(); row < rows; ++row) {
    if (borders_.RunsOfRow(row).empty()) continue;
    WalkRow(row, RangesOfRow(row), [](const TkpaXLSRange&) {},
            [&](const TkpaBorderRun& run, int32_t a, int32_t) {
              const uint64_t key = run.Key + static_cast<uint64_t>(a - run.Left);
              if (run.Style != lastStyle) {
                lastStyle = run.Style;
                first = &firstOfStyle.try_emplace(run.Style, TFirst{key, a, row}).first->second;
              }
              if (key < first->Key) *first = {key, a, row};
            });
  }
  std::vector<std::pair<TFirst, const TkpaXLSStyleEntry*>> styles;
  for (const auto& [style, first] : firstOfStyle) styles.emplace_back(first, style);
  std::sort(styles.begin(), styles.end(),
            [](const auto& a, const auto& b) { return a.first.Key < b.first.Key; });
  for (const auto& [first, style] : styles) {
    TkpaXLSRange& carrier = borderStyleRanges_.emplace_back(const_cast<TkpaXLSWorksheet*>(this));
    carrier.Left = carrier.Right = first.Col;
    carrier.Top = carrier.Bottom = first.Row;
    carrier.SetStyle(style);
    rangeOfBorderStyle_.emplace(style, &carrier);
    // Its place: after the ranges whose cells the lines drew before it.
    size_t lo = 0, hi = taken;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (keyAt(mid) < first.Key) lo = mid + 1; else hi = mid;
    }
    styleRangePlaces_.push_back(static_cast<int32_t>(lo + styleRangePlaces_.size()));
  }
}

void TkpaXLSWorksheet::PiecesOfRow(int32_t row, std::vector<TkpaRowPiece>& pieces) const {
  Settle();
  pieces.clear();
  const TkpaXLSStyleEntry* lastStyle = nullptr;
  TkpaXLSRange* carrier = nullptr;  // of lastStyle
  WalkRow(
      row, RangesOfRow(row),
      [&](TkpaXLSRange& range) { pieces.push_back({range.Left, range.Right, &range, false}); },
      [&](const TkpaBorderRun& run, int32_t a, int32_t b) {
        if (run.Style != lastStyle) {
          lastStyle = run.Style;
          carrier = rangeOfBorderStyle_.at(run.Style);
        }
        pieces.push_back({a, b, carrier, true});
      });
}

TkpaXLSRange* TkpaXLSWorksheet::FindRange(int32_t left, int32_t top, int32_t right,
                                          int32_t bottom) const {
  // A range with this rectangle covers row top and is the one starting at column left.
  const TRowRanges entries = RangesOfRow(top);
  const size_t i = UpperBound(entries, left);
  if (i == 0) return nullptr;
  TkpaXLSRange& r = RangeAt(entries.Slot(i - 1));
  return (r.Left == left && r.Top == top && r.Right == right && r.Bottom == bottom) ? &r
                                                                                   : nullptr;
}

void TkpaXLSWorksheet::RemoveRange(uint32_t slot) {
  TkpaXLSRange* range = &RangeAt(slot);
  for (int64_t row = range->Top; row <= range->Bottom; ++row) {
    TRowBucket* bucket = Bucket(static_cast<int32_t>(row));
    if (!bucket) continue;
    if (bucket->IsRun()) Unrun(*bucket);
    const size_t i = UpperBound(RangesOf(*bucket), range->Left);
    TRowEntries& entries = listedRows_[bucket->First];
    if (i != 0 && entries.Data[i - 1].Slot == slot) {
      std::memmove(entries.Data + i - 1, entries.Data + i,
                   (entries.Size - i) * sizeof(TkpaRowEntry));
      --entries.Size;
    }
  }
  // The border cells under it went when it came; they do not come back.
  if (!borders_.Empty()) borders_.Wipe(range->Left, range->Top, range->Right, range->Bottom);
  *range = TkpaXLSRange(this);  // lets go of its formula
  range->style_ = nullptr;
  ++deadRanges_;
  unsettled_ = true;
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
  std::vector<uint32_t>& doomed = doomed_;
  doomed.clear();
  auto collect = [&](const TRowBucket& bucket) {
    const TRowRanges ranges = RangesOf(bucket);
    for (size_t i = UpperBound(ranges, right); i != 0; --i) {
      const uint32_t slot = ranges.Slot(i - 1);
      if (RangeAt(slot).Right < left) break;
      doomed.push_back(slot);
    }
  };
  if (top >= 0 && bottom < kDenseRows) {
    const int64_t end = std::min<int64_t>(bottom, static_cast<int64_t>(denseRows_.size()) - 1);
    for (int64_t row = top; row <= end; ++row) collect(denseRows_[static_cast<size_t>(row)]);
  } else {
    for (int64_t row = top; row <= bottom; ++row)
      if (TRowBucket* bucket = Bucket(static_cast<int32_t>(row))) collect(*bucket);
  }
  if (!doomed.empty()) {
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (const uint32_t slot : doomed) RemoveRange(slot);
    placeCells_.reset();  // the removed ranges wiped their cells
  }

  // A one-cell range added over a border cell replaces it rather than taking its place.
  if (left == right && top == bottom && !borders_.Empty() && borders_.RunAt(left, top)) {
    borders_.Wipe(left, top, right, bottom);
    placeCells_.reset();
  }
  const TNewRange added = AppendRange(left, top, right, bottom);
  Widen(left, top, right, bottom);
  for (int64_t row = top; row <= bottom; ++row) {
    TRowBucket& bucket = BucketForInsert(static_cast<int32_t>(row));
    Insert(bucket, UpperBound(RangesOf(bucket), left), {left, added.Slot});
  }
  return added.Range;
}

TkpaXLSWorksheet::TNewRange TkpaXLSWorksheet::AppendRange(int32_t left, int32_t top,
                                                          int32_t right, int32_t bottom) {
  const TNewRange added = NewRange();
  TkpaXLSRange* p = added.Range;
  p->Left = left;
  p->Top = top;
  p->Right = right;
  p->Bottom = bottom;
  if (listStored_) ranges_.push_back(added.Slot);  // otherwise the slot is the last one
  unsettled_ = true;
  return added;
}

void TkpaXLSWorksheet::Widen(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  WidenCols(left);
  WidenCols(right);
  WidenRows(top);
  WidenRows(bottom);
}

TkpaXLSRange* TkpaXLSWorksheet::GetRange(int32_t left, int32_t top, int32_t right,
                                         int32_t bottom) {
  if (top != bottom || right < left) {
    TkpaXLSRange* r = FindRange(left, top, right, bottom);
    return r ? r : AddRange(left, top, right, bottom);
  }
  TRowBucket& bucket = BucketForInsert(top);
  // Texts come row after row and left to right: a row's ranges mostly end with the newest
  // range of all, and the next one lies right of it or is it. Neither needs a search.
  if (bucket.IsRun() && bucket.First + bucket.Count == rangeStore_.size()) {
    TkpaXLSRange& last = rangeStore_.back();
    if (last.Right < left) {
      // The bounds hold the newest range, which lies in this row left of this one: only the
      // last column can grow, unless a bound is still -1, which stands for none.
      if (FirstCol == -1 || FirstRow == -1 || LastRow == -1)
        Widen(left, top, right, top);
      else if (LastCol == -1 || LastCol < right)
        LastCol = right;
      return AppendToRow(bucket, bucket.Count, left, top, right);
    }
    if (last.Left == left && last.Right == right && last.Top == top && last.Bottom == top)
      return &last;
  } else if (bucket.Count == 0) {
    Widen(left, top, right, top);
    return AppendToRow(bucket, 0, left, top, right);
  }
  // Else one search of its row serves the look-up and, when nothing lies there, the
  // insertion.
  const TRowRanges ranges = RangesOf(bucket);
  const size_t i = UpperBound(ranges, left);
  if (i != 0) {
    TkpaXLSRange& before = RangeAt(ranges.Slot(i - 1));
    if (before.Left == left && before.Right == right && before.Top == top &&
        before.Bottom == bottom)
      return &before;
    if (before.Right >= left) return AddRange(left, top, right, bottom);  // overlaps it
  }
  if (i != ranges.size() && ranges.Left(i) <= right) return AddRange(left, top, right, bottom);
  Widen(left, top, right, top);
  return AppendToRow(bucket, i, left, top, right);
}

TkpaXLSRange* TkpaXLSWorksheet::AppendToRow(TRowBucket& bucket, size_t at, int32_t left,
                                           int32_t row, int32_t right) {
  const TNewRange added = AppendRange(left, row, right, row);
  Insert(bucket, at, {left, added.Slot});
  TkpaXLSRange* p = added.Range;
  if (left == right && !borders_.Empty()) {  // a border cell's place is taken with its style
    if (!placeCells_) placeCells_.emplace(borders_);
    const TkpaBorderRun* run = placeCells_->UnwipedRunAt(left, row);
    if (run) {
      p->style_ = run->Style;  // of this sheet's pool
      p->tookBorderCell_ = 1;
      const uint64_t key = run->Key + static_cast<uint64_t>(left - run->Left);
      placesInKeyOrder_ = placesInKeyOrder_ && key >= nextPlaceKey_;
      nextPlaceKey_ = key + 1;
    }
  }
  return p;
}

TkpaXLSWorksheet::TRowRanges TkpaXLSWorksheet::RangesOfRow(int32_t row) const {
  const TRowBucket* bucket = const_cast<TkpaXLSWorksheet*>(this)->Bucket(row);
  return bucket ? RangesOf(*bucket) : TRowRanges(this, nullptr, 0, 0);
}

int32_t TkpaXLSWorksheet::TRowRanges::Left(size_t i) const {
  return entries_ ? entries_[i].Left : sheet_->RangeAt(Slot(i)).Left;
}

std::pair<int32_t, TkpaXLSRange*> TkpaXLSWorksheet::TRowRanges::operator[](size_t i) const {
  return {Left(i), &sheet_->RangeAt(Slot(i))};
}

TkpaStoredText TkpaXLSWorksheet::StoreText(size_t size, bool holdsCr) {
  if (size > UINT32_MAX) throw std::length_error("cell text of 4 GiB or more");
  TkpaStoredText text(size == 0 ? emptyText_
                                : texts_.Allocate(TkpaStoredText::HeadBytes(size) + size));
  text.InitSize(static_cast<uint32_t>(size), holdsCr);
  return text;
}

namespace {
// Report texts are short: up to 16 bytes are copied by two overlapping moves, instead of a
// call.
void CopyText(char* to, const char* from, size_t n) {
  auto move = [&](auto word, size_t at) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
  };
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    move(uint64_t{}, 0);
    move(uint64_t{}, n - 8);
  } else if (n >= 4) {
    move(uint32_t{}, 0);
    move(uint32_t{}, n - 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace

TkpaStoredText TkpaXLSWorksheet::StoreText(std::string_view text, bool holdsCr) {
  TkpaStoredText stored = StoreText(text.size(), holdsCr);
  CopyText(stored.Chars(), text.data(), text.size());
  return stored;
}

// A row already listed is ignored. Adding 20, 10 and 20 leaves the list 20, 10, so the index of 10
// is 1: positions follow the order of adding, not of rows.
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
