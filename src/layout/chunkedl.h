// An append-only list kept in fixed-size chunks: the page exporter's copies of a long
// report's texts. Unlike a vector it never moves its items as it grows, so a report of a
// million texts is neither copied over and over nor held twice while the list grows.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace sheetout {

template <class T, size_t ChunkSize = 1024>
class TChunkedList {
 public:
  void push_back(T&& item) {
    if (size_ % ChunkSize == 0) {
      chunks_.push_back(std::make_unique<std::vector<T>>());
      chunks_.back()->reserve(ChunkSize);
    }
    chunks_.back()->push_back(std::move(item));
    ++size_;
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
};

}  // namespace sheetout
