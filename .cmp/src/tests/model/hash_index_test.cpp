// The hash index behind the format tables, against a plain list of its entries.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/kpaHashIndex.h"

using namespace sheetout;

// Entries are found through any mix of hashes: all equal, few, spread, and across growth.
TEST(HashIndex, FindsEveryEntryAndOnlyThose) {
  for (size_t distinctHashes : {size_t{1}, size_t{3}, size_t{1000000}}) {
    std::mt19937_64 rng(distinctHashes);
    THashIndex index;
    std::vector<std::pair<size_t, int>> entries;  // hash, value; position = place in the list
    for (int value = 0; value < 3000; ++value) {
      const size_t hash = rng() % distinctHashes;
      auto same = [&](int32_t p) { return entries[static_cast<size_t>(p)].second == value; };
      ASSERT_EQ(index.Find(hash, same), -1) << value;
      index.Insert(hash, static_cast<int32_t>(entries.size()));
      entries.push_back({hash, value});
      if (value % 97 == 0) {  // every entry so far is still found by its own hash
        for (size_t p = 0; p < entries.size(); ++p) {
          const auto& [h, v] = entries[p];
          ASSERT_EQ(index.Find(h, [&](int32_t q) { return entries[size_t(q)].second == v; }),
                    static_cast<int32_t>(p));
        }
      }
    }
    index.Clear();
    EXPECT_EQ(index.Find(entries[0].first, [](int32_t) { return true; }), -1);
  }
}
