// The indexed look-ups of the layout against plain linear scans, on random reports.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "layout/xllayout.h"
#include "layout/xllookup.h"
#include "layout_support.h"
#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "support/blank_records.h"
#include "writer/kpaWriters.h"

using namespace sheetout;
using namespace sheetout::layout_testing;
using sheetout::testing::BlanksOneByOne;

namespace {

// The fill scan as written: the last rectangle that contains all four corners.
int32_t LinearFindFill(const std::vector<TXlsStoredFill>& fills, int64_t l, int64_t t,
                       int64_t r, int64_t b) {
  auto inside = [](const TXlsRect64& f, int64_t x, int64_t y) {
    return f.x1 <= x && x <= f.x2 && f.y1 <= y && y <= f.y2;
  };
  for (size_t i = fills.size(); i-- > 0;) {
    const TXlsRect64& f = fills[i].Pos;
    if (inside(f, l, t) && inside(f, r, t) && inside(f, r, b) && inside(f, l, b))
      return static_cast<int32_t>(i);
  }
  return -1;
}

// The edge-line scan as written: every line in order, a later match replacing an earlier.
TXlsEdgeLines LinearFindEdgeLines(const TChunkedList<TXlsStoredLine>& lines, const TXlsGrid& g,
                                  int64_t pageOffset, int64_t l, int64_t t, int64_t r,
                                  int64_t b) {
  TXlsEdgeLines found;
  const int64_t qt = g.Quantize(t), qb = g.Quantize(b), ql = g.Quantize(l), qr = g.Quantize(r);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TXlsRect64& p = lines[i].Pos;
    const int32_t id = static_cast<int32_t>(i);
    if (p.y1 == p.y2) {
      const int64_t q = g.Quantize(p.y1);
      const bool spans = p.x1 <= l && r <= p.x2;
      if (q == qt) {
        if (spans && qt * g.Resolution != pageOffset) found.Top = id;
      } else if (q == qb && spans) {
        found.Bottom = id;
      }
    } else {
      const int64_t q = g.Quantize(p.x1);
      const bool spans = p.y1 <= t && b <= p.y2;
      if (q == ql) {
        if (spans) found.Left = id;
      } else if (q == qr && spans) {
        found.Right = id;
      }
    }
  }
  return found;
}

// The range list as a plain list: exact look-up by scan, overlapping ranges removed in
// place, the new range appended. It keeps no border runs, so every cell under a line gets a
// one-cell range.
class LinearRanges final : public TXlsRangeSource {
 public:
  explicit LinearRanges(TkpaXLSWorksheet* sheet) : sheet_(sheet) {}
  TkpaXLSRange* GetRange(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    const TCellRect want{left, top, right, bottom};
    for (auto& r : list)
      if (r->Left == left && r->Top == top && r->Right == right && r->Bottom == bottom)
        return r.get();
    for (size_t i = 0; i < list.size();) {
      const TCellRect have{list[i]->Left, list[i]->Top, list[i]->Right, list[i]->Bottom};
      if (RectsOverlap(have, want)) list.erase(list.begin() + static_cast<long>(i));
      else ++i;
    }
    auto range = std::make_unique<TkpaXLSRange>(sheet_);
    range->Left = left, range->Top = top, range->Right = right, range->Bottom = bottom;
    // The used area grows with every range made, also with those removed later.
    auto widen = [](int32_t& first, int32_t& last, int32_t v) {
      if (first == -1 || first > v) first = v;
      if (last == -1 || last < v) last = v;
    };
    for (int32_t c : {left, right}) widen(sheet_->FirstCol, sheet_->LastCol, c);
    for (int32_t r : {top, bottom}) widen(sheet_->FirstRow, sheet_->LastRow, r);
    list.push_back(std::move(range));
    return list.back().get();
  }
  std::vector<std::unique_ptr<TkpaXLSRange>> list;

 private:
  TkpaXLSWorksheet* sheet_;
};

