// Whole files pinned byte for byte: the examples and a few small reports. A change of any
// byte fails with the first record that differs. scripts/update-golden.sh writes the
// references anew, for changes made on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_run.h"
#include "support/biff_names.h"
#include "support/compound_reader.h"
#include "support/process.h"
#include "support/readers.h"
#include "support/record_diff.h"

namespace sheetout::testing {
namespace {

struct TGoldenCase {
  const char* name;    // the reference is tests/golden/NAME.xls
  const char* report;  // a JSON report under the source tree; null: the C example host
};

const TGoldenCase kCases[] = {
    {"invoice", "examples/invoice.json"},
    {"datatable", "examples/datatable.json"},
    {"formulas", "examples/formulas.json"},
    {"pictures", "tests/golden/reports/pictures.json"},
    {"layout", "tests/golden/reports/layout.json"},
#ifdef SHEETOUT_EXAMPLE_HOST_PATH
    {"example_host", nullptr},
#endif
};

void PrintTo(const TGoldenCase& c, std::ostream* os) { *os << c.name; }

std::string SourcePath(const std::string& relative) {
  return std::string(SHEETOUT_SOURCE_DIR) + "/" + relative;
}

// Runs the case's producer into out; an empty text when it succeeded, else its output.
std::string Produce(const TGoldenCase& c, const std::string& out) {
  ProcessResult r;
  if (c.report) {
    r = RunCli({"render", SourcePath(c.report), out});
  } else {
#ifdef SHEETOUT_EXAMPLE_HOST_PATH
    r = RunCommand(ShellQuote(SHEETOUT_EXAMPLE_HOST_PATH) + " " + ShellQuote(out));
#endif
  }
  return r.exitCode == 0 ? "" : "exit " + std::to_string(r.exitCode) + ": " + r.output;
}

// Where the file first departs from the reference: in records when both hold a readable
// "Workbook" stream, else in bytes of the compound file.
std::string DescribeDifference(const std::string& expected, const std::string& actual) {
  try {
    const auto e = ReadCompoundStream(expected, "Workbook");
    const auto a = ReadCompoundStream(actual, "Workbook");
    if (e && a && *e != *a) return "Workbook stream: " + FirstRecordDifference(*e, *a);
  } catch (const std::exception& error) {
    return std::string("not a readable compound file (") + error.what() + ")";
  }
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  return "equal Workbook streams, the compound file differs from byte " + std::to_string(i) +
         " (" + std::to_string(actual.size()) + " bytes, expected " +
         std::to_string(expected.size()) + ")";
}

class GoldenFile : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(GoldenFile, IsByteIdenticalToItsReference) {
  const TGoldenCase& c = GetParam();
  const std::string reference = SourcePath(std::string("tests/golden/") + c.name + ".xls");
  TempDir dir;
  const std::string out = dir.File(std::string(c.name) + ".xls");
  const std::string failure = Produce(c, out);
  ASSERT_EQ(failure, "");
  const std::string actual = ReadFileBytes(out);

