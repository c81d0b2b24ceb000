// The in-memory workbook that the page layout fills and the workbook writer reads.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/kpaBlockHeap.h"
#include "model/kpaBorderRuns.h"
#include "model/kpaChunked.h"
#include "model/kpaPageSetup.h"
#include "model/kpaRange.h"
#include "model/kpaImage.h"

namespace sheetout {

class TkpaXLSWorkbook;

// The largest worksheet that any file format the library writes can hold (Office Open XML;
// the 97-2003 format holds 65,536 rows and 256 columns).
constexpr int32_t kMaxSheetRows = 1 << 20;
constexpr int32_t kMaxSheetColumns = 1 << 14;

// Screen-dependent size helpers of the model.
int32_t DefaultColPixelWidth();   // 9 x DefaultCharWidth: a column without record
int32_t DefaultRowPixelHeight();  // 255 twips in pixels: a row without record

class TkpaXLSRow {
 public:
  static constexpr int32_t kMaxHeight = 8190;  // twips: 409.5 points, the file's largest
  int32_t Index = 0;
  int32_t Height = 255;  // twips

  int32_t GetPixelHeight() const;
  void SetHeightInches(double inches);
  // The height in twips of a length in inches, before any limit.
  static int32_t TwipsOfInches(double inches);
};

class TkpaXLSCol {
 public:
  static constexpr int32_t kMaxWidth = 65280;
  int32_t Index = 0;
  int32_t Width = 2048;  // 1/256 of DefaultCharWidth

  void SetWidth(int32_t units) { Width = units < kMaxWidth ? units : kMaxWidth; }
  int32_t GetPixelWidth() const;
  void SetWidthInches(double inches);
  // The width in 1/256 of DefaultCharWidth of a length in inches, before any limit.
  static int32_t UnitsOfInches(double inches);
};

// A piece of one row as the writers write it: a range, or border-only cells, whose format is
// that of Range (a range that stands for every border-only cell of its style).
struct TkpaRowPiece {
  int32_t Left, Right;  // the columns of this row, inclusive
  TkpaXLSRange* Range;
  bool BorderOnly;
};

// A range's entry in a worksheet's row index, one per row that the range covers: its left
// column, which the search reads, and its slot in the worksheet's range store (a million
// texts make a million entries: a slot takes half a pointer's room).
struct TkpaRowEntry {
  int32_t Left;
  uint32_t Slot;
};

class TkpaXLSWorksheet {
 public:
  explicit TkpaXLSWorksheet(TkpaXLSWorkbook* workbook);  // named NextDefaultSheetName()
  TkpaXLSWorksheet(TkpaXLSWorkbook* workbook, std::string_view name);  // named by SetName
  ~TkpaXLSWorksheet();
  TkpaXLSWorksheet(const TkpaXLSWorksheet&) = delete;
  TkpaXLSWorksheet& operator=(const TkpaXLSWorksheet&) = delete;

  TkpaXLSWorkbook* Workbook;
  std::string Name;
  TkpaXLSPageSetup PageSetup;
  TkpaImages Images;
  TkpaXLSStylePool Styles{this};  // the formats of this worksheet's ranges
  TkpaXLSFormulaTexts FormulaTexts;  // the formulas of this worksheet's ranges
  int32_t FirstCol = -1, FirstRow = -1, LastCol = -1, LastRow = -1;

  // Cut to the characters that fit into 31 UTF-16 units (the file's limit for a sheet name),
  // then blanks and control characters trimmed at both ends.
  void SetName(std::string_view text);
  int32_t GetIndex() const;

  // Column records, in insertion order.
  int32_t ColCount() const { return static_cast<int32_t>(cols_.size()); }
  TkpaXLSCol* Col(int32_t i) const { return cols_[static_cast<size_t>(i)].get(); }
  TkpaXLSCol* FindCol(int32_t col) const;
  TkpaXLSCol* AddCol(int32_t col);
  TkpaXLSCol* GetCol(int32_t col);

  // Row records, in insertion order.
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  TkpaXLSRow* Row(int32_t i) const { return &rows_[static_cast<size_t>(i)]; }
  TkpaXLSRow* FindRow(int32_t row) const;
  TkpaXLSRow* AddRow(int32_t row);
  TkpaXLSRow* GetRow(int32_t row);

