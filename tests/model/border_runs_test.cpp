// A worksheet's line borders: runs of cells that behave as one-cell ranges nobody has asked
// for yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/kpaExcel.h"

using namespace sheetout;

namespace {

const TkpaXLSBorder kThin{0x0000FF, 1, 1};
const TkpaXLSBorder kThick{0x00FF00, 5, 3};

// Each piece of the row as "L-R:kind", kind "b" for border-only cells, "r" for a range.
std::string Pieces(const TkpaXLSWorksheet& ws, int32_t row) {
  std::vector<TkpaRowPiece> pieces;
  ws.PiecesOfRow(row, pieces);
  std::string out;
  for (const TkpaRowPiece& p : pieces)
    out += (out.empty() ? "" : " ") + std::to_string(p.Left) + "-" + std::to_string(p.Right) +
           (p.BorderOnly ? ":b" : ":r");
  return out;
}

// The writers' list, as the writers walk it.
std::vector<const TkpaXLSRange*> WriterList(const TkpaXLSWorksheet& ws) {
  std::vector<const TkpaXLSRange*> list;
  ws.ForEachWriterRange([&](const TkpaXLSRange& range) { list.push_back(&range); });
  return list;
}

const TkpaXLSBorders& BordersAt(const TkpaXLSWorksheet& ws, int32_t col, int32_t row) {
  std::vector<TkpaRowPiece> pieces;
  ws.PiecesOfRow(row, pieces);
  for (const TkpaRowPiece& p : pieces)
    if (p.Left <= col && col <= p.Right) return p.Range->Style().Borders;
  throw std::out_of_range("no cell there");
}

}  // namespace

TEST(BorderRuns, LaterLinesWinPerEdgeAndEveryCellIsWrittenOnce) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.AddHorizontalBorder(2, beTop, 0, 9, kThin);
  ws.AddHorizontalBorder(2, beTop, 3, 4, kThick);    // replaces the top of 3..4
  ws.AddVerticalBorder(6, 0, 2, kThick);             // crosses the row at 6
  ws.AddHorizontalBorder(2, beBottom, 8, 12, kThin);  // reaches past the first line
  ws.AddHorizontalBorder(4, beTop, 5, 4, kThin);     // no cell: nothing, not even the area
  EXPECT_EQ(Pieces(ws, 2), "0-2:b 3-4:b 5-5:b 6-6:b 7-7:b 8-9:b 10-12:b");
  EXPECT_EQ(BordersAt(ws, 3, 2).Items(beTop), kThick);
  EXPECT_EQ(BordersAt(ws, 6, 2).Items(beLeft), kThick);
  EXPECT_EQ(BordersAt(ws, 6, 2).Items(beTop), kThin);
  EXPECT_EQ(BordersAt(ws, 9, 2).Items(beBottom), kThin);
  EXPECT_EQ(Pieces(ws, 1), "6-6:b");
  EXPECT_EQ(ws.RangeCount(), 0);
  EXPECT_EQ((std::vector<int32_t>{ws.FirstCol, ws.FirstRow, ws.LastCol, ws.LastRow}),
            (std::vector<int32_t>{0, 0, 12, 2}));
  EXPECT_THROW(ws.AddHorizontalBorder(5, beTop, 0, 1, kThin), std::logic_error);

  TkpaXLSWorksheet& other = *wb.AddWorksheet();
  EXPECT_THROW(other.AddVerticalBorder(-1, 0, 1, kThin), std::invalid_argument);
  EXPECT_EQ(other.FirstCol, -1);
}

TEST(BorderRuns, RangesTakeOrWipeTheCellsUnderThem) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.AddHorizontalBorder(0, beTop, 0, 7, kThin);
  TkpaXLSRange* before = ws.GetRange(0, 5, 0, 5);  // no border there: a range of its own

  // Asked for on a border cell, a one-cell range starts from its borders and stands where
  // the cell's own range would have stood: ahead of every other range.
  TkpaXLSRange* taken = ws.GetRange(5, 0, 5, 0);
  EXPECT_EQ(taken->Style().Borders.Items(beTop), kThin);
  ASSERT_EQ(ws.RangeCount(), 2);
  EXPECT_EQ(ws.Range(0), taken);
  EXPECT_EQ(ws.Range(1), before);

  // Added there on purpose, it replaces the cell with a default range.
  EXPECT_EQ(ws.AddRange(6, 0, 6, 0)->Style().Borders.Items(beTop), TkpaXLSBorder{});

  // A range over border cells hides them; when a later one replaces it, the cells it covered
  // stay without border, as their own ranges went with the first one.
  ws.GetRange(1, 0, 3, 0);
  ws.GetRange(3, 0, 3, 0);
  EXPECT_EQ(ws.GetRange(3, 0, 3, 0)->Style().Borders.Items(beTop), TkpaXLSBorder{});
  EXPECT_EQ(Pieces(ws, 0), "0-0:b 3-3:r 4-4:b 5-5:r 6-6:r 7-7:b");

  // The writers' list carries the border style once, where its first cell stood.
  const std::vector<const TkpaXLSRange*> writers = WriterList(ws);
  ASSERT_EQ(writers.size(), static_cast<size_t>(ws.RangeCount()) + 1);
  EXPECT_EQ(writers[0], &ws.BorderStyleRanges().front());
  EXPECT_EQ(writers[1], taken);
}

