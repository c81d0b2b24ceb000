// The page layout on long reports: the boundary grid, the range index of the worksheet and
// a whole layout of tabular pages (texts in cells, row and column lines, filled headers).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "layout/sortedl.h"
#include "layout/xlexporter.h"
#include "model/kpaExcel.h"

namespace {

using namespace sheetout;

std::vector<int64_t> RandomValues(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int64_t> value(0, static_cast<int64_t>(n) * 4);
  std::vector<int64_t> out(n);
  for (auto& v : out) v = value(rng);
  return out;
}

// range(0): values entered; range(1): 1 = ascending (rows of stacked pages), 0 = random.
void BM_GridInsert(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<int64_t> values = RandomValues(n, 1);
  if (state.range(1)) std::sort(values.begin(), values.end());
  for (auto _ : state) {
    TLongintList list;
    for (int64_t v : values) list.Add(v);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_GridInsert)->Args({1000, 0})->Args({20000, 0})->Args({200000, 0})->Args({200000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_GridLookup(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const std::vector<int64_t> values = RandomValues(n, 2);
  TLongintList list;
  for (int64_t v : values) list.Add(v);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.IndexOf(values[i]));
    if (++i == n) i = 0;
  }
}
BENCHMARK(BM_GridLookup)->Arg(1000)->Arg(200000);

// Single-cell ranges row by row, as borders and fills create them.
void BM_RangeCreate(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    for (int32_t i = 0; i < n; ++i) ws->GetRange(i % 50, i / 50, i % 50, i / 50);
    benchmark::DoNotOptimize(ws->RangeCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RangeCreate)->Arg(100000)->Unit(benchmark::kMillisecond);

// Text ranges of 5 x 2 cells replacing the single-cell ranges under them.
void BM_RangeOverlapRemoval(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < 50; ++c) ws->GetRange(c, r, c, r);
    state.ResumeTiming();
    for (int32_t r = 0; r + 1 < rows; r += 2)
      for (int32_t c = 0; c < 50; c += 5) ws->GetRange(c, r, c + 4, r + 1);
    benchmark::DoNotOptimize(ws->RangeCount());
  }
  state.SetItemsProcessed(state.iterations() * rows * 5);
}
BENCHMARK(BM_RangeOverlapRemoval)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_RangeExactLookup(benchmark::State& state) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  for (int32_t i = 0; i < 100000; ++i) ws->GetRange(i % 50, i / 50, i % 50, i / 50);
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ws->FindRange(i % 50, i / 50, i % 50, i / 50));
    if (++i == 100000) i = 0;
  }
}
BENCHMARK(BM_RangeExactLookup);

// A tabular report: per page a filled header and 40 rows of 6 texts, each row with a line
// below it and column lines between the texts. range(0): objects in all.
void BM_LayoutReport(benchmark::State& state) {
  const int64_t objects = state.range(0);
  constexpr int kRows = 40, kCols = 6;
  constexpr int kPerPage = 1 + kRows * (kCols + 1 + kCols + 1);
  for (auto _ : state) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet* ws = wb.AddWorksheet();
    TXlsExporter e(ws, 100, false);
    for (int64_t added = 0; added < objects; added += kPerPage) {
      e.NewPage();
      TXlsRectangleObject header{10000, 10000, 190000, 20000, 1, 1, 0, 1, 0xDDDDDD, 0xFFFFFF};
      e.AddRectangle(&header);
      for (int r = 0; r < kRows; ++r) {
        const int32_t y = 20000 + r * 6000;
        for (int c = 0; c < kCols; ++c) {
          TXlsTextObject t{};
          t.x1 = 10000 + c * 30000, t.x2 = t.x1 + 30000, t.y1 = y, t.y2 = y + 6000;
          t.vertAlign = 2, t.rotation = -1, t.fontSize = 9, t.text = "value";
          e.AddText(&t);
          const TXlsLineObject column{t.x1, y, t.x1, y + 6000, 1, 1, 0};
          e.AddLine(&column);
        }
        const TXlsLineObject last{190000, y, 190000, y + 6000, 1, 1, 0};
        e.AddLine(&last);
        const TXlsLineObject below{10000, y + 6000, 190000, y + 6000, 1, 1, 0};
        e.AddLine(&below);
      }
    }
    benchmark::DoNotOptimize(e.FinalizeWorksheet());
    benchmark::DoNotOptimize(ws->RangeCount());
  }
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_LayoutReport)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace
