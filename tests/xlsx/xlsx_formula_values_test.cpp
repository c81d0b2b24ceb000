// Formula results in the package: none is cached, so that the readers that calculate find
// the values the .xls twin gives. (LibreOffice and gnumeric show a cached value as it
// stands; the .xls file's cached 0 is no result.)
#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "support/readers.h"

namespace sheetout::testing {
namespace {

TEST(XlsxFormulaValues, NoResultIsCachedAndGnumericCalculatesWhatTheXlsTwinGives) {
  TempDir dir;
  const std::string xls = dir.File("formulas.xls"), xlsx = dir.File("formulas.xlsx");
  for (const std::string& out : {xls, xlsx}) {
    const ProcessResult r = RunCli({"render", ExamplePath("formulas.json"), out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  // openpyxl's cached values: none for every formula cell.
  const ProcessResult cached = RunCommand(
      "/usr/bin/python3 -c 'import sys, openpyxl\n"
      "books = [openpyxl.load_workbook(sys.argv[1], data_only=d) for d in (False, True)]\n"
      "cells = [(f.value, v.value) for fs, vs in zip(*(b.worksheets for b in books))\n"
      "         for fr, vr in zip(fs.iter_rows(), vs.iter_rows()) for f, v in zip(fr, vr)\n"
      "         if f.data_type == \"f\"]\n"
      "print(len(cells), [c for c in cells if c[1] is not None])' " + ShellQuote(xlsx) + " 2>&1");
  EXPECT_EQ(cached.output, "14 []\n");
  // gnumeric's CSV of every sheet, numbers compared as numbers (it prints the .xls twin's
  // with more digits).
  const ProcessResult gnumeric = RunCommand(
      "cd " + ShellQuote(dir.path()) +
      " && ssconvert -S formulas.xls 'xls.%n.csv' >/dev/null 2>&1"
      " && ssconvert -S formulas.xlsx 'xlsx.%n.csv' >/dev/null 2>&1"
      " && /usr/bin/python3 -c 'import csv\n"
      "def cells(name):\n"
      "  out = []\n"
      "  for row in csv.reader(open(name)):\n"
      "    for v in row:\n"
      "      try: out.append(round(float(v), 9))\n"
      "      except ValueError: out.append(v)\n"
      "  return out\n"
      "for n in (0, 1):\n"
      "  a, b = cells(\"xls.%d.csv\" % n), cells(\"xlsx.%d.csv\" % n)\n"
      "  assert a == b, (a, b)\n"
      "print(cells(\"xlsx.0.csv\")[-1], cells(\"xlsx.1.csv\")[-1])' 2>&1");
  EXPECT_EQ(gnumeric.output, "609.38 yes\n");
}

}  // namespace
}  // namespace sheetout::testing
