// Append-only stores kept in chunks: the ranges of a worksheet, the page exporter's copies of
// a long report's texts and the texts of a worksheet's cells. Unlike a vector they never move
// what they hold as they grow, so a report of a million texts is neither copied over and over
// nor held twice while it grows. Chunks of a block's size come from the block pool; the first
// chunks are small and double in size up to a block's, so that a workbook of thousands of
// one-cell worksheets does not hold a block per list and sheet.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "platform/block_pool.h"

namespace sheetout {

template <class T, size_t ChunkSize = std::max<size_t>(1, platform::kBlockSize / sizeof(T))>
class TChunkedList {
 public:
  TChunkedList() = default;
  explicit TChunkedList(size_t count) {
    for (size_t i = 0; i < count; ++i) emplace_back();
  }
  TChunkedList(TChunkedList&& other) noexcept { *this = std::move(other); }
  TChunkedList& operator=(TChunkedList&& other) noexcept {
    if (this != &other) {
      clear();
      chunks_ = std::move(other.chunks_);
      size_ = std::exchange(other.size_, 0);
      released_ = std::exchange(other.released_, 0);
      next_ = std::exchange(other.next_, nullptr);
      chunkEnd_ = std::exchange(other.chunkEnd_, nullptr);
      other.chunks_.clear();
    }
    return *this;
  }
  ~TChunkedList() { clear(); }

  void clear() {
    for (size_t c = released_; c < chunks_.size(); ++c) DestroyChunk(c);
    chunks_.clear();
    size_ = released_ = 0;
    next_ = chunkEnd_ = nullptr;
  }

  // The item stays where it is until the list goes or ReleaseBefore passes its chunk.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (next_ == chunkEnd_) FindNext();
    T* item = new (next_) T(std::forward<Args>(args)...);
    ++next_;
    ++size_;
    return *item;
  }
  void push_back(T&& item) { emplace_back(std::move(item)); }
  void push_back(const T& item) { emplace_back(item); }

  // Drops the items from index n on (those of released chunks are gone already).
  void Truncate(size_t n) {
    for (const size_t gone = ChunkStart(released_); size_ > n; --size_)
      if (size_ - 1 >= gone) (*this)[size_ - 1].~T();
    const size_t kept = std::max(size_ == 0 ? 0 : PlaceOf(size_ - 1).Chunk + 1, released_);
    for (; chunks_.size() > kept; chunks_.pop_back())
      FreeChunk(chunks_.back(), chunks_.size() - 1);
    next_ = chunkEnd_ = nullptr;
  }

