#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/kpaExcel.h"

using namespace sheetout;

namespace {

std::vector<TCellRect> Rects(const TkpaXLSWorksheet& ws) {
  std::vector<TCellRect> out;
  for (int32_t i = 0; i < ws.RangeCount(); ++i) {
    const TkpaXLSRange* r = ws.Range(i);
    out.push_back({r->Left, r->Top, r->Right, r->Bottom});
  }
  return out;
}

bool operator==(const TCellRect& a, const TCellRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// The range list as a plain list: linear scans, survivors in place, new range appended.
struct LinearRanges {
  std::vector<TCellRect> list;
  int Get(const TCellRect& r) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == r) return static_cast<int>(i);
    for (size_t i = 0; i < list.size();) {
      if (RectsOverlap(list[i], r)) list.erase(list.begin() + static_cast<long>(i));
      else ++i;
    }
    list.push_back(r);
    return static_cast<int>(list.size() - 1);
  }
};

}  // namespace

TEST(Ranges, OverlapRules) {
  struct Case { TCellRect a, b; bool overlap; };
  const Case cases[] = {
      {{0, 5, 10, 5}, {5, 0, 5, 10}, true},   // a cross: no corner inside the other
      {{0, 0, 1, 1}, {2, 0, 3, 1}, false},    // touching only
      {{2, 2, 4, 4}, {3, 3, 3, 3}, true},     // containment
      {{2, 2, 4, 4}, {4, 4, 6, 6}, true},     // shared corner cell
      {{2, 2, 4, 4}, {5, 5, 5, 5}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(RectsOverlap(c.b, c.a), c.overlap);
  }
}

TEST(Ranges, GetRangeReusesExactAndReplacesOverlapping) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TkpaXLSRange* a = ws->GetRange(3, 3, 3, 3);
  a->Restyle()->FillPattern = 1;
  ws->GetRange(5, 5, 5, 5);
  EXPECT_EQ(ws->GetRange(3, 3, 3, 3), a);
  EXPECT_EQ(ws->RangeCount(), 2);
  TkpaXLSRange* big = ws->GetRange(2, 2, 4, 4);
  EXPECT_EQ(ws->RangeCount(), 2);
  EXPECT_EQ(ws->Range(0)->Left, 5);  // the survivor keeps its place
  EXPECT_EQ(ws->Range(1), big);      // the new range comes last
  EXPECT_EQ(big->Style().FillPattern, 0);    // nothing of the removed range is merged in
  EXPECT_EQ(ws->FindRange(3, 3, 3, 3), nullptr);
  EXPECT_EQ(ws->FirstCol, 2);
  EXPECT_EQ(ws->LastRow, 5);
  EXPECT_THROW(ws->AddRange(3, 0, 2, 0), std::invalid_argument);
}

TEST(Ranges, NewRangeDefaultsAndValues) {
  TkpaXLSWorkbook wb;
  TkpaXLSRange* r = wb.AddWorksheet()->GetRange(0, 0, 0, 0);
  EXPECT_EQ(r->Style().VertAlign, 2);
  EXPECT_EQ(r->Style().HorzAlign, 0);
  EXPECT_EQ(r->Style().Font.Name, "Arial");
  EXPECT_EQ(r->Style().Font.Size, 10);
  EXPECT_EQ(r->Style().Font.Color, 0u);
  EXPECT_EQ(r->Style().Font.Charset, 1);
  EXPECT_EQ(r->GetCellKind(), ckText);  // no value

  r->SetValue(platform::TVariant("a\r\nb\rc\nd\r\n\r\n"));
  EXPECT_EQ(r->Value().Text, "a\nb\rc\nd\n\n");
  r->SetValue(platform::TVariant(2.5));
  EXPECT_EQ(r->GetCellKind(), ckNumber);
  r->SetValue(platform::TVariant(true));
  EXPECT_EQ(r->GetCellKind(), ckText);
  r->SetValue(platform::TVariant::Of(platform::VariantKind::Date, 45000));
  EXPECT_EQ(r->GetCellKind(), ckText);
  r->SetFormula("1+1");
  EXPECT_EQ(r->GetCellKind(), ckFormula);

  r->Restyle()->Font.SetName("");
  EXPECT_EQ(r->Style().Font.Name, "Arial");
  r->Restyle()->Font.SetName(std::string(40, 'F'));
  EXPECT_EQ(r->Style().Font.Name, std::string(31, 'F'));
}

