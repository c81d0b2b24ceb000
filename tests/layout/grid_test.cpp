#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>

#include "layout/sortedl.h"
#include "layout/xlgrid.h"
#include "model/kpaExcel.h"

using namespace sheetout;

// Values in every order (ascending, near the newest, anywhere, repeated, extreme), with
// reads between the adds: the list answers as a sorted set of distinct values.
TEST(LongintList, StaysSortedAndFindsOnlyExactValues) {
  TLongintList list;
  EXPECT_EQ(list.IndexOf(0), -1);  // empty
  std::set<int64_t> reference;
  auto expectSame = [&](int64_t lo, int64_t hi) {
    ASSERT_EQ(list.Count(), static_cast<int32_t>(reference.size()));
    ASSERT_EQ(list.Last(), *reference.rbegin());
    ASSERT_EQ(list.Values(), std::vector<int64_t>(reference.begin(), reference.end()));
    int32_t hint = -1;
    for (int64_t v = lo; v <= hi; ++v) {
      const auto it = reference.find(v);
      const int32_t expected =
          it == reference.end() ? -1 : static_cast<int32_t>(std::distance(reference.begin(), it));
      ASSERT_EQ(list.IndexOf(v), expected) << v;
      // Whatever the hint: the one found before, one past the end, or a wrong one.
      ASSERT_EQ(list.IndexOfNear(v, hint), expected) << v << " near " << hint;
      ASSERT_EQ(list.IndexOfNear(v, list.Count()), expected) << v;
      ASSERT_EQ(list.IndexOfNear(v, static_cast<int32_t>(v & 7)), expected) << v;
      if (expected >= 0) hint = expected;
    }
  };
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> anywhere(-500, 500), step(-3, 12);
  int64_t newest = -600;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 700; ++i) {
      // Mostly near the newest value, as boundaries come in a report; every round also
      // has its share of values anywhere.
      const int64_t v = round % 2 == 1 && i % 4 == 0 ? anywhere(rng) : (newest += step(rng) - 2);
      list.Add(v);
      reference.insert(v);
      // While out of order, the count and the greatest value are known without a sort.
      if (i % 97 == 0) {
        ASSERT_EQ(list.Count(), static_cast<int32_t>(reference.size()));
        ASSERT_EQ(list.Last(), *reference.rbegin());
      }
    }
    expectSame(*reference.begin() - 2, *reference.rbegin() + 2);
  }
  for (int64_t v : {INT64_MIN, INT64_MAX, int64_t{0}, INT64_MIN}) {
    list.Add(v);
    reference.insert(v);
  }
  ASSERT_EQ(list.Values(), std::vector<int64_t>(reference.begin(), reference.end()));
  for (int64_t v : {INT64_MIN, INT64_MIN + 1, INT64_MAX}) {
    const auto it = reference.find(v);
    ASSERT_EQ(list.IndexOf(v), it == reference.end()
                                   ? -1
                                   : static_cast<int32_t>(std::distance(reference.begin(), it)));
  }
}

TEST(Grid, QuantisesHalvesToEven) {
  struct Case { int32_t resolution; int64_t v, q; };
  const Case cases[] = {
      {1000, 2500, 2},  {1000, 3500, 4},  {1000, -2500, -2}, {1000, 2501, 3},
      {10, 104, 10},    {10, 105, 10},    {10, 106, 11},     {10, 115, 12},
      {1, 5'000'000'000LL, 5'000'000'000LL},  // beyond 32 bits on a long report
      {3, 10, 3},       {3, 11, 4},       {7, 4294967295LL, 613566756LL},
      {7, 4294967296LL, 613566757LL},  // either side of 2^32
  };
  TXlsGrid grid;
  for (const auto& c : cases) {
    grid.Resolution = c.resolution;
    EXPECT_EQ(grid.Quantize(c.v), c.q) << c.v << " / " << c.resolution;
  }
  // The same as rounding the floating-point quotient, halves included.
  std::mt19937_64 rng(3);
  for (int i = 0; i < 200000; ++i) {
    grid.Resolution = static_cast<int32_t>(rng() % 1000 + 1);
    int64_t v = static_cast<int64_t>(rng() % 2'000'000'000'000ULL) - 1'000'000'000'000LL;
    if (i % 4 >= 2) v = static_cast<int64_t>(rng() % (1ULL << 32));  // the 32-bit path
    if (i % 2) v = v / grid.Resolution * grid.Resolution + grid.Resolution / 2;  // near halves
    const long double exact = static_cast<long double>(v) / grid.Resolution;
    ASSERT_EQ(grid.Quantize(v), static_cast<int64_t>(std::nearbyint(exact)))
        << v << " / " << grid.Resolution;
  }
}

