#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/kpaChunked.h"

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