// Texts live in the worksheet's text store: each keeps its characters while thousands of
// others, short and long, are added, and a value can change kind any number of times.
TEST(Ranges, TextsStayIntactInTheTextStore) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  auto textOf = [](int i) { return std::string(static_cast<size_t>(i % 301), char('a' + i % 26)); };
  for (int i = 0; i < 3000; ++i) {
    TkpaXLSRange* r = ws->GetRange(i % 100, i / 100, i % 100, i / 100);
    if (i % 7 == 0) r->SetValue(platform::TVariant(1.5 * i));  // a number first, then the text
    r->SetText(textOf(i));
  }
  for (int i = 0; i < 3000; ++i) {
    const TkpaXLSRange* r = ws->FindRange(i % 100, i / 100, i % 100, i / 100);
    ASSERT_TRUE(r->HasText());
    ASSERT_EQ(r->Text(), textOf(i)) << i;
  }
  TkpaXLSRange* r = ws->GetRange(0, 0, 0, 0);
  r->SetValue(platform::TVariant::Of(platform::VariantKind::Date, 45000));
  EXPECT_FALSE(r->HasText());
  EXPECT_EQ(r->Text(), "");
  EXPECT_EQ(r->Number(), 45000);
  EXPECT_EQ(r->Value().Kind, platform::VariantKind::Date);

  TkpaXLSRange detached(nullptr);
  detached.SetValue(platform::TVariant(2.0));
  EXPECT_EQ(detached.Number(), 2.0);
  EXPECT_THROW(detached.SetText("x"), std::logic_error);
}

// Ranges of equal formatting share one style entry of their worksheet; changing one range's
// formatting leaves the others alone.
TEST(Ranges, EqualStylesShareAnEntryPerWorksheet) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  TkpaXLSRange* a = ws->GetRange(0, 0, 0, 0);
  TkpaXLSRange* b = ws->GetRange(1, 0, 1, 0);
  EXPECT_EQ(a->StyleEntry(), ws->Styles.Default());
  a->Restyle()->Font.Size = 12;
  b->Restyle()->Font.Size = 12;
  EXPECT_EQ(a->StyleEntry(), b->StyleEntry());
  EXPECT_EQ(a->StyleEntry()->Id, 1);
  b->Restyle()->Borders.Items(beTop) = {0xFF, 1, 0};
  EXPECT_EQ(a->Style().Borders.Items(beTop).LineStyle, 0);
  EXPECT_EQ(b->StyleEntry()->Id, 2);
  b->Restyle()->Borders.Items(beTop) = {};
  EXPECT_EQ(b->StyleEntry(), a->StyleEntry());  // back to the first entry, none added
  EXPECT_EQ(ws->Styles.Count(), 3);
  ws->GetRange(0, 0, 0, 0)->Restyle()->NumberFormat = "0.00";
  EXPECT_EQ(ws->GetRange(5, 5, 5, 5)->StyleEntry(), ws->Styles.Default());  // new ranges: default

  // Another worksheet has a pool of its own; a range of no worksheet cannot change style.
  TkpaXLSWorksheet* other = wb.AddWorksheet();
  EXPECT_EQ(other->Styles.Count(), 1);
  TkpaXLSRange detached(nullptr);
  EXPECT_EQ(detached.Style().Font.Name, "Arial");
  EXPECT_THROW(detached.SetStyle(TkpaXLSStyle()), std::logic_error);
}

