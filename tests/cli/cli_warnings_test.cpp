// What the command line warns about: texts that the layout will drop, keys that the sheet's
// mode does not read. --strict makes the warnings errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "progress.h"

namespace sheetout::testing {
namespace {

struct WarningCase {
  const char* name;
  // Pasted between the brackets of "sheets", so a case may also give two objects with a comma
  // between them, as KeysTheModeIgnores does.
  std::string sheet;                  // a sheet object
  // An empty list means that no output at all is allowed. The first entry must contain "warning:
  // ", because the test cuts that word out to get the error text of --strict.
  std::vector<std::string> expected;  // substrings of the warnings
  std::vector<std::string> absent;
};

class WarningTest : public ::testing::TestWithParam<WarningCase> {};

// Render writes the file and warns; check warns alike; --strict refuses the report.
TEST_P(WarningTest, WarnsAndStrictRefuses) {
  const WarningCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir.File("w.json"), R"({"sheets": [)" + c.sheet + "]}");
  const ProcessResult r = RunCli({"render", dir.File("w.json"), dir.File("w.xls")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.File("w.xls")));
  for (const std::string& e : c.expected)
    EXPECT_NE(r.output.find(e), std::string::npos) << "expected \"" << e << "\" in: " << r.output;
  for (const std::string& a : c.absent)
    EXPECT_EQ(r.output.find(a), std::string::npos) << "unexpected \"" << a << "\" in: " << r.output;
  // A case without expected warnings demands silence and has to leave here, as the checks below
  // read expected[0].
  if (c.expected.empty()) {
    EXPECT_EQ(r.output, "") << r.output;
    return;
  }
  EXPECT_NE(RunCli({"check", dir.File("w.json")}).output.find(c.expected[0]), std::string::npos);
  // Needs an output name of its own: w.xls exists from the first run, so only a missing s.xls can
  // show that --strict wrote nothing.
  const ProcessResult strict = RunCli({"render", "--strict", dir.File("w.json"), dir.File("s.xls")});
  EXPECT_EQ(strict.exitCode, 1) << strict.output;
  EXPECT_EQ(strict.output.find("warning: "), std::string::npos) << strict.output;
  const std::string& first = c.expected[0];
  const size_t warning = first.find("warning: ");
  // The error is the warning without its label: "[0]: warning: this text" becomes "[0]: this
  // text". The 9 is the length of "warning: " with its blank.
  EXPECT_NE(strict.output.find(first.substr(0, warning) + first.substr(warning + 9)),
            std::string::npos) << strict.output;
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.xls")));
}

// A layout-mode text whose box is given by its corners. The string is the same for each one, since
// warnings name a text by its path.
std::string Text(int x1, int y1, int x2, int y2) {
  return R"({"type": "text", "text": "t", "rect": [)" + std::to_string(x1) + ", " +
         std::to_string(y1) + ", " + std::to_string(x2) + ", " + std::to_string(y2) + "]}";
}

// The first two texts share x 10000 to 20000 and y 4000 to 5000, so the earlier one goes; texts
// that share just an edge both stay. With resolution 1000 an overlap of 20000 - 19700 = 300
// vanishes. A picture drops a text inside it even if the text comes later, but not one with
// exactly its box. In cell mode pages are not stacked, so the same cell on a later page replaces
// the earlier text. The \n after "hAlign" proves that "wrap" is not listed as ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarningTest,
    ::testing::Values(
        WarningCase{"OverlappingTextIsDropped",
                    R"({"pages": [[)" + Text(0, 0, 20000, 5000) + ", " + Text(10000, 4000, 30000, 9000) + "]]}",
                    {"sheets[0].pages[0][0]: warning: this text will be dropped: the later text "
                     "sheets[0].pages[0][1] takes its cells"}},
        WarningCase{"TouchingTextsAreKept",
                    R"({"pages": [[)" + Text(0, 0, 20000, 5000) + ", " + Text(20000, 0, 30000, 5000) + ", " +
                        Text(0, 5000, 20000, 9000) + "]]}",
                    {}},
        // Edges closer than half the resolution fall on one boundary.
        WarningCase{"OverlapBelowTheResolutionIsKept",
                    R"({"resolution": 1000, "pages": [[)" + Text(0, 0, 20000, 5000) + ", " +
                        Text(19700, 0, 30000, 5000) + "]]}",
                    {}},
        WarningCase{"OverlapOnlyCountsOnItsPage",
                    R"({"pages": [[)" + Text(0, 0, 20000, 5000) + "], [" + Text(0, 0, 20000, 5000) + "]]}",
                    {}},
        WarningCase{"PictureCoversAText",
                    R"({"pages": [[{"type": "image", "rect": [0, 0, 10000, 10000], "path": ")" +
                        ExamplePath("logo.bmp") + R"("}, )" +
                        Text(2000, 2000, 4000, 4000) + "]]}",
                    {"sheets[0].pages[0][1]: warning: this text will be dropped: the picture "
                     "sheets[0].pages[0][0] covers its cells"}},
        WarningCase{"PictureOfExactlyTheTextsCellsKeepsIt",
                    R"({"pages": [[{"type": "image", "rect": [0, 0, 10000, 10000], "path": ")" +
                        ExamplePath("logo.bmp") + R"("}, )" + Text(0, 0, 10000, 10000) + "]]}",
                    {}},
        WarningCase{"CellModeLaterPageReplacesTheCell",
                    R"({"mode": "cell", "pages": [[{"type": "text", "cell": [1, 2], "text": "a"}],
                                                  [{"type": "text", "cell": [1, 2], "text": "b"},
                                                   {"type": "text", "cell": [2, 2], "text": "c"}]]})",
                    {"sheets[0].pages[0][0]: warning: this text will be dropped: the later text "
                     "sheets[0].pages[1][0]"},
                    {"pages[1][1]"}},
        WarningCase{"KeysTheModeIgnores",
                    R"({"mode": "cell", "pages": [[{"type": "text", "cell": [0, 0], "rect": [0, 0, 5, 5],
                                                    "font": {"bold": true}, "hAlign": "left", "wrap": true},
                                                   {"type": "line", "from": [0, 0], "to": [5, 0]}]]},
                       {"pages": [[{"type": "text", "rect": [0, 0, 5, 5], "cell": [3, 3], "numberFormat": "0"}]]})",
                    {"sheets[0].pages[0][0]: warning: cell mode ignores \"rect\", \"font\", \"hAlign\"\n",
                     "sheets[0].pages[0][1]: warning: cell mode ignores lines and rectangles",
                     "sheets[1].pages[0][0]: warning: layout mode ignores \"cell\", \"numberFormat\""}}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// The texts warned about are exactly those that xlrd does not find in the file.
