// Small allocations of one owner, carved from pool blocks: the row buckets of a worksheet,
// thousands of short arrays that grow step by step. A freed piece is kept for the next of
// its size; all goes back to the pool with the heap. The first blocks are smaller, from
// 2 KiB doubling up to a pool block, so that a worksheet of a few rows holds a few KiB.
// One thread at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/block_pool.h"

namespace sheetout {

class TBlockHeap {
 public:
  TBlockHeap() = default;
  TBlockHeap(const TBlockHeap&) = delete;
  TBlockHeap& operator=(const TBlockHeap&) = delete;
  ~TBlockHeap() {
    for (const TBlock& block : blocks_) {
      if (block.Size == platform::kBlockSize)
        platform::FreeBlock(block.Data);
      else
        ::operator delete(block.Data, std::align_val_t(kUnit));
    }
  }

  void* Allocate(size_t bytes) {
    const size_t units = Units(bytes);
    // The heap's own alignment is 8 on 32-bit systems; pieces promise 16.
    if (units > kClasses) return ::operator new(bytes, std::align_val_t{kUnit});
    if (TFree* piece = free_[units - 1]) {
      free_[units - 1] = piece->Next;
      return piece;
    }
    const size_t size = units * kUnit;
    if (size > left_) {
      const size_t blockSize = nextBlock_;
      blocks_.reserve(blocks_.size() + 1);  // so that the new block is never lost
      void* block = blockSize == platform::kBlockSize
                        ? platform::AllocateBlock()
                        : ::operator new(blockSize, std::align_val_t(kUnit));
      blocks_.push_back({block, blockSize});
      nextBlock_ = std::min(2 * nextBlock_, platform::kBlockSize);
      next_ = static_cast<char*>(block);
      left_ = blockSize;
    }
    void* piece = next_;
    next_ += size;
    left_ -= size;
    return piece;
  }

  // The bytes that a piece asked for with bytes has: the rest of its last unit is the
  // caller's too.
  static size_t Room(size_t bytes) {
    return bytes <= LargestPiece() ? Units(bytes) * kUnit : bytes;
  }
  // Pieces larger than this come from the system and go back to it by Free only, not with
  // the heap.
  static constexpr size_t LargestPiece() { return kClasses * kUnit; }

  void Free(void* p, size_t bytes) noexcept {
    const size_t units = Units(bytes);
    if (units > kClasses) return ::operator delete(p, std::align_val_t{kUnit});
    TFree* piece = new (p) TFree{free_[units - 1]};
    free_[units - 1] = piece;
  }

 private:
  static constexpr size_t kUnit = 16;     // the alignment of every piece
  static constexpr size_t kClasses = 64;  // pieces up to 1 KiB; larger ones from the heap
  static size_t Units(size_t bytes) { return bytes == 0 ? 1 : (bytes + kUnit - 1) / kUnit; }

  struct TFree {
    TFree* Next;
  };
  struct TBlock {
    void* Data;
    size_t Size;
  };
  static constexpr size_t kFirstBlock = 2 * kClasses * kUnit;  // twice the largest piece
  std::vector<TBlock> blocks_;
  size_t nextBlock_ = kFirstBlock;
  char* next_ = nullptr;
  size_t left_ = 0;
  std::array<TFree*, kClasses> free_{};  // freed pieces by size in units
};

// For standard containers whose memory should come from a TBlockHeap.
template <class T>
class TBlockHeapAllocator {
 public:
  using value_type = T;
  explicit TBlockHeapAllocator(TBlockHeap& heap) noexcept : heap_(&heap) {}
  template <class U>
  TBlockHeapAllocator(const TBlockHeapAllocator<U>& other) noexcept : heap_(other.heap_) {}

  T* allocate(size_t n) {
    static_assert(alignof(T) <= 16, "pieces are aligned to 16");
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(heap_->Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { heap_->Free(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const TBlockHeapAllocator<U>& other) const noexcept {
    return heap_ == other.heap_;
  }

 private:
  template <class U>
  friend class TBlockHeapAllocator;
  TBlockHeap* heap_;
};

}  // namespace sheetout