// The indexed range list gives exactly the list that linear scans give.
TEST(Ranges, IndexedListMatchesLinearReference) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    LinearRanges ref;
    const int span = 4 + round;
    // Rows around 0 and around 2^20, where the row index changes its kind of storage.
    const int rowBase = round % 3 == 0 ? -span : round % 3 == 1 ? (1 << 20) - span : 0;
    for (int i = 0; i < 400; ++i) {
      std::uniform_int_distribution<int> pos(0, span * 3), size(0, i % 7 == 0 ? span : 2);
      const int l = pos(rng), t = rowBase + pos(rng);
      const TCellRect r{l, t, l + size(rng), t + size(rng)};
      TkpaXLSRange* got = ws->GetRange(r.Left, r.Top, r.Right, r.Bottom);
      const int refIndex = ref.Get(r);
      if (i % 13 == 0) {  // interleave positional reads with updates
        ASSERT_EQ(ws->Range(refIndex), got);
      }
    }
    const auto rects = Rects(*ws);
    ASSERT_EQ(rects.size(), ref.list.size());
    for (size_t i = 0; i < rects.size(); ++i) ASSERT_TRUE(rects[i] == ref.list[i]) << i;
    // Each row's ranges: those of the list that cover it, by left column.
    for (int row = rowBase - 1; row <= rowBase + span * 4 + 1; ++row) {
      std::vector<std::pair<int32_t, TCellRect>> want;
      for (const TCellRect& r : ref.list)
        if (r.Top <= row && row <= r.Bottom) want.push_back({r.Left, r});
      std::sort(want.begin(), want.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      const auto got = ws->RangesOfRow(row);
      ASSERT_EQ(got.size(), want.size()) << row;
      for (size_t i = 0; i < want.size(); ++i) {
        const TkpaXLSRange& r = *got[i].second;
        ASSERT_EQ(got[i].first, r.Left);
        ASSERT_TRUE((TCellRect{r.Left, r.Top, r.Right, r.Bottom}) == want[i].second) << row;
      }
    }
  }
}