// The written bytes, or the reason the file format refused the workbook.
std::vector<uint8_t> WorkbookBytes(TkpaXLSWorkbook& workbook) {
  platform::TMemoryStream stream;
  try {
    TkpaExcelWriter().WriteWorkbook(workbook, stream);
  } catch (const std::exception& e) {
    const std::string why = std::string("refused: ") + e.what();
    return std::vector<uint8_t>(why.begin(), why.end());
  }
  return stream.Bytes();
}

// Random reports on a small page, so that objects share boundaries and overlap a lot.
class RandomReport {
 public:
  // spread: the number of places objects start and end at; few places pile many lines
  // onto the same boundary.
  explicit RandomReport(uint32_t seed, int32_t spread = 40) : rng_(seed), spread_(spread) {}

  int32_t Coord() { return Pick(0, spread_) * 250 + Pick(-1, 1) * Pick(0, 60); }
  int32_t Pick(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
  }

  // Feeds one random object to every exporter alike.
  void AddObject(std::vector<TXlsExporter*>& exporters) {
    const int kind = Pick(0, 9);
    if (kind < 4) {
      const int32_t a = Coord(), b = Coord(), c = Coord();
      TXlsLineObject l = Pick(0, 1) ? Line(a, c, b, c, Pick(0, 3), Pick(0, 3), Pick(0, 9))
                                    : Line(c, a, c, b, Pick(0, 3), Pick(0, 3), Pick(0, 9));
      for (auto* e : exporters) e->AddLine(&l);
    } else if (kind < 6) {
      TXlsRectangleObject r = Rect(Coord(), Coord(), Coord(), Coord(), Pick(0, 2), Pick(0, 3),
                                   static_cast<uint32_t>(Pick(0, 99)));
      for (auto* e : exporters) e->AddRectangle(&r);
    } else if (kind < 9) {
      const std::string value = texts_[static_cast<size_t>(Pick(0, 5))];
      TXlsTextObject t = Text(Coord(), Coord(), Coord(), Coord(), value.c_str());
      t.column = Pick(0, 12), t.row = Pick(0, 12);
      for (int i = 0; i < 4; ++i) {
        t.borderStyle[i] = Pick(0, 2) == 0 ? Pick(1, 5) : 0;
        t.borderColor[i] = static_cast<uint32_t>(Pick(0, 9));
        t.borderWeight[i] = Pick(0, 3);
      }
      t.fillPattern = Pick(0, 3) == 0 ? Pick(1, 4) : 0;
      t.rotation = Pick(-20, 400);
      t.horzAlign = Pick(0, 6);
      t.fontName = Pick(0, 1) ? "Courier" : nullptr;
      t.bold = static_cast<uint8_t>(Pick(0, 1));
      t.numberFormat = Pick(0, 1) ? "0.000" : nullptr;
      t.wordWrap = Pick(0, 1);
      for (auto* e : exporters) e->AddText(&t);
    } else {
      TXlsImageObject i = Image(Coord(), Coord(), Coord(), Coord(), "/nonexistent/p.bmp");
      i.column = Pick(0, 12), i.row = Pick(0, 12);
      for (auto* e : exporters) e->AddImage(&i);
    }
  }

 private:
  std::mt19937 rng_;
  int32_t spread_;
  const std::vector<std::string> texts_ = {"", "a", "1,5", "1.234", "x y", "-3e2"};
};

}  // namespace