  // Cell ranges in list order: survivors keep their places, new ranges are appended. A range
  // that took a border cell's place (see AddHorizontalBorder) stands where that cell's
  // one-cell range would have stood: before every other range, in the order the lines drew.
  int32_t RangeCount() const;
  TkpaXLSRange* Range(int32_t i) const {
    Settle();
    return &rangeStore_[ListSlot(static_cast<size_t>(i))];
  }
  // f(range) for each range of the list above in order: a walk, where Range(i) looks each
  // index up. The sheet must not change during the walk.
  template <class F>
  void ForEachRange(F&& f) const;
  // f(range) for each range of the list that the writers link to their entries: the ranges
  // in list order and, for each style of the border-only cells, one range that carries it,
  // where the first such cell would have stood. The sheet must not change during the walk.
  template <class F>
  void ForEachWriterRange(F&& f) const;
  // The ranges of the list above that carry the border-only cells' styles.
  const std::deque<TkpaXLSRange>& BorderStyleRanges() const;
  // The cells of one row in column order: its ranges and its border-only cells.
  void PiecesOfRow(int32_t row, std::vector<TkpaRowPiece>& pieces) const;

  // Lines as cell borders, in drawing order: the top or bottom edge of row's cells
  // left..right, or the left edge of column's cells top..bottom. A cell under a line behaves
  // as a one-cell range of the borders' style that no one has asked for yet: a one-cell range
  // asked for there starts from that style and takes its place in the list; a range covering
  // it removes it for good. The cells left are written as blanks of that style. The lines of a
  // sheet come before its ranges.
  void AddHorizontalBorder(int32_t row, TkpaXLSBorderEdge edge, int32_t left, int32_t right,
                           const TkpaXLSBorder& border);
  void AddVerticalBorder(int32_t column, int32_t top, int32_t bottom,
                         const TkpaXLSBorder& border);
  // The range with exactly this rectangle, or null.
  TkpaXLSRange* FindRange(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  // The most rows a range may span: more than any worksheet of the file formats has.
  static constexpr int64_t kMaxRangeRows = 1 << 20;
  // Removes every range that shares a cell with the rectangle and appends a new one.
  // Throws std::invalid_argument for a rectangle with right < left or bottom < top, or
  // one taller than kMaxRangeRows.
  TkpaXLSRange* AddRange(int32_t left, int32_t top, int32_t right, int32_t bottom);
  TkpaXLSRange* GetRange(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The ranges that cover one row, as (left column, range) sorted by left column; empty
  // for a row without ranges. Valid until the next AddRange.
  class TRowRanges {
   public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::pair<int32_t, TkpaXLSRange*> operator[](size_t i) const;

   private:
    friend class TkpaXLSWorksheet;
    // Entries, or (entries null) a run: the ranges in slots first, first + 1, ...
    TRowRanges(const TkpaXLSWorksheet* sheet, const TkpaRowEntry* entries, uint32_t first,
               size_t size)
        : sheet_(sheet), entries_(entries), first_(first), size_(size) {}
    uint32_t Slot(size_t i) const {
      return entries_ ? entries_[i].Slot : first_ + static_cast<uint32_t>(i);
    }
    int32_t Left(size_t i) const;
    const TkpaXLSWorksheet* sheet_;
    const TkpaRowEntry* entries_;
    uint32_t first_;
    size_t size_;
  };
  TRowRanges RangesOfRow(int32_t row) const;

  // Manual page breaks (rows before which a break falls), no duplicates, insertion order.
  // Files carry the first kMaxFilePageBreaks of them: what spreadsheet programs keep per
  // direction, and what one BIFF8 record holds.
  static constexpr int32_t kMaxFilePageBreaks = 1026;
  const std::vector<int32_t>& PageBreaks() const { return pageBreaks_; }
  int32_t PageBreakCount() const { return static_cast<int32_t>(pageBreaks_.size()); }
  void AddPageBreak(int32_t row);
  int32_t IndexOfPageBreak(int32_t row) const;
  void ClearPageBreaks() {
    pageBreaks_.clear();
    pageBreakIndex_.clear();
  }

  // A copy of a cell text, kept as long as the worksheet, for a range of this worksheet to
  // take (TkpaXLSRange::SetText). Throws std::length_error for 4 GiB or more.
  // holdsCr: false where the caller knows that the text has no CR; the range then takes it
  // without looking for CR LF pairs.
  TkpaStoredText StoreText(std::string_view text, bool holdsCr = true);
  // Room for a cell text of size bytes, its size set (never null).
  TkpaStoredText StoreText(size_t size, bool holdsCr = true);

  TkpaImage* AddPicture(int32_t leftCol, int32_t topRow, int32_t rightCol, int32_t bottomRow,
                        const platform::TPicture* picture, bool ownsPicture);

 private:
  // The ranges that cover one row, sorted by their left column. Ranges never share a cell,
  // so their column intervals within a row are disjoint. A row's ranges mostly come from left
  // to right, each in the slot after the one before: while they do, the bucket is a run of
  // Count slots from First, whose left columns the ranges themselves hold. The first range
  // that breaks the run turns the bucket into entries (Count kListed, First the place of its
  // TRowEntries in listedRows_).
  static constexpr uint32_t kListed = UINT32_MAX;
  struct TRowBucket {
    uint32_t Count = 0, First = 0;
    bool IsRun() const { return Count != kListed && Count != 0; }
  };
  // A listed row's entries, in memory of bucketHeap_. Their pieces go back with the heap,
  // except those too large for its pieces.
  struct TRowEntries {
    TkpaRowEntry* Data = nullptr;
    uint32_t Size = 0, Capacity = 0;
  };
  TRowBucket* Bucket(int32_t row);              // null when the row holds no range
  TRowBucket& BucketForInsert(int32_t row) {
    if (static_cast<uint32_t>(row) < denseRows_.size()) return denseRows_[static_cast<size_t>(row)];
    return NewBucketForInsert(row);
  }
  TRowBucket& NewBucketForInsert(int32_t row);  // a row beyond the dense buckets so far
  void Reserve(TRowEntries& entries, size_t count);
  // Enters the range of slot entry.Slot at place at of the row's ranges.
  void Insert(TRowBucket& bucket, size_t at, TkpaRowEntry entry) {
    if (bucket.Count == 0) {  // a new row's first range begins a run
      bucket = {1, entry.Slot};
    } else if (bucket.IsRun() && at == bucket.Count && entry.Slot == bucket.First + bucket.Count) {
      ++bucket.Count;
    } else {
      ListedInsert(bucket, at, entry);
    }
  }
  void ListedInsert(TRowBucket& bucket, size_t at, TkpaRowEntry entry);
  void Unrun(TRowBucket& bucket);  // a run's slots as entries
  TRowRanges RangesOf(const TRowBucket& bucket) const;
  // A new one-row range at place at of its row's bucket, where nothing overlaps it; the
  // sheet's bounds are the caller's to widen.
  TkpaXLSRange* AppendToRow(TRowBucket& bucket, size_t at, int32_t left, int32_t row,
                            int32_t right);
  // The first of a row's ranges whose left column is greater than col.
  static size_t UpperBound(const TRowRanges& ranges, int32_t col);
  TkpaXLSRange& RangeAt(uint32_t slot) const { return rangeStore_[slot]; }
  // One walk along a row: onRange(range) for each of its ranges and onBorder(run, a, b) for
  // the cells a..b of a run that no range covers and nothing wiped, in column order.
  template <class OnRange, class OnBorder>
  void WalkRow(int32_t row, const TRowRanges& ranges, OnRange&& onRange,
               OnBorder&& onBorder) const;
  void WidenCols(int32_t col);
  void WidenRows(int32_t row);
  void Widen(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void RemoveRange(uint32_t slot);
  void Compact() const;
  // Puts the ranges that took border cells' places first and makes the border styles' ranges.
  void Settle() const {
    if (deadRanges_ != 0 || unsettled_) SettleList();
  }
  void SettleList() const;
  static std::optional<uint64_t> BorderKeyOf(const TkpaXLSRange& range,
                                             TkpaBorderRuns::TCellCursor& cells);

  std::vector<std::unique_ptr<TkpaXLSCol>> cols_;
  std::unordered_map<int32_t, TkpaXLSCol*> colIndex_;  // first record per column
  // Row records stay where they are; a laid-out sheet has one for every row. Row() hands
  // out writable records also from a const worksheet, as the records are the host's.
  mutable std::deque<TkpaXLSRow> rows_;
  // The first record per row: rows 0 .. kDenseRows-1 by position, others in a map.
  std::vector<TkpaXLSRow*> denseRowIndex_;
  std::unordered_map<int32_t, TkpaXLSRow*> sparseRowIndex_;

  // Ranges stay where they are; a removed range's slot holds a new range once the list
  // no longer names it: compacting the list frees the slots.
  // Range() hands out writable ranges also from a const worksheet, as they are the host's.
  mutable TChunkedList<TkpaXLSRange> rangeStore_;
  mutable std::vector<uint32_t> freeRanges_;  // removed ranges' slots, out of the list
  struct TNewRange {
    uint32_t Slot;
    TkpaXLSRange* Range;
  };
  // A slot of rangeStore_ for a new range, and the range there, reset.
  TNewRange NewRange();
  std::vector<uint32_t> doomed_;  // AddRange's overlapped ranges' slots, kept for its capacity
  // A new range at the end of the list, not yet entered into the row index nor the sheet's
  // bounds.
  TNewRange AppendRange(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // The list in creation order; removed ranges stay in it, marked, until the next
  // compaction. Until a compaction or the border cells' order moves a range, the list is
  // every slot in order, and is not stored: a sheet of cells made once each has none.
  mutable TChunkedList<uint32_t> ranges_;  // slots of rangeStore_, once stored
  mutable bool listStored_ = false;
  size_t ListSize() const { return listStored_ ? ranges_.size() : rangeStore_.size(); }
  uint32_t ListSlot(size_t i) const {
    return listStored_ ? ranges_[i] : static_cast<uint32_t>(i);
  }
  void StoreList() const;
  mutable size_t deadRanges_ = 0;
  // Rows 0 .. kDenseRows-1 (every row the file format can hold, and more) are buckets in a
  // vector; other row numbers, which only a save that fails can carry, go to a map.
  static constexpr int32_t kDenseRows = 1 << 20;
  TBlockHeap bucketHeap_;  // the listed rows' entries
  std::vector<TRowEntries> listedRows_;
  std::vector<TRowBucket> denseRows_;
  std::map<int32_t, TRowBucket> sparseRows_;

  // The lines' borders, and the list order that they give the ranges (see Settle).
  mutable TkpaBorderRuns borders_{Styles};
  // The border cells that new one-cell ranges land on, looked up row by row as they come;
  // made again after each wipe.
  std::optional<TkpaBorderRuns::TCellCursor> placeCells_;
  mutable bool unsettled_ = true;
  // The ranges that took border cells' places are marked as they are made, which spares the
  // settling a look-up per range: unless lines came after ranges, which then saw none. A
  // range keeps the place it took until it goes, as a range over its cell removes it first.
  bool placesMarked_ = true;
  bool placesInKeyOrder_ = true;  // the places were taken in the order the lines drew them
  uint64_t nextPlaceKey_ = 0;     // past the key of the last place taken
  mutable std::vector<int32_t> styleRangePlaces_;  // of the border styles' ranges in the writers' list
  mutable std::deque<TkpaXLSRange> borderStyleRanges_;
  mutable std::unordered_map<const TkpaXLSStyleEntry*, TkpaXLSRange*> rangeOfBorderStyle_;

  TChunkedBytes<> texts_;  // the texts of the ranges
  char emptyText_[1] = {};  // every empty text
  std::vector<int32_t> pageBreaks_;
  std::unordered_map<int32_t, int32_t> pageBreakIndex_;
  mutable int32_t indexHint_ = 0;  // where GetIndex found the sheet last
};

template <class F>
void TkpaXLSWorksheet::ForEachRange(F&& f) const {
  Settle();
  if (listStored_) {
    for (const uint32_t slot : ranges_) f(rangeStore_[slot]);
  } else {  // every slot in order
    for (TkpaXLSRange& range : rangeStore_) f(range);
  }
}

template <class F>
void TkpaXLSWorksheet::ForEachWriterRange(F&& f) const {
  Settle();
  // The border styles' ranges at their places, the ranges in the places between.
  size_t place = 0, style = 0;
  auto stylesHere = [&] {
    for (; style < styleRangePlaces_.size() &&
           static_cast<size_t>(styleRangePlaces_[style]) == place;
         ++style, ++place)
      f(borderStyleRanges_[style]);
  };
  ForEachRange([&](TkpaXLSRange& range) {
    stylesHere();
    f(range);
    ++place;
  });
  stylesHere();
}

class TkpaCustomWriter {
 public:
  virtual ~TkpaCustomWriter() = default;
  virtual void Save(TkpaXLSWorkbook& /*workbook*/, const std::string& /*fileName*/) {}
};

class TkpaXLSWorkbook {
 public:
  static constexpr const char* kDefaultUserName = "Kalidor";
  TkpaXLSWorkbook();
  ~TkpaXLSWorkbook();
  TkpaXLSWorkbook(const TkpaXLSWorkbook&) = delete;
  TkpaXLSWorkbook& operator=(const TkpaXLSWorkbook&) = delete;

  std::string UserName;
  TkpaPictureFiles PictureFiles;  // the job's loaded picture files
  // Cut to 66 characters, then trimmed as a sheet name.
  void SetUserName(std::string_view text);

  TkpaXLSWorksheet* AddWorksheet();
  // A worksheet named as SetName names it, without a default name looked for first.
  TkpaXLSWorksheet* AddWorksheet(std::string_view name);
  int32_t SheetCount() const { return static_cast<int32_t>(sheets_.size()); }
  TkpaXLSWorksheet* Sheet(int32_t i) const { return sheets_[static_cast<size_t>(i)].get(); }
  int32_t IndexOfSheet(std::string_view name) const;  // exact, case-sensitive
  void Clear() { sheets_.clear(); }

  // Writes the workbook; failures propagate as exceptions.
  // Defined above both writers (xlsx/kpaWorkbookSave.cpp), which the model does not see; a
  // name ending in .xlsx writes the Office Open XML package.
  void SaveToFile(const std::string& fileName);
  // The default name that a new worksheet gets: SheetN, N from count + 1, unique ignoring case.
  std::string NextDefaultSheetName() const;

 private:
  std::vector<std::unique_ptr<TkpaXLSWorksheet>> sheets_;
};

}  // namespace sheetout