TEST(CliRender, WarnedTextsAreTheOnesMissingFromTheFile) {
  TempDir dir;
  // B overlaps A, and D has the same box as C, so A and C go. E has exactly the picture's box,
  // which alone would keep it, but F lies inside that box; both are dropped. G is a box without
  // size on the corner of H and loses to it. The picture takes index 4, so E is 5 and H is 8.
  WriteFileBytes(dir.File("o.json"), R"({"sheets": [{"pages": [[
      {"type": "text", "text": "A", "rect": [0, 0, 20000, 5000]},
      {"type": "text", "text": "B", "rect": [10000, 4000, 30000, 9000]},
      {"type": "text", "text": "C", "rect": [40000, 0, 50000, 5000]},
      {"type": "text", "text": "D", "rect": [40000, 0, 50000, 5000]},
      {"type": "image", "rect": [60000, 0, 70000, 10000], "path": ")" + ExamplePath("logo.bmp") + R"("},
      {"type": "text", "text": "E", "rect": [60000, 0, 70000, 10000]},
      {"type": "text", "text": "F", "rect": [62000, 2000, 64000, 4000]},
      {"type": "text", "text": "G", "rect": [80000, 0, 80000, 0]},
      {"type": "text", "text": "H", "rect": [80000, 0, 90000, 5000]}]]}]})");
  const ProcessResult r = RunCli({"render", dir.File("o.json"), dir.File("o.xls")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int i : {0, 2, 5, 6, 7}) {
    const std::string path = "sheets[0].pages[0][" + std::to_string(i) + "]: warning: this text will be dropped";
    EXPECT_NE(r.output.find(path), std::string::npos) << path << " in: " << r.output;
  }
  // The search includes "]: warning" because the path of a kept text may well appear in the
  // output: the warning about A names B as the later text.
  for (int i : {1, 3, 4, 8})
    EXPECT_EQ(r.output.find("pages[0][" + std::to_string(i) + "]: warning"), std::string::npos) << r.output;
  const ProcessResult texts = RunOracle("cli_texts.py", {dir.File("o.xls")});
  // An exact match: a dropped text that still reached the file would fail here, and so would a
  // kept one that is missing.
  EXPECT_EQ(texts.output, "B\nD\nH\n");
}

