// The exporter's text styles: each distinct formatting kept once, numbered in order of first
// arrival, whatever order the texts come in (the look-up guesses from the texts before).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "layout/xlexporter.h"
#include "layout_support.h"
#include "model/kpaExcel.h"

using namespace sheetout;
using namespace sheetout::layout_testing;

// Texts drawn from a few formattings that differ in one field each (a null or empty string
// among them), in runs that repeat, cycle and jump, against a plain list of first arrivals.
TEST(TextStyles, EqualFormattingsShareTheFirstStyleInAnyOrder) {
  static const char* names[] = {nullptr, "", "Arial", "arial"};
  static const char* formats[] = {nullptr, "", "0.00"};
  std::vector<TXlsTextObject> kinds;
  for (int i = 0; i < 24; ++i) {
    TXlsTextObject t = Text(0, 0, 10, 10, "x");
    t.fontName = names[i % 4];
    t.numberFormat = formats[(i / 4) % 3];
    t.bold = i / 12;
    kinds.push_back(t);
  }
  TXlsTextObject rotated = kinds[0];
  rotated.rotation = 90;
  kinds.push_back(rotated);
  TXlsTextObject lowByte = kinds[0];
  lowByte.horzAlign = 0x100;  // only the low byte counts: the same as kinds[0]

  std::mt19937 rng(7);
  TkpaXLSWorkbook wb;
  TXlsExporter e(wb.AddWorksheet(), 10, false);
  std::vector<size_t> firstOf;  // the reference: kinds in order of first arrival
  std::vector<uint32_t> expected;
  auto add = [&](size_t kind) {
    const TXlsTextObject& t = kind == kinds.size() ? lowByte : kinds[kind];
    if (kind == kinds.size()) kind = 0;
    ASSERT_EQ(e.AddText(&t), XLS_OK);
    auto it = std::find(firstOf.begin(), firstOf.end(), kind);
    if (it == firstOf.end()) it = firstOf.insert(firstOf.end(), kind);
    expected.push_back(static_cast<uint32_t>(it - firstOf.begin()));
  };
  for (int run = 0; run < 300; ++run) {
    const size_t a = rng() % (kinds.size() + 1), width = 1 + rng() % 8;
    switch (rng() % 3) {
      case 0: for (int i = 0; i < 5; ++i) add(a); break;                            // repeats
      case 1: for (size_t i = 0; i < 3 * width; ++i) add((a + i % width) % kinds.size()); break;  // a cycle
      default: add(rng() % (kinds.size() + 1)); break;                                // a jump
    }
  }
  ASSERT_EQ(e.Texts.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(e.Texts[i].Style, expected[i]) << "text " << i;
  EXPECT_EQ(e.TextStyles.Count(), static_cast<int32_t>(firstOf.size()));
}