TEST(LayoutLookup, IndexedSearchesMatchLinearScans) {
  for (uint32_t seed = 1; seed <= 45; ++seed) {
    RandomReport report(seed, seed % 3 == 0 ? 3 : 40);
    TkpaXLSWorkbook wb;
    TXlsExporter e(wb.AddWorksheet(), report.Pick(1, 300), false);
    std::vector<TXlsExporter*> exporters{&e};
    const int objects = report.Pick(0, 400);
    for (int i = 0; i < objects; ++i) {
      if (report.Pick(0, 60) == 0) e.NewPage();
      report.AddObject(exporters);
    }
    const TXlsObjectLookup lookup(e.Lines, e.Fills, e.Grid, e.PageOffset);
    for (int q = 0; q < 300; ++q) {
      // Texts as stored and random rectangles, some reversed.
      int64_t l, t, r, b;
      if (!e.Texts.empty() && report.Pick(0, 1)) {
        const TXlsRect64& p = e.Texts[static_cast<size_t>(report.Pick(0, static_cast<int32_t>(e.Texts.size()) - 1))].Pos;
        l = p.x1, t = p.y1, r = p.x2, b = p.y2;
      } else {
        l = report.Coord(), r = report.Coord(), t = report.Coord() + e.PageOffset,
        b = report.Coord() + e.PageOffset;
      }
      ASSERT_EQ(lookup.FindFill(l, t, r, b), LinearFindFill(e.Fills, l, t, r, b))
          << "seed " << seed;
      ASSERT_EQ(lookup.FindEdgeLines(l, t, r, b),
                LinearFindEdgeLines(e.Lines, e.Grid, e.PageOffset, l, t, r, b))
          << "seed " << seed;
    }
    // In order of arrival, as the layout asks, on quantised corners: each edge's search
    // starts where its last one ended.
    const TXlsObjectLookup inOrder(e.Lines, e.Fills, e.Grid, e.PageOffset);
    for (size_t i = 0; i < e.Texts.size(); ++i) {
      const TXlsRect64& p = e.Texts[i].Pos;
      const TXlsRect64 onGrid{e.Grid.Quantize(p.x1), e.Grid.Quantize(p.y1),
                              e.Grid.Quantize(p.x2), e.Grid.Quantize(p.y2)};
      ASSERT_EQ(inOrder.FindEdgeLines(p, onGrid),
                LinearFindEdgeLines(e.Lines, e.Grid, e.PageOffset, p.x1, p.y1, p.x2, p.y2))
          << "seed " << seed << ", text " << i;
    }
  }
}

// The worksheet keeps lines as runs of cells; the linear list gives every cell under a line a
// one-cell range, as the file's bytes were defined. Copied in list order into a sheet of its
// own, the list must write the bytes that the runs write, but for the grouping of blank cells
// into records: the same cells, formats in the same order, strings in the same order.
TEST(LayoutLookup, IndexedRangesAndBorderRunsWriteTheBytesOfALinearRangeList) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    RandomReport report(seed, seed % 5 == 0 ? 6 : 40);
    const bool cellMode = seed % 4 == 0;
    const int32_t resolution = report.Pick(1, 400);
    TkpaXLSWorkbook indexedBook, linearBook;
    TkpaXLSWorksheet* indexedSheet = indexedBook.AddWorksheet();
    TkpaXLSWorksheet* linearSheet = linearBook.AddWorksheet();
    TXlsExporter indexed(indexedSheet, resolution, cellMode);
    TXlsExporter linear(linearSheet, resolution, cellMode);
    std::vector<TXlsExporter*> both{&indexed, &linear};
    const int objects = report.Pick(1, 300);
    for (int i = 0; i < objects; ++i) {
      if (report.Pick(0, 50) == 0)
        for (auto* e : both) e->NewPage();
      report.AddObject(both);
    }
    const int32_t status = indexed.FinalizeWorksheet();
    LinearRanges ranges(linearSheet);
    EXPECT_EQ(LayOutWorksheet(linear, ranges), status);
    ASSERT_EQ(linearSheet->RangeCount(), 0);
    for (const auto& r : ranges.list) {  // disjoint: each lands at the end of the list
      TkpaXLSRange* copy = linearSheet->GetRange(r->Left, r->Top, r->Right, r->Bottom);
      copy->SetStyle(r->StyleEntry());
      copy->SetValue(r->Value());
      copy->SetFormula(r->Formula());
    }
    ASSERT_EQ(static_cast<size_t>(linearSheet->RangeCount()), ranges.list.size());
    EXPECT_EQ(indexedSheet->Images.Count(), linearSheet->Images.Count());
    // Runs write adjacent border cells as one record where the list writes a record per cell.
    const std::vector<uint8_t> want = BlanksOneByOne(WorkbookBytes(linearBook));
    ASSERT_EQ(BlanksOneByOne(WorkbookBytes(indexedBook)), want) << "seed " << seed;
  }
}
