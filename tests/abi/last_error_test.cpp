// XlsGetLastError through libsheetout.so: why the last call for a job failed, in words.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "abi/library.h"
#include "support/process.h"

using namespace sheetout::testing;

namespace {

// The whole message of the job's last call, asked for as a C host asks: first the length.
std::string MessageOf(Library& lib, int32_t job) {
  // A null buffer of size 0 asks for the length alone. The length leaves out the terminator, and a
  // negative result would be an error code.
  const int32_t n = lib.GetLastError(job, nullptr, 0);
  EXPECT_GE(n, 0);
  // The fill of '#' shows that the call itself writes the terminator at index n.
  std::string buffer(static_cast<size_t>(n) + 1, '#');
  EXPECT_EQ(lib.GetLastError(job, buffer.data(), n + 1), n);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

// Checks the structure of the bytes: each lead byte must be followed by as many continuation bytes
// as it announces. An empty string passes.
bool IsWholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 110 is 6, 1110 is 14, 11110 is 30. For the
    // first byte of the euro sign, 0xE2, the shift by 5 gives 7 and the shift by 4 gives 14, so
    // the length is 3. A stray continuation byte gives 0.
    const size_t len = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 0;
    // A character cut off at the end of the buffer is caught here, before the loop below would
    // read past the string.
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// One row of the table: a call, the code it returns and the message it leaves. The name becomes
// part of the test's name, so it has to be unique and made of letters and digits.
struct Case {
  const char* name;
  std::function<int32_t(Library&, int32_t, TempDir&)> call;  // with a layout sheet "Data" open
  int32_t code;
  // A function and not a string, because the temporary folder whose path many messages contain
  // exists only once the test runs.
  std::function<std::string(TempDir&)> message;
};

// gtest prints a parameter through this operator; without it a failure would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// The record keeps the pointer and not the text, so s has to outlive it. Fields not set here are
// zero.
TXlsTextObject Text(const char* s) {
  TXlsTextObject t{};
  t.x1 = 1000; t.y1 = 1000; t.x2 = 30000; t.y2 = 6000;
  t.fontSize = 10;
  t.text = s;
  return t;
}

const std::string kLimits = "lies outside the 256 columns and 65536 rows of the file format";

const Case kCases[] = {
    {"Success", [](Library& l, int32_t j, TempDir&) { return l.NewPage(j); }, XLS_OK,
     [](TempDir&) { return ""; }},
    {"NoWorksheet", [](Library& l, int32_t j, TempDir&) { l.FinalizeWorksheet(j); return l.NewPage(j); },
     XLS_NO_EXPORTER, [](TempDir&) { return "no worksheet is being filled: XlsInitWorksheet starts one"; }},
    {"SlopingLine", [](Library& l, int32_t j, TempDir&) {
       // The ends differ in x and in y, so the line is neither kind. The negative y also checks
       // that the message keeps the sign.
       const TXlsLineObject line{0, -5, 10, 10, 1, 1, 0};
       return l.AddLine(j, &line);
     }, XLS_SLOPING_LINE, [](TempDir&) { return "the line from (0, -5) to (10, 10) is neither horizontal nor vertical"; }},
    {"UnknownOption", [](Library& l, int32_t j, TempDir&) { return l.SetOptionString(j, 3, ","); },
     XLS_UNKNOWN_OPTION, [](TempDir&) { return "unknown option 3: 1 sets the decimal separator, 2 the thousand separator"; }},
    {"Resolution", [](Library& l, int32_t j, TempDir&) { return l.InitWorksheet(j, "r", 9, 100, 0, 0, 0); },
     XLS_INVALID_ARGUMENT, [](TempDir&) { return "resolution 0 is below 1 micrometre per grid unit"; }},
    {"NullRecord", [](Library& l, int32_t j, TempDir&) { return l.AddImage(j, nullptr); },
     XLS_INVALID_ARGUMENT, [](TempDir&) { return "the picture record is null"; }},
    {"CellOutsideTheFormat", [](Library& l, int32_t j, TempDir&) {
       TXlsTextObject t = Text("far");
       // Columns run from 0 to 255, so 256 is the first one outside.
       t.column = 256;
       return l.InitWorksheet(j, "c", 9, 100, 0, 100, XLS_MODE_CELL) | l.AddText(j, &t);
     }, XLS_INVALID_ARGUMENT, [](TempDir&) { return "the text's cell (column 256, row 0) " + kLimits; }},
    {"Pictures", [](Library& l, int32_t j, TempDir& d) {
       // The records point into these strings, and static keeps them alive after the lambda
       // returns. They are cleared first so that a repeated run does not add five more.
       static std::vector<std::string> paths;
       paths.clear();
       for (const char* name : {"a.png", "b.bmp", "c.jpg", "d.emf", "e.wmf"}) paths.push_back(d.File(name));
       // A second loop, because push_back may move the strings: pointers taken while the vector
       // still grew could dangle.
       for (size_t i = 0; i < paths.size(); ++i) {
         // The pictures start at 1000, 11000 and so on up to 41000 and are 5000 wide, so they do
         // not overlap.
         const int32_t x = 1000 + static_cast<int32_t>(i) * 10000;
         const TXlsImageObject image{x, 1000, x + 5000, 6000, 0, 0, 0, 0, 1, paths[i].c_str()};
         l.AddImage(j, &image);
       }
       // None of the five files exists. The failure is reported when the sheet is finished, and
       // the message names the first three and counts the other two.
       return l.FinalizeWorksheet(j);
     }, XLS_PICTURE_FAILED, [](TempDir& d) {
       return "pictures [" + d.File("a.png") + "], [" + d.File("b.bmp") + "], [" + d.File("c.jpg") +
              "] and 2 more could not be loaded; the rest of worksheet [Data] is laid out";
     }},
    {"SaveIntoAFolder", [](Library& l, int32_t j, TempDir& d) {
       l.FinalizeWorksheet(j);
       // The target is the temporary folder itself, which exists, so this failure differs from
       // that of a missing folder.
       return l.FinalizeWorkbook(j, d.path().c_str());
     }, XLS_WRITE_FAILED, [](TempDir& d) { return "cannot write " + d.path() + ": is a folder"; }},
    {"SaveIntoAMissingFolder", [](Library& l, int32_t j, TempDir& d) {
       l.FinalizeWorksheet(j);
       return l.FinalizeWorkbook(j, d.File("none/out.xls").c_str());
     }, XLS_WRITE_FAILED, [](TempDir& d) { return "cannot write " + d.File("none/out.xls") + ": folder does not exist"; }},
    {"SheetNameThatIsNotUtf8", [](Library& l, int32_t j, TempDir& d) {
       // The literal is split because f is a hex digit and would be read as part of the escape.
       // The lone byte 0xFC is not UTF-8; the message shows it as the two bytes C3 BC.
       l.InitWorksheet(j, "Pr\xFC" "fung", 9, 100, 0, 100, 0);
       const std::string path = d.File("none.png");
       const TXlsImageObject image{0, 0, 5000, 5000, 0, 0, 0, 0, 1, path.c_str()};
       l.AddImage(j, &image);
       return l.FinalizeWorksheet(j);
     }, XLS_PICTURE_FAILED, [](TempDir& d) {
       return "picture [" + d.File("none.png") + "] could not be loaded; the rest of worksheet [Pr\xC3\xBC" "fung] is laid out";
     }},
    {"SaveOfContentBeyondTheFormat", [](Library& l, int32_t j, TempDir& d) {
       // Vertical lines at 300 different x positions need columns 0 to 299, and the format ends at
       // 255. The expected code is that of the save.
       for (int32_t x = 0; x < 300; ++x) {
         const TXlsLineObject line{x * 100, 0, x * 100, 1000, 1, 1, 0};
         l.AddLine(j, &line);
       }
       l.FinalizeWorksheet(j);
       return l.FinalizeWorkbook(j, d.File("wide.xls").c_str());
     }, XLS_WRITE_FAILED, [](TempDir& d) {
       return d.File("wide.xls") + " not written: Worksheet [Data] does not fit the file format: column 299 is outside 0..255";
     }},
};

class LastError : public ::testing::TestWithParam<Case> {};

// Each failure in words; the next call that succeeds clears it.
TEST_P(LastError, SaysWhyTheLastCallFailed) {
  const Case& c = GetParam();
  Library lib;
  TempDir dir;
  const int32_t job = lib.JobOpen();
  // A new job has no failure to tell of, so the length is 0 and not an error.
  EXPECT_EQ(lib.GetLastError(job, nullptr, 0), 0);
  ASSERT_EQ(lib.InitWorksheet(job, "Data", 9, 100, 0, 100, 0), XLS_OK);
  EXPECT_EQ(c.call(lib, job, dir), c.code);
  // The expected text is built from the same TempDir as the call, so the paths in both agree.
  EXPECT_EQ(MessageOf(lib, job), c.message(dir));
  EXPECT_EQ(MessageOf(lib, job), c.message(dir)) << "asking changed it";

  // Some cases leave a worksheet open and others have finished theirs; starting a new one has to
  // succeed from either state.
  EXPECT_EQ(lib.InitWorksheet(job, "Next", 9, 100, 0, 100, 0), XLS_OK);
  EXPECT_EQ(lib.GetLastError(job, nullptr, 0), 0);
  // Filled beforehand, so the test sees that an empty message still writes its terminator.
  char buffer[4] = "xyz";
  EXPECT_EQ(lib.GetLastError(job, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(lib.JobClose(job), XLS_OK);
}

INSTANTIATE_TEST_SUITE_P(Calls, LastError, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A short buffer gets the longest whole-character prefix, always terminated; the result is
// the full length all the same.
TEST(LastErrorBuffer, CutAtACharacterBoundary) {
  Library lib;
  TempDir dir;
  const int32_t job = lib.JobOpen();
  ASSERT_EQ(lib.InitWorksheet(job, "Data", 9, 100, 0, 100, 0), XLS_OK);
#if defined(_WIN32)
  // Windows reads a string that is not wholly UTF-8 in the ANSI code page: all UTF-8 here.
  const std::string path = dir.File("Grüße €😀") + "\xC3\xA9.png";
#else
  const std::string path = dir.File("Grüße €😀") + "\xE9.png";  // and one Windows-1252 byte
#endif
  // The path mixes characters of one, two, three and four bytes, so the sizes tried below cut
  // through each kind.
  const TXlsImageObject image{0, 0, 5000, 5000, 0, 0, 0, 0, 1, path.c_str()};
  ASSERT_EQ(lib.AddImage(job, &image), XLS_OK);
  ASSERT_EQ(lib.FinalizeWorksheet(job), XLS_PICTURE_FAILED);
  const std::string full = MessageOf(lib, job);
  EXPECT_EQ(full, "picture [" + dir.File("Grüße €😀") + "\xC3\xA9.png] could not be loaded; the rest of worksheet [Data] is laid out");
  const auto n = static_cast<int32_t>(full.size());
  // From size 1, which has room for the terminator alone, past n + 1, the exact fit, to one byte
  // to spare.
  for (int32_t size = 1; size <= n + 2; ++size) {
    SCOPED_TRACE(size);
    // The extra byte behind the announced size is a guard that the call must leave as it is.
    std::string buffer(static_cast<size_t>(size) + 1, '#');
    ASSERT_EQ(lib.GetLastError(job, buffer.data(), size), n);
    EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "written beyond size";
    const std::string got(buffer.c_str());
    // Without a terminator inside the buffer, got would run on through the guard byte and be
    // longer than size allows.
    EXPECT_LT(got.size(), static_cast<size_t>(size));
    EXPECT_EQ(full.compare(0, got.size(), got), 0);
    EXPECT_TRUE(IsWholeUtf8(got));
    // At most three bytes may be given up, the most that a cut four-byte character leaves unused.
    // With room for 10 bytes and such a character starting at index 7, got has 7 bytes and 7 + 4 >
    // 10 holds; 6 bytes would fail.
    EXPECT_GT(got.size() + 4, std::min<size_t>(full.size(), static_cast<size_t>(size - 1)));
  }
  EXPECT_EQ(lib.JobClose(job), XLS_OK);
}

TEST(LastErrorBuffer, BadArgumentsAndUnknownJobs) {
  Library lib;
  const int32_t job = lib.JobOpen();
  char buffer[8];
  EXPECT_EQ(lib.GetLastError(job, buffer, -1), XLS_INVALID_ARGUMENT);
  // A null buffer is accepted with size 0, as the length query uses it, but not with a size that
  // promises room.
  EXPECT_EQ(lib.GetLastError(job, nullptr, 8), XLS_INVALID_ARGUMENT);
  EXPECT_EQ(lib.GetLastError(job, buffer, 0), 0);
  // The index just above the open job is the closest wrong one; the extremes check that no index
  // outside the range gets through.
  for (int32_t unknown : {-1, INT32_MIN, INT32_MAX, job + 1})
    EXPECT_EQ(lib.GetLastError(unknown, buffer, sizeof buffer), XLS_NO_WORKBOOK);
  EXPECT_EQ(lib.JobClose(job), XLS_OK);
  // Closing a job gives up its message too, so a host has to ask for the reason before it closes.
  EXPECT_EQ(lib.GetLastError(job, buffer, sizeof buffer), XLS_NO_WORKBOOK);
}

}  // namespace
