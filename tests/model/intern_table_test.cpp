// The interning table behind every "first equal wins" table, against a plain list.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "model/kpaInternTable.h"

using namespace sheetout;

namespace {

// A key whose hash is chosen by the test, so that hashes collide as often as it wants.
struct TEntry {
  int Key;
  std::string Payload;
};
size_t gDistinctHashes = 1;
struct TByKey {
  using Key = int;
  static int KeyOf(const TEntry& e) { return e.Key; }
  static size_t Hash(int key) { return static_cast<size_t>(key) % gDistinctHashes; }
};

}  // namespace

// Positions are handed out in order of first arrival, an equal key finds the first entry and
// adds nothing, through any mix of hashes (all equal, few, spread) and across growth.
TEST(InternTable, FirstEqualWinsInArrivalOrder) {
  for (size_t distinct : {size_t{1}, size_t{3}, size_t{1000000}}) {
    gDistinctHashes = distinct;
    std::mt19937 rng(static_cast<uint32_t>(distinct));
    TkpaInternTable<TEntry, TByKey> table;
    std::vector<int> keys;  // the reference: keys in order of first arrival
    for (int i = 0; i < 3000; ++i) {
      const int key = static_cast<int>(rng() % 1500);
      const auto [position, added] =
          table.Intern(key, [&] { return TEntry{key, "first " + std::to_string(i)}; });
      const auto it = std::find(keys.begin(), keys.end(), key);
      ASSERT_EQ(added, it == keys.end()) << key;
      if (added) keys.push_back(key);
      ASSERT_EQ(position, std::find(keys.begin(), keys.end(), key) - keys.begin());
      ASSERT_EQ(table.Find(key), position);
    }
    ASSERT_EQ(table.Count(), static_cast<int32_t>(keys.size()));
    for (int32_t p = 0; p < table.Count(); ++p) ASSERT_EQ(table[p].Key, keys[size_t(p)]);
    EXPECT_EQ(table.Find(-1), -1);
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.Find(keys[0]), -1);
    EXPECT_EQ(table.Intern(TEntry{7, ""}), (std::pair<int32_t, bool>{0, true}));
  }
}

// A table over a deque keeps its entries in place while it grows: callers hold pointers.
TEST(InternTable, DequeStoreKeepsEntriesInPlace) {
  gDistinctHashes = 1000000;
  TkpaInternTable<TEntry, TByKey, std::deque<TEntry>> table;
  const TEntry* first = &table[table.Intern(TEntry{1, "one"}).first];
  for (int k = 2; k < 5000; ++k) table.Intern(TEntry{k, ""});
  EXPECT_EQ(&table[table.Find(1)], first);
  EXPECT_EQ(first->Payload, "one");
}
