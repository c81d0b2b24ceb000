// The worksheet substream: row blocks with their cell records, DBCELL and INDEX, and the
// per-row range lists on their own.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "counting_stream.h"
#include "model/kpaExcel.h"
#include "writer/kpaRowRanges.h"
#include "writer/kpaWorksheetWriter.h"
#include "writer/kpaWriterTables.h"

namespace {

using namespace sheetout;

using bench::CountingStream;

// A report-like sheet: per row a few numbers, a text, a merged text over three columns and
// every eighth row a tall merged block.
struct Report {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();

  explicit Report(int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < 4; ++c) ws->GetRange(c, r, c, r)->SetValue(r * 0.5 + c);
      ws->GetRange(4, r, 4, r)->SetValue("text");
      ws->GetRange(5, r, 7, r)->SetValue("merged");
      if (r % 8 == 0) ws->GetRange(9, r, 11, r + 7)->SetValue("block");
      ws->GetRow(r)->Height = 300;
    }
    for (int32_t i = 0; i < ws->RangeCount(); ++i) ws->Range(i)->SetSSTIndex(i);
  }
};

void BM_WriteWorksheet(benchmark::State& state) {
  Report report(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    CountingStream out;
    TkpaWorksheetWriter(out, 0).WriteWorksheet(*report.ws, nullptr);
    benchmark::DoNotOptimize(out.GetPosition());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * report.ws->RangeCount());
}
BENCHMARK(BM_WriteWorksheet)->Arg(1000)->Arg(20000)->Arg(65000);

// Reading every row's list from the worksheet's row index, as the row blocks do.
void BM_RowRanges(benchmark::State& state) {
  Report report(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    TkpaWorksheetRowRanges rows(*report.ws);
    size_t total = 0;
    for (int32_t r = report.ws->FirstRow; r <= report.ws->LastRow; ++r)
      total += rows.PiecesOfRow(r).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RowRanges)->Arg(1000)->Arg(65000);

}  // namespace
