// The output name chooses the format whose limits a report is judged by: `check REPORT OUT`
// answers as `render REPORT OUT` does, and a .xlsx target takes what only the package holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_run.h"

namespace sheetout::testing {
namespace {

// One page of texts stacked down (two rows each: the text and the gap below it), or side by
// side (two columns each).
std::string Stacked(int texts, bool across) {
  std::string objects;
  for (int i = 0; i < texts; ++i) {
    const int a = i * 2000, b = a + 1000;
    const std::string rect = across ? std::to_string(a) + ", 0, " + std::to_string(b) + ", 5000"
                                    : "0, " + std::to_string(a) + ", 10000, " + std::to_string(b);
    objects += std::string(i ? ", " : "") + R"({"type": "text", "rect": [)" + rect +
               R"(], "text": "t)" + std::to_string(i) + "\"}";
  }
  return R"({"sheets": [{"name": "S", "pages": [[)" + objects + "]]}]}";
}

std::string LongText(size_t chars) {
  return R"({"sheets": [{"name": "S", "cells": [{"ref": "A1", "value": ")" + std::string(chars, 'x') +
         "\"}]}]}";
}

struct TargetCase {
  const char* name;
  std::string report;
  const char* out;         // the output name; "" for check without one
  int exitCode;            // of check and of render alike
  const char* expected;    // in the output of both
};

class TargetFormatTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetFormatTest, CheckAndRenderJudgeByTheFormatOfTheOutputName) {
  const TargetCase& c = GetParam();
  TempDir dir;
  const std::string report = dir.File("r.json");
  WriteFileBytes(report, c.report);
  const std::string out = dir.File(*c.out ? c.out : "out.xls");
  const ProcessResult check = *c.out ? RunCli({"check", report, out}) : RunCli({"check", report});
  EXPECT_EQ(check.exitCode, c.exitCode) << check.output;
  EXPECT_NE(check.output.find(c.expected), std::string::npos) << check.output;
  EXPECT_FALSE(std::filesystem::exists(out));
  const ProcessResult render = RunCli({"render", report, out});
  EXPECT_EQ(render.exitCode, c.exitCode) << render.output;
  EXPECT_EQ(std::filesystem::exists(out), c.exitCode == 0);
  if (c.exitCode != 0) EXPECT_EQ(render.output, check.output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFormatTest,
    ::testing::Values(
        TargetCase{"LongLayoutWithoutOutputName", Stacked(40000, false), "", 1,
                   "row 79998 is outside 0..65535"},
        TargetCase{"LongLayoutAsXls", Stacked(40000, false), "out.xls", 1,
                   "row 79998 is outside 0..65535"},
        TargetCase{"LongLayoutAsXlsx", Stacked(40000, false), "out.XLSX", 0, "1 sheet, 40000 objects"},
        TargetCase{"WideLayoutAsXls", Stacked(200, true), "out.xls", 1, "column 398 is outside 0..255"},
        TargetCase{"WideLayoutAsXlsx", Stacked(200, true), "out.xlsx", 0, "1 sheet, 200 objects"},
        TargetCase{"LongTextAsXls", LongText(40000), "out.xls", 0, "1 sheet, 1 objects"},
        TargetCase{"LongTextAsXlsx", LongText(40000), "out.xlsx", 1,
                   "the workbook does not fit the file format: Text of the cell at row 0, column 0 "
                   "of worksheet [S] has more than 32767 characters"}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// The package holds what the .xls cannot: the long layout, read back to its last row.
TEST(CliTargetFormat, LongLayoutRendersAsXlsxToItsLastRow) {
  TempDir dir;
  WriteFileBytes(dir.File("r.json"), Stacked(40000, false));
  const ProcessResult r = RunCli({"render", dir.File("r.json"), dir.File("long.xlsx")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const ProcessResult read = RunCommand(
      "/usr/bin/python3 -c 'import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
      "texts = [row[0] for row in ws.iter_rows(max_col=1, values_only=True) if row[0]]\n"
      "print(len(texts), texts[-1], ws.max_row)' " + ShellQuote(dir.File("long.xlsx")) + " 2>&1");
  EXPECT_EQ(read.output, "40000 t39999 79999\n");
}

}  // namespace
}  // namespace sheetout::testing