// Many crossing lines give every cell, per edge, the border of the last line on it, and equal
// borders one style, at the top of a sheet and far below any sheet's rows alike.
TEST(BorderRuns, EachCellGetsTheLastLinePerEdgeWhereverTheLinesLie) {
  const TkpaXLSBorder kinds[] = {kThin, kThick, {0xFF0000, 2, 1}, {0x00FFFF, 3, 2},
                                 {0x123456, 4, 1}, {0x654321, 6, 2}};
  for (const int32_t top : {0, 40, 5000000}) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet& ws = *wb.AddWorksheet();
    std::map<std::pair<int32_t, int32_t>, TkpaXLSBorders> want;  // (column, row)
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> pos(0, 11), kind(0, 5);
    for (int i = 0; i < 60; ++i) {
      const int32_t a = pos(rng), b = pos(rng), at = pos(rng);
      const TkpaXLSBorder& border = kinds[kind(rng)];
      if (i % 3 == 0) {  // vertical: the left edge of column at, rows a..b
        ws.AddVerticalBorder(at, top + std::min(a, b), top + std::max(a, b), border);
        for (int32_t r = std::min(a, b); r <= std::max(a, b); ++r)
          want[{at, r}].Items(beLeft) = border;
      } else {
        const TkpaXLSBorderEdge edge = i % 2 ? beTop : beBottom;
        ws.AddHorizontalBorder(top + at, edge, std::min(a, b), std::max(a, b), border);
        for (int32_t c = std::min(a, b); c <= std::max(a, b); ++c)
          want[{c, at}].Items(edge) = border;
      }
    }
    std::map<const TkpaXLSStyleEntry*, TkpaXLSBorders> styles;
    size_t cells = 0;
    for (int32_t r = 0; r <= 12; ++r) {
      std::vector<TkpaRowPiece> pieces;
      ws.PiecesOfRow(top + r, pieces);
      for (const TkpaRowPiece& p : pieces) {
        ASSERT_TRUE(p.BorderOnly);
        for (int32_t c = p.Left; c <= p.Right; ++c, ++cells) {
          ASSERT_TRUE(want.count({c, r})) << c << "," << r;
          ASSERT_EQ(p.Range->Style().Borders, want.at({c, r})) << c << "," << r << " at " << top;
          // The piece's range stands for its style: its first cell's entry is the cell's.
          const TkpaXLSStyleEntry* entry = ws.GetRange(c, top + r, c, top + r)->StyleEntry();
          ASSERT_EQ(entry->Style.Borders, want.at({c, r}));
          styles.emplace(entry, entry->Style.Borders);
        }
      }
    }
    EXPECT_EQ(cells, want.size());
    std::vector<TkpaXLSBorders> distinct;
    for (const auto& [entry, borders] : styles) distinct.push_back(borders);
    for (size_t i = 0; i < distinct.size(); ++i)
      for (size_t j = i + 1; j < distinct.size(); ++j) EXPECT_FALSE(distinct[i] == distinct[j]);
  }
}