// Cells made row by row from left to right, as a laid-out sheet makes them, and then each
// way of breaking that order: every look-up still gives what the plain list gives.
TEST(Ranges, RowsMadeInOrderMatchTheReferenceAfterAnyBreak) {
  struct Case {
    const char* name;
    std::vector<TCellRect> breaks;
  };
  const Case cases[] = {
      {"left of the last cell, in the next slot", {{1, 3, 1, 3}}},
      {"a cell of a row above", {{9, 0, 9, 0}}},
      {"ranges over several rows", {{8, 1, 8, 2}, {10, 4, 10, 6}, {11, 4, 11, 4}}},
      {"a range over cells of the row", {{2, 1, 4, 1}}},
      {"the row's last cell replaced", {{6, 2, 7, 2}}},
      {"a repeated cell", {{4, 3, 4, 3}}},
      {"the newest cell again", {{6, 3, 6, 3}}},
      {"removed slots reused", {{0, 0, 6, 3}, {0, 5, 0, 5}, {2, 5, 2, 5}, {4, 5, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    LinearRanges ref;
    auto get = [&](const TCellRect& r) {
      TkpaXLSRange* got = ws->GetRange(r.Left, r.Top, r.Right, r.Bottom);
      ASSERT_EQ(ws->Range(ref.Get(r)), got);
    };
    for (int32_t row = 0; row < 4; ++row)
      for (int32_t col = 0; col < 8; col += 2) get({col, row, col, row});
    EXPECT_EQ((std::vector<int32_t>{ws->FirstCol, ws->FirstRow, ws->LastCol, ws->LastRow}),
              (std::vector<int32_t>{0, 0, 6, 3}));
    for (const TCellRect& r : c.breaks) get(r);
    for (int32_t row = 0; row < 7; ++row) get({20, row, 20, row});  // in order once more

    const auto rects = Rects(*ws);
    ASSERT_EQ(rects.size(), ref.list.size());
    for (size_t i = 0; i < rects.size(); ++i) ASSERT_TRUE(rects[i] == ref.list[i]) << i;
    // The sheet's bounds take in every range ever made, removed ones too.
    EXPECT_EQ((std::vector<int32_t>{ws->FirstCol, ws->FirstRow, ws->LastCol, ws->LastRow}),
              (std::vector<int32_t>{0, 0, 20, 6}));
    for (int32_t row = 0; row < 7; ++row) {
      std::vector<TCellRect> want;
      for (const TCellRect& r : ref.list)
        if (r.Top <= row && row <= r.Bottom) want.push_back(r);
      std::sort(want.begin(), want.end(),
                [](const TCellRect& a, const TCellRect& b) { return a.Left < b.Left; });
      const auto got = ws->RangesOfRow(row);
      ASSERT_EQ(got.size(), want.size()) << row;
      std::vector<TkpaRowPiece> pieces;
      ws->PiecesOfRow(row, pieces);
      ASSERT_EQ(pieces.size(), want.size()) << row;
      for (size_t i = 0; i < want.size(); ++i) {
        const TCellRect& w = want[i];
        EXPECT_EQ(got[i].first, w.Left) << row;
        EXPECT_EQ(got[i].second, ws->FindRange(w.Left, w.Top, w.Right, w.Bottom)) << row;
        EXPECT_EQ(pieces[i].Range, got[i].second) << row;
        EXPECT_EQ(pieces[i].Left, w.Left) << row;
      }
    }
  }
}

// Rows outside the dense part of the index (negative, or beyond any sheet) behave the same.
TEST(Ranges, RowsOutsideTheSheetAndOversizedRanges) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  for (int32_t top : {-10, 5, 3000000}) {
    TkpaXLSRange* a = ws->GetRange(0, top, 2, top + 1);
    EXPECT_EQ(ws->FindRange(0, top, 2, top + 1), a);
    ws->GetRange(2, top + 1, 3, top + 2);  // overlaps a at one cell
    EXPECT_EQ(ws->FindRange(0, top, 2, top + 1), nullptr);
  }
  EXPECT_EQ(ws->RangeCount(), 3);
  EXPECT_EQ(ws->FirstRow, -10);
  EXPECT_THROW(ws->AddRange(0, 0, 0, 1 << 21), std::invalid_argument);
}

// A row of thousands of ranges, made in scrambled column order, keeps them by column, and
// a wide range over most of them takes their place in every row it covers.
TEST(Ranges, WideRowsKeepTheirRangesInColumnOrder) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  constexpr int32_t kCols = 3000;
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t i = 0; i < kCols; ++i) ws->GetRange(i * 7919 % kCols, row, i * 7919 % kCols, row);
  for (int32_t row = 0; row < 3; ++row) {
    const auto got = ws->RangesOfRow(row);
    ASSERT_EQ(got.size(), size_t{kCols});
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].first, static_cast<int32_t>(i));
      ASSERT_EQ(got[i].second, ws->FindRange(got[i].first, row, got[i].first, row));
    }
  }
  TkpaXLSRange* wide = ws->GetRange(100, 1, 2899, 2);
  EXPECT_EQ(ws->RangeCount(), 3 * kCols - 2 * 2800 + 1);
  EXPECT_EQ(ws->RangesOfRow(0).size(), size_t{kCols});
  for (int32_t row : {1, 2}) {
    const auto got = ws->RangesOfRow(row);
    ASSERT_EQ(got.size(), size_t{kCols - 2800 + 1});
    EXPECT_EQ(got[99].first, 99);
    EXPECT_EQ(got[100].second, wide);
    EXPECT_EQ(got[101].first, 2900);
  }
  EXPECT_EQ(ws->FindRange(100, 1, 2899, 2), wide);
  EXPECT_EQ(ws->FindRange(100, 2, 100, 2), nullptr);
}

