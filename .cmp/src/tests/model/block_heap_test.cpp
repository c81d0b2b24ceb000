#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/kpaBlockHeap.h"

using namespace sheetout;

// Pieces of every size are disjoint and keep what is written into them; a freed piece
// serves the next request of its size; pieces past the small sizes come from the heap.
TEST(BlockHeap, PiecesAreDisjointAndReused) {
  TBlockHeap heap;
  struct Piece {
    unsigned char* p;
    size_t size;
  };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < 3000; ++i) {
    const size_t size = (i * 37) % 1500;  // 0 .. 1499 bytes, past one block in total
    auto* p = static_cast<unsigned char*>(heap.Allocate(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    std::memset(p, static_cast<int>(i & 0xFF), size);
    pieces.push_back({p, size});
  }
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t b = 0; b < pieces[i].size; ++b)
      ASSERT_EQ(pieces[i].p[b], static_cast<unsigned char>(i & 0xFF)) << i;

  heap.Free(pieces[10].p, pieces[10].size);
  EXPECT_EQ(heap.Allocate(pieces[10].size), pieces[10].p);
  for (const Piece& piece : pieces) heap.Free(piece.p, piece.size);
}

// A vector on the heap grows, shrinks and copies like any other.
TEST(BlockHeap, AsTheAllocatorOfAVector) {
  TBlockHeap heap;
  using Vector = std::vector<int64_t, TBlockHeapAllocator<int64_t>>;
  std::vector<Vector> rows(50, Vector(TBlockHeapAllocator<int64_t>(heap)));
  for (int64_t i = 0; i < 20000; ++i) rows[static_cast<size_t>(i % 50)].push_back(i);
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 400u);
    for (size_t k = 0; k < rows[r].size(); ++k)
      ASSERT_EQ(rows[r][k], static_cast<int64_t>(k * 50 + r));
  }
  rows[3].erase(rows[3].begin(), rows[3].begin() + 399);
  rows[3].shrink_to_fit();
  EXPECT_EQ(rows[3], Vector({19953}, TBlockHeapAllocator<int64_t>(heap)));
}
