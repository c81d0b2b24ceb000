#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/kpaChunked.h"
#include "platform/block_pool.h"

using namespace sheetout;

// Items keep their order and their places across chunk boundaries.
TEST(ChunkedList, IndexAndIterationAcrossChunks) {
  TChunkedList<std::string, 4> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  for (int i = 0; i < 9; ++i) list.push_back(std::to_string(i));
  const std::string* first = &list[0];
  for (int i = 9; i < 21; ++i) list.push_back(std::to_string(i));
  EXPECT_EQ(first, &list[0]);  // growing never moves an item
  ASSERT_EQ(list.size(), 21u);
  int expected = 0;
  for (const std::string& item : list) EXPECT_EQ(item, std::to_string(expected++));
  EXPECT_EQ(expected, 21);
  EXPECT_EQ(list[3], "3");
  EXPECT_EQ(list[4], "4");
  EXPECT_EQ(list[20], "20");

  // A list of small items starts with chunks that double: iteration crosses them as well.
  TChunkedList<uint32_t> numbers;
  for (uint32_t i = 0; i < 50000; ++i) numbers.push_back(i);
  uint32_t next = 0;
  for (const uint32_t n : numbers) ASSERT_EQ(n, next++);
  EXPECT_EQ(next, 50000u);
}

// Releasing frees whole chunks only: the items after them stay in place and readable.
TEST(ChunkedList, ReleaseKeepsTheItemsOfLaterChunks) {
  TChunkedList<std::string, 4> list;
  for (int i = 0; i < 10; ++i) list.push_back(std::to_string(i));
  const std::string* ninth = &list[8];
  list.ReleaseBefore(3);  // chunk 0 still holds item 3
  EXPECT_EQ(list[0], "0");
  list.ReleaseBefore(9);  // chunks 0 and 1 go
  list.ReleaseBefore(5);  // never back
  EXPECT_EQ(list.size(), 10u);
  EXPECT_EQ(&list[8], ninth);
  EXPECT_EQ(list[8], "8");
  EXPECT_EQ(list[9], "9");
}

// Truncating, clearing and moving destroy each item once and keep the rest in place; a
// constructor that throws leaves the list as it was.
TEST(ChunkedList, TruncateClearMoveAndAThrowingItem) {
  struct Counted {
    explicit Counted(int v, int* live) : Value(v), Live(live) {
      if (v < 0) throw std::runtime_error("refused");
      ++*Live;
    }
    Counted(const Counted&) = delete;
    ~Counted() { --*Live; }
    int Value;
    int* Live;
  };
  int live = 0;
  {
    TChunkedList<Counted, 4> list;
    for (int i = 0; i < 8; ++i) list.emplace_back(i, &live);
    EXPECT_THROW(list.emplace_back(-1, &live), std::runtime_error);  // into a new chunk
    EXPECT_EQ(list.back().Value, 7);  // still the last one made
    for (int i = 8; i < 10; ++i) list.emplace_back(i, &live);
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list[8].Value, 8);
    EXPECT_EQ(list.back().Value, 9);
    list.Truncate(5);
    EXPECT_EQ(live, 5);
    EXPECT_EQ(list.back().Value, 4);
    for (int i = 5; i < 9; ++i) list.emplace_back(i * 10, &live);  // past the old chunk end
    EXPECT_EQ(list[4].Value, 4);
    EXPECT_EQ(list[8].Value, 80);
    EXPECT_EQ(list.back().Value, 80);
    for (Counted& c : list) c.Value += 1;  // mutable iteration
    EXPECT_EQ(list[0].Value, 1);

    TChunkedList<Counted, 4> moved(std::move(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(moved.size(), 9u);
    EXPECT_EQ(live, 9);
    moved.ReleaseBefore(4);
    EXPECT_EQ(live, 5);
    moved.Truncate(6);
    EXPECT_EQ(live, 2);
    moved.clear();
    EXPECT_EQ(live, 0);
    moved.emplace_back(7, &live);
    EXPECT_EQ(moved[0].Value, 7);
  }
  EXPECT_EQ(live, 0);
}

// Lists of blocks' size and stores of many texts take their chunks from the block pool and
// give them back.
TEST(ChunkedList, PooledChunksGoBack) {
  const size_t before = platform::BlockPoolStats().BlocksInUse;
  {
    TChunkedList<int64_t> list;  // a chunk is a block
    for (int64_t i = 0; i < 20000; ++i) list.push_back(i);
    TChunkedBytes<> bytes;
    for (int i = 0; i < 1000; ++i) std::memset(bytes.Allocate(300), 'x', 300);
    EXPECT_GT(platform::BlockPoolStats().BlocksInUse, before + 2);
    EXPECT_EQ(list[19999], 19999);
    list.ReleaseBefore(16384);
    EXPECT_EQ(list[16384], 16384);
  }
  EXPECT_EQ(platform::BlockPoolStats().BlocksInUse, before);
}

// A list of a block's chunks starts with small chunks that double: a short list holds no
// block, and the items keep their order and places across the small and the full chunks
// when released and truncated.
TEST(ChunkedList, ShortListsHoldNoBlock) {
  const size_t before = platform::BlockPoolStats().BlocksInUse;
  TChunkedList<int64_t> list;
  for (int64_t i = 0; i < 1000; ++i) list.push_back(i);
  EXPECT_EQ(platform::BlockPoolStats().BlocksInUse, before);
  const int64_t* first = &list[0];
  std::vector<const int64_t*> places;
  for (int64_t i = 1000; i < 30000; ++i) list.push_back(i);
  EXPECT_GT(platform::BlockPoolStats().BlocksInUse, before);
  EXPECT_EQ(first, &list[0]);
  for (size_t i = 0; i < list.size(); ++i) places.push_back(&list[i]);
  int64_t expected = 0;
  for (const int64_t& item : list) {
    ASSERT_EQ(item, expected);
    ASSERT_EQ(&item, places[static_cast<size_t>(expected)]);
    ++expected;
  }
  list.ReleaseBefore(700);
  EXPECT_EQ(list[700], 700);
  EXPECT_EQ(&list[700], places[700]);
  list.Truncate(5000);
  list.push_back(-1);
  EXPECT_EQ(list[4999], 4999);
  EXPECT_EQ(list[5000], -1);
  list.Truncate(0);
  EXPECT_EQ(platform::BlockPoolStats().BlocksInUse, before);
}

// Blocks are contiguous and stay put; one larger than a chunk gets a chunk of its own.
TEST(ChunkedBytes, BlocksStayWhereTheyAre) {
  TChunkedBytes<16> bytes;
  std::vector<std::pair<char*, std::string>> blocks;
  for (const std::string text :
       {"abcdef", "ghijklmnop", "q", "", "a block of 34 characters, past 16!", "rs"}) {
    char* block = bytes.Allocate(text.size());
    std::memcpy(block, text.data(), text.size());
    blocks.emplace_back(block, text);
  }
  for (const auto& [block, text] : blocks) EXPECT_EQ(std::string(block, text.size()), text);
}