// Random lines, then random ranges over them: each row's pieces and the writers' list are
// those that one range per drawn cell would give. A drawn cell is border-only until a range
// covers it, for good; a one-cell range on a cell no range covered before takes its place,
// ordered by the line that drew the cell first; each style of the border-only cells comes
// once, where its first such cell stood.
TEST(BorderRuns, PiecesAndWriterListMatchOneRangePerDrawnCell) {
  constexpr int32_t kSize = 14;
  const TkpaXLSBorder kinds[] = {kThin, kThick, {0xFF0000, 2, 1}};
  // Seeds after 40 draw a table: a frame's sides down the rows, then a line under each row
  // across the same columns, in another border here and there, so that most rows are cut
  // like the row before and some are not.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet& ws = *wb.AddWorksheet();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> pos(0, kSize - 1), kind(0, 2), size(0, 3);
    // Per cell (column, row): the key of the line that drew it first.
    std::map<std::pair<int32_t, int32_t>, uint64_t> drawn;
    int line = 0;
    auto vertical = [&](int32_t at, int32_t from, int32_t to, const TkpaXLSBorder& border) {
      ws.AddVerticalBorder(at, from, to, border);
      const uint64_t key = uint64_t{static_cast<uint32_t>(line++)} << 32;
      for (int32_t r = from; r <= to; ++r) drawn.try_emplace({at, r}, key + (r - from));
    };
    auto horizontal = [&](int32_t at, TkpaXLSBorderEdge edge, int32_t from, int32_t to,
                          const TkpaXLSBorder& border) {
      ws.AddHorizontalBorder(at, edge, from, to, border);
      const uint64_t key = uint64_t{static_cast<uint32_t>(line++)} << 32;
      for (int32_t c = from; c <= to; ++c) drawn.try_emplace({c, at}, key + (c - from));
    };
    if (seed > 40) {
      const int32_t left = pos(rng) % 4, right = kSize - 1 - pos(rng) % 4;
      const int32_t top = pos(rng) % 3, bottom = kSize - 1 - pos(rng) % 3;
      vertical(left, top, bottom, kThin);
      vertical(right, top, bottom, kThick);
      for (int32_t row = top; row <= bottom; ++row)
        horizontal(row, beBottom, left + 1, right - 1, kinds[kind(rng) == 0 ? 2 : 0]);
    } else {
      const int lines = 1 + static_cast<int>(seed % 12);
      for (int i = 0; i < lines; ++i) {
        const int32_t a = pos(rng), b = pos(rng), at = pos(rng);
        const int32_t from = std::min(a, b), to = std::max(a, b);
        if (i % 4 == 3)
          vertical(at, from, to, kinds[kind(rng)]);
        else
          horizontal(at, i % 2 ? beTop : beBottom, from, to, kinds[kind(rng)]);
      }
    }
    std::set<std::pair<int32_t, int32_t>> covered;  // by any range made so far
    struct TMade {
      TCellRect Rect;
      TkpaXLSRange* Range;
      std::optional<uint64_t> Key;  // of the drawn cell it took
    };
    std::vector<TMade> made;  // the ranges alive, in the order they were made
    for (int i = 0; i < 30; ++i) {
      const int32_t l = pos(rng), t = pos(rng);
      const TCellRect rect{l, t, std::min(kSize - 1, l + (i % 3 ? 0 : size(rng))),
                           std::min(kSize - 1, t + (i % 5 ? 0 : size(rng)))};
      const auto same = std::find_if(made.begin(), made.end(), [&](const TMade& m) {
        return m.Rect.Left == rect.Left && m.Rect.Top == rect.Top &&
               m.Rect.Right == rect.Right && m.Rect.Bottom == rect.Bottom;
      });
      TkpaXLSRange* range = ws.GetRange(rect.Left, rect.Top, rect.Right, rect.Bottom);
      if (same != made.end()) {
        ASSERT_EQ(same->Range, range);
        continue;
      }
      std::optional<uint64_t> key;
      if (l == rect.Right && t == rect.Bottom && drawn.count({l, t}) && !covered.count({l, t}))
        key = drawn.at({l, t});
      std::erase_if(made, [&](const TMade& m) { return RectsOverlap(m.Rect, rect); });
      made.push_back({rect, range, key});
      for (int32_t y = t; y <= rect.Bottom; ++y)
        for (int32_t x = l; x <= rect.Right; ++x) covered.insert({x, y});
    }

    // Pieces: the row's ranges and its border-only cells, disjoint, in column order.
    std::map<const TkpaXLSRange*, uint64_t> firstOfCarrier;  // its style's first cell's key
    for (int32_t row = 0; row < kSize; ++row) {
      std::vector<TkpaRowPiece> pieces;
      ws.PiecesOfRow(row, pieces);
      std::map<int32_t, const TkpaXLSRange*> cells;
      int32_t last = -1;
      for (const TkpaRowPiece& p : pieces) {
        ASSERT_GT(p.Left, last) << row;
        ASSERT_LE(p.Left, p.Right);
        last = p.Right;
        if (!p.BorderOnly) {
          ASSERT_EQ(p.Left, p.Range->Left);
          ASSERT_EQ(p.Right, p.Range->Right);
        }
        for (int32_t c = p.Left; c <= p.Right; ++c) {
          cells[c] = p.BorderOnly ? nullptr : p.Range;
          if (!p.BorderOnly) continue;
          const auto [it, added] = firstOfCarrier.try_emplace(p.Range, drawn.at({c, row}));
          it->second = std::min(it->second, drawn.at({c, row}));
        }
      }
      for (int32_t c = 0; c < kSize; ++c) {
        const TkpaXLSRange* want = nullptr;
        for (const TMade& m : made)
          if (CellInRect(c, row, m.Rect)) want = m.Range;
        const bool borderOnly = !want && drawn.count({c, row}) && !covered.count({c, row});
        ASSERT_EQ(cells.count(c) == 1, want || borderOnly) << c << "," << row;
        if (want) EXPECT_EQ(cells.at(c), want) << c << "," << row;
      }
    }

    // The writers' list: ranges that took drawn cells by key with the carriers among them,
    // then the other ranges in the order they were made.
    std::vector<std::pair<uint64_t, const TkpaXLSRange*>> front;
    for (const TMade& m : made)
      if (m.Key) front.emplace_back(*m.Key, m.Range);
    for (const auto& [carrier, key] : firstOfCarrier) front.emplace_back(key, carrier);
    std::sort(front.begin(), front.end());
    std::vector<const TkpaXLSRange*> want;
    for (const auto& [key, range] : front) want.push_back(range);
    for (const TMade& m : made)
      if (!m.Key) want.push_back(m.Range);
    EXPECT_EQ(WriterList(ws), want);
  }
}