  if (std::getenv("SHEETOUT_UPDATE_GOLDEN")) {
    WriteFileBytes(reference, actual);
    GTEST_SKIP() << "written " << reference;
  }
  const std::string expected = ReadFileBytes(reference);
  ASSERT_FALSE(expected.empty()) << reference << " is missing; see scripts/update-golden.sh";
  if (actual != expected)
    FAIL() << c.name << ".xls differs from its reference: " << DescribeDifference(expected, actual)
           << "\nWhen the change is on purpose, run scripts/update-golden.sh and say why in the "
              "commit message.";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TGoldenCase>& info) {
                           return std::string(info.param.name);
                         });

// The failure text of the test above: a table of streams that differ in one way each.
// Records by name; "0x..." stands for a type that has none.
std::vector<uint8_t> Records(std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> list) {
  std::vector<uint8_t> out;
  for (const auto& [name, body] : list) {
    const uint16_t type = std::string_view(name).starts_with("0x")
                              ? static_cast<uint16_t>(std::stoul(name, nullptr, 16))
                              : RecordType(name);
    out.insert(out.end(), {static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8),
                           static_cast<uint8_t>(body.size()), static_cast<uint8_t>(body.size() >> 8)});
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

TEST(GoldenDifference, NamesTheFirstRecordThatDiffers) {
  const std::vector<uint8_t> xf(20, 0x05), bof(16, 0), row(16, 1);
  std::vector<uint8_t> xfChanged = xf;
  xfChanged[14] = 0x07;
  const auto reference = Records({{"BOF", bof}, {"XF", xf}, {"XF", xf}, {"EOF", {}},
                                  {"BOF", bof}, {"ROW", row}, {"EOF", {}}});
  struct TCase {
    std::vector<uint8_t> actual;
    std::string said;
  } cases[] = {
      {reference, ""},
      {Records({{"BOF", bof}, {"XF", xf}, {"XF", xfChanged}, {"EOF", {}}, {"BOF", bof},
                {"ROW", row}, {"EOF", {}}}),
       "XF #1 (in the globals, stream offset 44), byte 14: 0x07, expected 0x05"},
      {Records({{"BOF", bof}, {"XF", xf}, {"XF", xf}, {"EOF", {}}, {"BOF", bof},
                {"ROW", std::vector<uint8_t>(18, 1)}, {"EOF", {}}}),
       "ROW #0 (in worksheet 1, stream offset 92): 18 bytes, expected 16"},
      {Records({{"BOF", bof}, {"XF", xf}, {"FONT", xf}, {"EOF", {}}}),
       "XF #1 (in the globals, stream offset 44): FONT in its place"},
      {Records({{"BOF", bof}, {"XF", xf}}),
       "XF #1 (in the globals, stream offset 44): the file ends there"},
      {Records({{"BOF", bof}, {"XF", xf}, {"XF", xf}, {"EOF", {}}, {"BOF", bof},
                {"ROW", row}, {"EOF", {}}, {"0x1234", {}}}),
       "the file has more records than expected, first record 0x1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstRecordDifference(reference, c.actual), c.said);
}

// The stream reader that the failure text relies on agrees with olefile, for a Workbook
// stream in the mini stream (under 4096 bytes) and one in sectors of its own.
TEST(GoldenDifference, CompoundReaderAgreesWithOlefile) {
  TempDir dir;
  for (const char* name : {"example_host", "pictures"}) {
    const std::string file = SourcePath(std::string("tests/golden/") + name + ".xls");
    const std::string dumped = dir.File(std::string(name) + ".stream");
    const ProcessResult r = RunCommand(
        "/usr/bin/python3 -c 'import olefile,sys; "
        "open(sys.argv[2],\"wb\").write(olefile.OleFileIO(sys.argv[1]).openstream(\"Workbook\").read())' " +
        ShellQuote(file) + " " + ShellQuote(dumped));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string expected = ReadFileBytes(dumped);
    const auto stream = ReadCompoundStream(ReadFileBytes(file), "Workbook");
    ASSERT_TRUE(stream.has_value()) << name;
    EXPECT_EQ(std::string(stream->begin(), stream->end()), expected) << name;
    EXPECT_FALSE(ReadCompoundStream(ReadFileBytes(file), "Book").has_value());
  }
}

// The references of the reports made for this test are files like any other we write: the
// independent readers open them.
TEST(GoldenReferences, TheReadersOpenTheReports) {
  TempDir dir;
  for (const char* name : {"pictures", "layout"}) {
    const std::string file = SourcePath(std::string("tests/golden/") + name + ".xls");
    const nlohmann::json book = ReadWithXlrd(file);
    EXPECT_EQ(book["sheets"].size(), 2u) << name;
    const ProcessResult viewer = RunBiffViewer(file);
    EXPECT_EQ(viewer.exitCode, 0) << name << ": " << viewer.output.substr(0, 2000);
    EXPECT_EQ(viewer.output.find("Exception"), std::string::npos) << name;
    const ProcessResult lo = ConvertWithLibreOffice(file, dir.path(), "csv");
    EXPECT_EQ(lo.exitCode, 0) << name << ": " << lo.output;
    const ProcessResult gnumeric = RunCommand("ssconvert -S " + ShellQuote(file) + " " +
                                              ShellQuote(dir.File(std::string(name) + "-%n.txt")));
    EXPECT_EQ(gnumeric.exitCode, 0) << name << ": " << gnumeric.output;
    EXPECT_EQ(gnumeric.output.find("CRITICAL"), std::string::npos) << name << ": " << gnumeric.output;
    // gnumeric takes the OBJ records of pictures for an older format's and warns about them.
    if (std::string(name) != "pictures")
      EXPECT_EQ(gnumeric.output.find("WARNING"), std::string::npos) << name << ": " << gnumeric.output;
  }
  EXPECT_NE(ReadFileBytes(dir.File("layout-Report.csv")).find("Quarterly report"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.File("pictures-Cells.csv")).find("Logo"), std::string::npos);
  EXPECT_NE(ReadFileBytes(dir.File("layout-0.txt")).find("Quarterly report"), std::string::npos);
}

}  // namespace
}  // namespace sheetout::testing