  // Frees the chunks that hold only items before index n; those items must not be read
  // again. The size and the places of the other items stay.
  void ReleaseBefore(size_t n) {
    for (; released_ < chunks_.size() && ChunkStart(released_ + 1) <= n; ++released_)
      DestroyChunk(released_);
    next_ = chunkEnd_ = nullptr;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The last item (the list must not be empty). next_ follows it in its chunk unless
  // next_ was reset or an item failed to be made at the start of a new chunk.
  T& back() { return next_ && next_ != chunks_.back() ? next_[-1] : (*this)[size_ - 1]; }
  T& operator[](size_t i) {
    const TPlace at = PlaceOf(i);
    return chunks_[at.Chunk][at.Offset];
  }
  const T& operator[](size_t i) const {
    const TPlace at = PlaceOf(i);
    return chunks_[at.Chunk][at.Offset];
  }

  // Forward iteration in order of arrival, item by item within a chunk.
  template <class List, class Item>
  class basic_iterator {
   public:
    basic_iterator(List* list, size_t i) : list_(list), i_(i) { Seek(); }
    Item& operator*() const { return *item_; }
    Item* operator->() const { return item_; }
    basic_iterator& operator++() {
      ++i_;
      if (++item_ == chunkEnd_) Seek();
      return *this;
    }
    bool operator==(const basic_iterator& other) const { return i_ == other.i_; }

   private:
    void Seek() {  // item i_ and the end of its chunk; none past the last item
      if (i_ >= list_->size_) {
        item_ = chunkEnd_ = nullptr;
        return;
      }
      const TPlace at = PlaceOf(i_);
      item_ = list_->chunks_[at.Chunk] + at.Offset;
      chunkEnd_ = list_->chunks_[at.Chunk] + ChunkCapacity(at.Chunk);
    }
    List* list_;
    size_t i_;
    Item* item_;
    Item* chunkEnd_;
  };
  using iterator = basic_iterator<TChunkedList, T>;
  using const_iterator = basic_iterator<const TChunkedList, const T>;
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr size_t kChunkBytes = ChunkSize * sizeof(T);
  // A chunk that would leave most of a block empty is not worth one.
  static constexpr bool kPooled = kChunkBytes <= platform::kBlockSize &&
                                  kChunkBytes > platform::kBlockSize / 2 && alignof(T) <= 64;

  // The head: chunks of kHeadFirst, kHeadFirst, 2 kHeadFirst, 4 kHeadFirst, ... items, each
  // at most half a full chunk, kHeadItems items in all; full chunks follow. A list whose
  // chunks are small anyway has no head.
  static constexpr size_t kHeadFirst = std::bit_floor(std::max<size_t>(1, 512 / sizeof(T)));
  static constexpr size_t kHeadChunks = [] {
    if (2 * kHeadFirst > ChunkSize) return size_t{0};
    size_t n = 2;
    while ((kHeadFirst << (n - 1)) <= ChunkSize / 2) ++n;
    return n;
  }();
  static constexpr size_t kHeadItems = kHeadChunks == 0 ? 0 : kHeadFirst << (kHeadChunks - 1);

  struct TPlace {
    size_t Chunk, Offset;
  };
  static TPlace PlaceOf(size_t i) {
    if (i >= kHeadItems) {
      const size_t k = i - kHeadItems;
      return {kHeadChunks + k / ChunkSize, k % ChunkSize};
    }
    const size_t j = static_cast<size_t>(std::bit_width(i / kHeadFirst));
    return {j, j == 0 ? i : i - (kHeadFirst << (j - 1))};
  }
  static size_t ChunkStart(size_t c) {
    if (c >= kHeadChunks) return kHeadItems + (c - kHeadChunks) * ChunkSize;
    return c == 0 ? 0 : kHeadFirst << (c - 1);
  }
  static size_t ChunkCapacity(size_t c) { return ChunkStart(c + 1) - ChunkStart(c); }

  static T* NewChunk(size_t c) {
    if (kPooled && c >= kHeadChunks) return static_cast<T*>(platform::AllocateBlock());
    return static_cast<T*>(
        ::operator new(ChunkCapacity(c) * sizeof(T), std::align_val_t(alignof(T))));
  }

  static void FreeChunk(T* chunk, size_t c) {
    if (kPooled && c >= kHeadChunks)
      platform::FreeBlock(chunk);
    else
      ::operator delete(chunk, std::align_val_t(alignof(T)));
  }

  // The place of item size_, in a new chunk when it starts one.
  void FindNext() {
    const TPlace at = PlaceOf(size_);
    if (at.Chunk == chunks_.size()) {
      chunks_.reserve(chunks_.size() + 1);  // so that the new chunk is never lost
      chunks_.push_back(NewChunk(at.Chunk));
    }
    next_ = chunks_[at.Chunk] + at.Offset;
    chunkEnd_ = chunks_[at.Chunk] + ChunkCapacity(at.Chunk);
  }

  void DestroyChunk(size_t c) {
    T* chunk = chunks_[c];
    const size_t items = std::min(size_ - ChunkStart(c), ChunkCapacity(c));
    for (size_t i = 0; i < items; ++i) chunk[i].~T();
    FreeChunk(chunk, c);
    chunks_[c] = nullptr;
  }

  std::vector<T*> chunks_;
  size_t size_ = 0;
  size_t released_ = 0;  // chunks freed from the front
  // Where the next item goes and the end of its chunk; equal when that is to be found.
  T* next_ = nullptr;
  T* chunkEnd_ = nullptr;
};

// Bytes handed out in contiguous blocks from chunks that grow up to ChunkSize bytes, so
// that a small store stays small; a block larger than a chunk gets a chunk of its own.
// Blocks stay where they are until the store goes.
template <size_t ChunkSize = platform::kBlockSize>
class TChunkedBytes {
 public:
  TChunkedBytes() = default;
  TChunkedBytes(const TChunkedBytes&) = delete;
  TChunkedBytes& operator=(const TChunkedBytes&) = delete;
  ~TChunkedBytes() {
    for (const TChunk& c : chunks_) FreeChunk(c);
  }

  char* Allocate(size_t size) {
    if (size > left_) {
      const size_t chunk = std::max(size, nextChunk_);
      nextChunk_ = std::min(2 * nextChunk_, ChunkSize);
      chunks_.reserve(chunks_.size() + 1);  // so that the new chunk is never lost
      chunks_.push_back({NewChunk(chunk), chunk});
      next_ = chunks_.back().Data;
      left_ = chunk;
    }
    char* block = next_;
    next_ += size;
    left_ -= size;
    return block;
  }

 private:
  struct TChunk {
    char* Data;
    size_t Size;
  };
  static char* NewChunk(size_t size) {
    return size == platform::kBlockSize ? static_cast<char*>(platform::AllocateBlock())
                                        : new char[size];
  }
  static void FreeChunk(const TChunk& c) {
    if (c.Size == platform::kBlockSize)
      platform::FreeBlock(c.Data);
    else
      delete[] c.Data;
  }

  static constexpr size_t kFirstChunk = ChunkSize < 256 ? ChunkSize : 256;
  std::vector<TChunk> chunks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t nextChunk_ = kFirstChunk;
};

}  // namespace sheetout
