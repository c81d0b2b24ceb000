#include <gtest/gtest.h>

#include <string>

#include "layout/chunkedl.h"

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