// A removed range stays out of the list, the survivors keep their places and their
// addresses, and the slots of removed ranges come back as fresh ranges.
TEST(Ranges, RemovedRangesLeaveTheListAndTheirSlotsComeBackFresh) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  std::vector<TkpaXLSRange*> first;
  for (int32_t c = 0; c < 200; ++c) {
    TkpaXLSRange* r = ws->GetRange(c, 0, c, 0);
    r->SetText("old" + std::to_string(c));
    r->SetFormula("1+1");
    r->Restyle()->Font.Size = 14;
    first.push_back(r);
  }
  // Every even column is replaced, twice over, so that removed slots are reused.
  for (int round = 0; round < 2; ++round)
    for (int32_t c = 0; c < 200; c += 2) ws->GetRange(c, 0, c, round + 1);
  ASSERT_EQ(ws->RangeCount(), 200);
  for (int32_t i = 0; i < 100; ++i) {
    const TkpaXLSRange* r = ws->Range(i);
    EXPECT_EQ(r, first[static_cast<size_t>(2 * i + 1)]) << i;
    EXPECT_EQ(r->Text(), "old" + std::to_string(2 * i + 1)) << i;
    const TkpaXLSRange* fresh = ws->Range(100 + i);
    EXPECT_EQ((std::vector<int32_t>{fresh->Left, fresh->Bottom}), (std::vector<int32_t>{2 * i, 2}));
    EXPECT_TRUE(fresh->Formula().empty()) << i;
    EXPECT_EQ(fresh->Style().Font.Size, 10) << i;
    EXPECT_EQ(fresh->GetCellKind(), ckText) << i;
    EXPECT_EQ(fresh->Text(), "") << i;
    EXPECT_EQ(fresh->Worksheet(), ws);
  }
}

// A range knows its worksheet from its style's entry, so an entry of another pool is refused.
TEST(Ranges, StyleEntriesStayInTheirWorksheet) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* a = wb.AddWorksheet();
  TkpaXLSWorksheet* b = wb.AddWorksheet();
  TkpaXLSRange* r = a->GetRange(0, 0, 0, 0);
  TkpaXLSRange* other = b->GetRange(0, 0, 0, 0);
  other->Restyle()->Font.Size = 20;
  EXPECT_THROW(r->SetStyle(other->StyleEntry()), std::logic_error);
  EXPECT_THROW(r->SetStyle(TkpaXLSStylePool::Detached()), std::logic_error);
  EXPECT_EQ(r->Worksheet(), a);
  EXPECT_EQ(r->Style().Font.Size, 10);
  r->SetStyle(a->Styles.Intern(other->Style()));
  EXPECT_EQ(r->Style().Font.Size, 20);
  EXPECT_EQ(r->Worksheet(), a);
  TkpaXLSRange detached(nullptr);
  EXPECT_EQ(detached.Worksheet(), nullptr);
  EXPECT_THROW(detached.SetStyle(a->Styles.Default()), std::logic_error);
}

