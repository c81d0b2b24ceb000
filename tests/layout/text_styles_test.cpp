// The exporter's text styles: each distinct formatting kept once, numbered in order of first
// arrival, whatever order the texts come in (the look-up guesses from the texts before).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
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

// The look-up remembers records by their bytes: a host that rewrites one buffer between
// texts, or sets bytes that only the low byte of a field counts from, still gets each
// formatting's first style.
TEST(TextStyles, RewrittenBuffersAndIgnoredBytesFindTheirStyle) {
  char font[32] = "Arial";
  char format[32] = "0.00";
  TXlsTextObject t = Text(0, 0, 10, 10, "x");
  t.fontName = font;
  t.numberFormat = format;
  TkpaXLSWorkbook wb;
  TXlsExporter e(wb.AddWorksheet(), 10, false);
  struct Case {
    const char* font;
    const char* format;
    int32_t horzAlign, wordWrap;
    uint8_t bold;
    uint32_t style;
  };
  const Case cases[] = {
      {"Arial", "0.00", 1, 0, 1, 0},
      {"Arial Narrow", "0.00", 1, 0, 1, 1},       // longer in the same buffer
      {"Arial", "0.00", 1, 0, 1, 0},              // back
      {"Arial", "0.00", 0x301, 0x200, 7, 0},      // other high bytes, other true
      {"Arial", "0.00", 0x301, 0x201, 7, 2},      // the wrap's low byte counts
      {"Arial", "0.00", 1, 1, 1, 2},
      {"Aria", "0.00", 1, 0, 1, 3},               // shorter
      {"Arial", "0.0", 1, 0, 1, 4},
      {"Arial", "#,##0.00;[Red]-#,##0.00", 1, 0, 1, 5},
      {"Arial", "#,##0.00;[Blu]-#,##0.00", 1, 0, 1, 6},  // differs in the middle only
      {"Arial", "0.00", 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    std::snprintf(font, sizeof font, "%s", c.font);
    std::snprintf(format, sizeof format, "%s", c.format);
    t.horzAlign = c.horzAlign;
    t.wordWrap = c.wordWrap;
    t.bold = c.bold;
    ASSERT_EQ(e.AddText(&t), XLS_OK);
    const TXlsStoredText& stored = e.Texts[e.Texts.size() - 1];
    EXPECT_EQ(stored.Style, c.style) << c.font << " " << c.format;
    EXPECT_EQ(*e.StyleOf(stored).FontName, c.font);
    EXPECT_EQ(*e.StyleOf(stored).NumberFormat, c.format);
  }
}

// More formattings than the look-up remembers, so that they meet in its slots: colours
// and long names that differ in a few bytes each, then all of them again.
TEST(TextStyles, FormattingsThatMeetInTheLookUpKeepTheirOwnStyle) {
  constexpr int kKinds = 6000;
  const std::string names[] = {"Font Family 10 Condensed", "Font Family 11 Condensed"};
  TkpaXLSWorkbook wb;
  TXlsExporter e(wb.AddWorksheet(), 10, false);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kKinds; ++i) {
      TXlsTextObject t = Text(0, 0, 10, 10, "x");
      t.fontName = names[i % 2].c_str();
      t.fontColor = static_cast<uint32_t>(i);
      ASSERT_EQ(e.AddText(&t), XLS_OK);
      ASSERT_EQ(e.Texts[e.Texts.size() - 1].Style, static_cast<uint32_t>(i)) << "pass " << pass;
    }
  }
}
