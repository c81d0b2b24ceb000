// The whole workbook writer on a report-like workbook, written into a stream that only
// counts: globals, shared strings and worksheets, without the file below.
#include <benchmark/benchmark.h>

#include <string>

#include "counting_stream.h"
#include "model/kpaExcel.h"
#include "writer/kpaWriters.h"

namespace {

using namespace sheetout;

using bench::CountingStream;

// Per row eight cells: texts in a few styles, every seventh cell a text over two columns,
// a number per row, a bordered line under it; a tall merged block every 50 rows.
struct Report {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();

  // lines: instead of the line row's range, a line under every row's cells and one more,
  // drawn before the texts as a laid-out page draws it (the list settles in the first write;
  // the writes timed after it walk the settled list and the border-only cells).
  explicit Report(int32_t rows, bool lines = false) {
    if (lines)
      for (int32_t r = 0; r < rows; ++r)
        ws->AddHorizontalBorder(2 * r, beBottom, 0, 9, TkpaXLSBorder{0x000000, 1, 1});
    int32_t n = 0;
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < 9; ++n) {
        const int32_t width = n % 7 == 0 && c < 8 ? 2 : 1;
        TkpaXLSRange* range = ws->GetRange(c, 2 * r, c + width - 1, 2 * r);
        TkpaXLSStyle style = range->Style();
        if (c == 8) {
          range->SetValue(r * 0.25);
          style.NumberFormat = "#,##0.00";
        } else {
          range->SetValue("Item " + std::to_string(n) + (n % 5 == 0 ? " \xC3\xA4" : ""));
        }
        style.Font.Style = static_cast<uint8_t>(c % 3 == 0 ? fsBold : 0);
        style.Borders.Items(beBottom).LineStyle = static_cast<uint8_t>(r % 2 + 1);
        range->SetStyle(style);
        c += width;
      }
      if (!lines) ws->GetRange(0, 2 * r + 1, 8, 2 * r + 1);  // the line row
      if (r % 50 == 0) ws->GetRange(10, 2 * r, 11, 2 * r + 20)->SetValue("block");
    }
  }
};

void BM_WriteWorkbook(benchmark::State& state) {
  Report report(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  TkpaExcelWriter writer;
  for (auto _ : state) {
    CountingStream out;
    writer.WriteWorkbook(report.wb, out);
    benchmark::DoNotOptimize(out.GetPosition());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * report.ws->RangeCount());
}
BENCHMARK(BM_WriteWorkbook)
    ->ArgNames({"rows", "lines"})
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