// The writers' list puts the ranges that took border cells' places first, in the order the
// lines drew those cells, with each border style's carrier among them: the same list whether
// the lines came before the ranges or after them, the places were taken in that order or
// not, and once more ranges came after a save had walked the list.
TEST(Ranges, BorderCellsTakenOrderTheWritersList) {
  const TkpaXLSBorder thin{0x0000FF, 1, 1}, thick{0x00FF00, 5, 3};
  const std::vector<TCellRect> inOrder = {{1, 0, 1, 0}, {2, 2, 2, 2}, {5, 0, 5, 0}};
  const std::vector<TCellRect> outOfOrder = {{5, 0, 5, 0}, {2, 2, 2, 2}, {1, 0, 1, 0}};
  auto rects = [](const TkpaXLSWorksheet& ws) {
    std::vector<std::string> out;
    ws.ForEachWriterRange([&](const TkpaXLSRange& r) {
      out.push_back(std::to_string(r.Left) + "," + std::to_string(r.Top));
    });
    return out;
  };
  for (const bool linesFirst : {true, false}) {
    for (const auto* made : {&inOrder, &outOfOrder}) {
      SCOPED_TRACE(std::string(linesFirst ? "lines first, " : "ranges first, ") +
                   (made == &inOrder ? "in order" : "out of order"));
      TkpaXLSWorkbook wb;
      TkpaXLSWorksheet& ws = *wb.AddWorksheet();
      auto lines = [&] {
        ws.AddHorizontalBorder(0, beBottom, 0, 3, thin);
        ws.AddHorizontalBorder(2, beTop, 0, 3, thick);
      };
      if (linesFirst) lines();
      for (const TCellRect& r : *made) ws.GetRange(r.Left, r.Top, r.Right, r.Bottom);
      if (!linesFirst) lines();
      EXPECT_EQ(rects(ws), (std::vector<std::string>{"0,0", "1,0", "0,2", "2,2", "5,0"}));
      ws.GetRange(3, 0, 3, 0);
      ws.GetRange(6, 1, 6, 1);
      EXPECT_EQ(rects(ws),
                (std::vector<std::string>{"0,0", "1,0", "3,0", "0,2", "2,2", "5,0", "6,1"}));
    }
  }
}

// A border cell under a range that went is wiped for good: a one-cell range made there later
// starts from the default style and takes no border cell's place, also where the row's
// other cells were looked up before the wipe.
TEST(Ranges, CellsWipedByARemovedRangeTakeNoBorderCellsPlace) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.AddHorizontalBorder(0, beBottom, 0, 5, TkpaXLSBorder{0x0000FF, 1, 1});
  EXPECT_EQ(ws.GetRange(0, 0, 0, 0)->Style().Borders.Items(beBottom).LineStyle, 1);
  ws.GetRange(2, 0, 3, 0);
  ws.GetRange(3, 0, 3, 1);  // removes the range before: columns 2 and 3 are wiped
  EXPECT_EQ(ws.GetRange(2, 0, 2, 0)->Style().Borders.Items(beBottom).LineStyle, 0);
  std::vector<std::string> list;
  ws.ForEachWriterRange([&](const TkpaXLSRange& r) {
    list.push_back(std::to_string(r.Left) + "," + std::to_string(r.Top));
  });
  // The range that took a place, the border style's carrier, then the others as made.
  EXPECT_EQ(list, (std::vector<std::string>{"0,0", "1,0", "3,0", "2,0"}));
}

// A long row made left to right, whose ranges reach over several of the store's chunks, with
// a line under part of it: its pieces are its ranges and the line's free cells, in order.
TEST(Ranges, PiecesOfALongRowMadeInOrder) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  ws.AddHorizontalBorder(1, beBottom, 0, 60, TkpaXLSBorder{0x0000FF, 1, 1});
  ws.GetRange(0, 0, 0, 0);  // the row's run starts at a slot other than 0
  std::vector<TkpaXLSRange*> made;
  for (int32_t c = 0; c < 100; c += 2) made.push_back(ws.GetRange(c, 1, c, 1));
  std::vector<TkpaRowPiece> pieces;
  ws.PiecesOfRow(1, pieces);
  ASSERT_EQ(pieces.size(), 50u + 30u);  // a range on every even column, the odd ones of the line
  size_t range = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const int32_t col = static_cast<int32_t>(i < 61 ? i : 61 + 2 * (i - 61) + 1);
    SCOPED_TRACE(i);
    EXPECT_EQ(pieces[i].Left, col);
    EXPECT_EQ(pieces[i].Right, col);
    EXPECT_EQ(pieces[i].BorderOnly, col % 2 == 1);
    if (col % 2 == 0) EXPECT_EQ(pieces[i].Range, made[range++]);
  }
  EXPECT_EQ(range, made.size());
}