TEST(Grid, EdgesBecomeBoundariesAndLookups) {
  TXlsGrid grid;
  grid.Resolution = 10;
  EXPECT_EQ(grid.Columns.Values(), std::vector<int64_t>{0});
  EXPECT_EQ(grid.Rows.Values(), std::vector<int64_t>{0});
  grid.AddRect(0, 104, 0, 105);  // both fall on 10 (10.5 goes to the even 10)
  grid.AddRect(0, 106, 0, 106);
  grid.AddRect(-30, -50, 70, 0);  // negative edges sort before 0
  EXPECT_EQ(grid.Columns.Values(), (std::vector<int64_t>{-5, 0, 10, 11}));
  EXPECT_EQ(grid.Rows.Values(), (std::vector<int64_t>{-3, 0, 7}));
  EXPECT_EQ(grid.ColumnIndex(104), 2);
  EXPECT_EQ(grid.ColumnIndex(96), 2);   // within half a unit of the boundary
  EXPECT_EQ(grid.ColumnIndex(106), 3);
  EXPECT_EQ(grid.ColumnIndex(200), -1);  // no object had it
  EXPECT_EQ(grid.RowIndex(0), 1);
}

// Objects that share edges with the one before (a row's top and bottom, a neighbour's
// side) or with objects long before (a table's columns), with rows-only objects and resolution changes between them: every edge still
// becomes its boundary, the same as quantising each edge into a set.
TEST(Grid, RepeatedEdgesStillBecomeBoundaries) {
  TXlsGrid grid;
  std::set<int64_t> columns{0}, rows{0};
  std::mt19937 rng(11);
  std::uniform_int_distribution<int64_t> edge(-2000, 20000);
  int64_t top = 0, bottom = 500, left = 0, right = 300;
  for (int i = 0; i < 20000; ++i) {
    if (i % 1000 == 999) grid.Resolution = static_cast<int32_t>(rng() % 7 + 1);
    switch (rng() % 7) {
      case 0: left = right; right = edge(rng); break;     // the neighbour to the right
      case 5: left = right; right = rng() % 12 * 700; break;  // a table's columns
      case 1: std::swap(left, right); break;              // the same edges, swapped
      case 2: top = bottom; bottom = edge(rng); break;    // the next row
      case 3: left = edge(rng); right = edge(rng); break;
      case 4: top = edge(rng); break;
      default: break;                                     // the same object again
    }
    if (rng() % 5 == 0) {
      grid.AddRows(top, bottom);
    } else {
      grid.AddRect(top, left, bottom, right);
      columns.insert({grid.Quantize(left), grid.Quantize(right)});
    }
    rows.insert({grid.Quantize(top), grid.Quantize(bottom)});
  }
  EXPECT_EQ(grid.Columns.Values(), std::vector<int64_t>(columns.begin(), columns.end()));
  EXPECT_EQ(grid.Rows.Values(), std::vector<int64_t>(rows.begin(), rows.end()));
}

TEST(Grid, SizesFollowBoundaryDistances) {
  // A text from (500, 200) to (900, 700), and one below and to the right.
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TXlsGrid grid;
  grid.Resolution = 10;
  grid.ApplyToWorksheet(*ws);
  EXPECT_EQ(ws->ColCount(), 0);  // a new grid sizes nothing
  EXPECT_EQ(ws->RowCount(), 0);
  grid.AddRect(200, 500, 700, 900);
  grid.AddRect(700, 900 + 26670, 700 + 25400, 900 + 26670 + 1'000'000);
  grid.ApplyToWorksheet(*ws);
  ASSERT_EQ(ws->ColCount(), 4);
  ASSERT_EQ(ws->RowCount(), 3);
  // Columns: 500 um, 400 um, 26670 um (one inch after narrowing by 1/1.05), 1 m (capped).
  const int32_t widths[] = {66, 53, 3511, TkpaXLSCol::kMaxWidth};
  for (int32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(ws->FindCol(c)->Width, widths[c]) << c;
  }
  // Rows: 200 um, 500 um and one inch (1.0303125 in after heightening).
  const int32_t heights[] = {12, 29, 1484};
  for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(ws->FindRow(r)->Height, heights[r]) << r;
}