// What cell mode ignores has no effect on the file: no page break from the rows of boxes.
TEST(CliRender, CellModeIgnoresBoxesAndLinesAltogether) {
  TempDir dir;
  // In layout mode the second page, the line at 9000 and the filled box would all shape the rows.
  // Here "cell" alone counts, as column and row from 0, so [0, 2] is A3.
  WriteFileBytes(dir.File("c.json"), R"({"sheets": [{"mode": "cell", "pages": [
      [{"type": "text", "cell": [0, 0], "rect": [0, 0, 5000, 5000], "text": "a"},
       {"type": "line", "from": [0, 9000], "to": [5000, 9000]},
       {"type": "rect", "rect": [0, 0, 9000, 12000], "fill": {}}],
      [{"type": "text", "cell": [0, 2], "text": "c"}]]}]})");
  const ProcessResult r = RunCli({"render", dir.File("c.json"), dir.File("c.xls")});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Calls the oracle directly, as ExpectWorkbook is local to cli_render_test.cpp.
  WriteFileBytes(dir.File("expected.json"), R"({"pageBreakCount": [{"sheet": 0, "count": 0}],
      "cells": [{"ref": "A1", "value": "a"}, {"ref": "A3", "value": "c"}]})");
  const ProcessResult oracle = RunOracle("cli_xlrd.py", {dir.File("c.xls"), dir.File("expected.json")});
  EXPECT_EQ(oracle.exitCode, 0) << oracle.output;
}

TEST(CliRender, RefusesToWriteOverTheReport) {
  TempDir dir;
  WriteFileBytes(dir.File("r.json"), R"({"sheets": [{"pages": []}]})");
  // The extra "./" makes the two paths differ as strings while they name one file, so comparing
  // the arguments as text would not be enough.
  const ProcessResult r = RunCli({"render", dir.File("r.json"), dir.File("./r.json")});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("is the report itself"), std::string::npos) << r.output;
  // The refusal must come before the output is opened, or the report would already be emptied.
  EXPECT_EQ(ReadFileBytes(dir.File("r.json")), R"({"sheets": [{"pages": []}]})");
}

TEST(CliCheck, NamesWhyEachPictureFails) {
  TempDir dir;
  WriteFileBytes(dir.File("anim.gif"), "GIF89a\x01\x00\x01\x00");
  // The signature is that of a PNG and the rest is not, so the file is recognised first and fails
  // when its data is read.
  WriteFileBytes(dir.File("broken.png"), "\x89PNG\r\n\x1A\nbroken");
  // The content decides, not the extension: a .bmp name on plain text still gives "not a picture".
  WriteFileBytes(dir.File("notes.bmp"), "just some text");
  // All four failures must come out of one run, so the check has to go on after a bad picture.
  // gone.jpg is deliberately not created.
  WriteFileBytes(dir.File("p.json"), R"({"sheets": [{"pages": [[
      {"type": "image", "rect": [0, 0, 5000, 5000], "path": "anim.gif"},
      {"type": "image", "rect": [0, 6000, 5000, 9000], "path": "broken.png"},
      {"type": "image", "rect": [0, 10000, 5000, 15000], "path": "notes.bmp"},
      {"type": "image", "rect": [0, 16000, 5000, 20000], "path": "gone.jpg"}]]}]})");
  const ProcessResult r = RunCli({"check", dir.File("p.json")});
  EXPECT_EQ(r.exitCode, 4) << r.output;
  for (const char* e : {"pages[0][0]: the picture \"anim.gif\" could not be loaded: GIF pictures are not supported",
                        "pages[0][1]: the picture \"broken.png\" could not be loaded: the PNG data is damaged",
                        "pages[0][2]: the picture \"notes.bmp\" could not be loaded: the file is not a picture",
                        "pages[0][3]: the picture \"gone.jpg\" could not be loaded: the file does not exist"})
    EXPECT_NE(r.output.find(e), std::string::npos) << "expected \"" << e << "\" in: " << r.output;
}

TEST(CliProgress, DoneClearsTheLine) {
  char* buffer = nullptr;
  size_t size = 0;
  // The stream allocates the buffer itself; buffer and size can be relied on after fclose, and the
  // caller has to free the memory.
  std::FILE* out = open_memstream(&buffer, &size);
  std::istringstream in("{}");
  {
    // The inner block destroys progress before fclose, so it does not outlive the stream it writes
    // to.
    cli::Progress progress(in, 2, out, true, std::chrono::milliseconds(0));
    progress.Begin("checking");
    progress.Step("laying out");
    // "sheetout: writing" has 17 characters and the line before it 20, so three blanks must follow
    // to cover the old end. Done then wipes the full 20.
    progress.Step("writing");
    progress.Done();
  }
  std::fclose(out);
  const std::string shown(buffer, size);
  std::free(buffer);
  // Each line overwrites the one before it, and the last leaves blanks and the cursor at
  // the line's start, not a stale line or an empty one.
  EXPECT_EQ(shown, "\rsheetout: laying out\rsheetout: writing   \r                    \r");
}

}  // namespace
}  // namespace sheetout::testing
