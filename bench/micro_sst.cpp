// The shared string table: assembling strings into SST and CONTINUE records, and the whole
// step over a workbook's text ranges (conversion to UTF-16 included).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "counting_stream.h"
#include "model/kpaExcel.h"
#include "writer/kpaSST.h"
#include "writer/kpaWriterTables.h"

namespace {

using namespace sheetout;

// Counts what would be written, keeps nothing.
using bench::CountingStream;

void BM_SSTBuilder(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  const std::u16string text(static_cast<size_t>(state.range(1)), u'x');
  for (auto _ : state) {
    CountingStream out;
    TkpaSSTBuilder sst(out);
    for (size_t i = 0; i < count; ++i) sst.Add(text);
    sst.Write();
    benchmark::DoNotOptimize(out.GetPosition());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * text.size() * 2));
}
BENCHMARK(BM_SSTBuilder)->Args({1000, 10})->Args({100000, 10})->Args({10000, 200})->Args({100, 20000});

void BM_WriteSharedStrings(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet& ws = *wb.AddWorksheet();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < 4; ++c)
      ws.GetRange(c, r, c, r)->SetValue(c == 3 ? "Stra\xC3\x9F" "e " + std::to_string(r)
                                               : "item " + std::to_string(r * 4 + c));
  for (auto _ : state) {
    CountingStream out;
    WriteSharedStrings(out, wb);
    benchmark::DoNotOptimize(out.GetPosition());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ws.RangeCount());
}
BENCHMARK(BM_WriteSharedStrings)->Arg(1000)->Arg(50000);

}  // namespace
