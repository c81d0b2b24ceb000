// Append-only stores kept in chunks: the page exporter's copies of a long report's texts
// and the texts of a worksheet's cells. Unlike a vector they never move what they hold as
// they grow, so a report of a million texts is neither copied over and over nor held twice
// while it grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/memory.h"

namespace sheetout {

template <class T, size_t ChunkSize = 1024>
class TChunkedList {
 public:
  void push_back(T&& item) {
    if (size_ % ChunkSize == 0) {
      chunks_.push_back(std::make_unique<std::vector<T>>());
      chunks_.back()->reserve(ChunkSize);
      // From the third chunk on the list is a long one that will fill this chunk too.
      if (chunks_.size() > 2)
        platform::PrefaultForWriting(chunks_.back()->data(), ChunkSize * sizeof(T));
    }
    chunks_.back()->push_back(std::move(item));
    ++size_;
  }

  // Frees the chunks that hold only items before index n; those items must not be read
  // again. The size and the places of the other items stay.
  void ReleaseBefore(size_t n) {
    for (; released_ < n / ChunkSize; ++released_) chunks_[released_].reset();
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return (*chunks_[i / ChunkSize])[i % ChunkSize]; }
  const T& operator[](size_t i) const { return (*chunks_[i / ChunkSize])[i % ChunkSize]; }

  // Forward iteration in order of arrival.
  class const_iterator {
   public:
    const_iterator(const TChunkedList* list, size_t i) : list_(list), i_(i) {}
    const T& operator*() const { return (*list_)[i_]; }
    const T* operator->() const { return &(*list_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return i_ == other.i_; }

   private:
    const TChunkedList* list_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  std::vector<std::unique_ptr<std::vector<T>>> chunks_;
  size_t size_ = 0;
  size_t released_ = 0;  // chunks freed from the front
};

// Bytes handed out in contiguous blocks from chunks that grow up to ChunkSize bytes, so
// that a small store stays small; a block larger than a chunk gets a chunk of its own.
// Blocks stay where they are until the store goes.
template <size_t ChunkSize = 64 * 1024>
class TChunkedBytes {
 public:
  char* Allocate(size_t size) {
    if (size > left_) {
      const size_t chunk = std::max(size, nextChunk_);
      nextChunk_ = std::min(2 * nextChunk_, ChunkSize);
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunk));
      next_ = chunks_.back().get();
      left_ = chunk;
    }
    char* block = next_;
    next_ += size;
    left_ -= size;
    return block;
  }

 private:
  static constexpr size_t kFirstChunk = ChunkSize < 256 ? ChunkSize : 256;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t nextChunk_ = kFirstChunk;
};

}  // namespace sheetout
