// Font, number-format and cell-format collection over a long report: 100k ranges that use
// 40 distinct styles, as a laid-out report repeats a handful of text styles.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/kpaExcel.h"
#include "platform/stream.h"
#include "writer/kpaFormats.h"
#include "writer/kpaPalette.h"

using namespace sheetout;

namespace {

constexpr int kRanges = 100000;
constexpr int kStyles = 40;
constexpr int kSheets = 2;

void ApplyStyle(TkpaXLSStyle& r, int style) {
  static const char* names[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
  r.Font.Name = names[style % 4];
  r.Font.Size = 8 + style % 5;
  r.Font.Style = static_cast<uint8_t>(style % 3 == 0 ? fsBold : 0);
  r.Font.Color = 0x00102030u * static_cast<uint32_t>(style % 7);
  r.NumberFormat = style % 4 == 0 ? "" : "0." + std::string(static_cast<size_t>(style % 5), '0');
  r.HorzAlign = static_cast<uint8_t>(style % 4);
  r.WrapText = static_cast<uint8_t>(style % 2);
  if (style % 3 == 1) {
    for (TkpaXLSBorderEdge e : {beLeft, beRight, beTop, beBottom}) {
      r.Borders.Items(e).LineStyle = 1;
      r.Borders.Items(e).Color = 0x00404040u + static_cast<uint32_t>(style);
    }
  }
  if (style % 5 == 2) {
    r.FillPattern = 17;
    r.FillColor = 0x00C0E0F0u - static_cast<uint32_t>(style);
  }
}

TkpaXLSWorkbook& Report() {
  static const std::unique_ptr<TkpaXLSWorkbook> wb = [] {
    auto book = std::make_unique<TkpaXLSWorkbook>();
    for (int s = 0; s < kSheets; ++s) {
      TkpaXLSWorksheet* ws = book->AddWorksheet();
      for (int i = 0; i < kRanges / kSheets; ++i) {
        const int style = (i * 7 + s) % kStyles;
        ApplyStyle(*ws->AddRange(0, i, style % 6 == 0 ? 1 : 0, i)->Restyle(), style);
      }
    }
    return book;
  }();
  return *wb;
}

void BM_CollectFormatTables(benchmark::State& state) {
  TkpaXLSWorkbook& wb = Report();
  for (auto _ : state) {
    TkpaPalette palette;
    TkpaStyleUses uses;
    std::vector<rkpaPictureColors> pictureColors;
    platform::TMemoryStream out;
    CollectStyleUses(wb, uses);
    TkpaFormatTables(palette, uses).Write(out, wb, pictureColors);
    benchmark::DoNotOptimize(out.Bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_CollectFormatTables)->Unit(benchmark::kMillisecond);

void BM_ColorIndex(benchmark::State& state) {
  std::vector<uint32_t> colors;
  for (int i = 0; i < 4096; ++i) colors.push_back(0x00010203u * static_cast<uint32_t>(i % 48));
  for (auto _ : state) {
    TkpaPalette palette;
    int32_t sum = 0;
    for (uint32_t c : colors) sum += palette.ColorIndex(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colors.size()));
}
BENCHMARK(BM_ColorIndex);

}  // namespace
