// The shared library exports exactly the twelve functions, and installs for hosts that
// build with pkg-config or find_package.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "support/process.h"

using namespace sheetout::testing;

namespace {
// In the order of their ordinals, 1 to 12.
const std::vector<std::string> kOrdinals = {
    "XlsSetOptionString", "XlsJobClose",      "XlsFinalizeWorkbook",   "XlsFinalizeWorksheet",
    "XlsAddImageObject",  "XlsAddTextObject", "XlsAddRectangleObject", "XlsAddLineObject",
    "XlsNewPage",         "XlsInitWorksheet", "XlsJobOpen",            "XlsGetLastError"};
// nm sorts by name and so loses the ordinal order. The built library is therefore compared as a
// set, and the order is checked in the version script alone.
const std::set<std::string> kExports(kOrdinals.begin(), kOrdinals.end());
}

// The version script lists the exports in the order of their Windows ordinals.
TEST(Exports, VersionScriptListsTheTwelveInOrdinalOrder) {
  std::istringstream map(ReadFileBytes(std::string(SHEETOUT_SOURCE_DIR) + "/cmake/sheetout.map"));
  // A vector keeps the order and any duplicate, so a swapped pair or a name listed twice fails the
  // comparison too.
  std::vector<std::string> listed;
  std::string word;
  // The map is read as words split at white space, and a word that starts with Xls counts as an
  // export wherever it stands, even in a comment. "XlsNewPage;" is cut to "XlsNewPage"; a word
  // without a semicolon is kept whole.
  while (map >> word)
    if (word.rfind("Xls", 0) == 0) listed.push_back(word.substr(0, word.find(';')));
  EXPECT_EQ(listed, kOrdinals);
}

// Compares the dynamic symbol table with the list in both directions: a lost function fails, and
// so does a helper symbol that becomes visible by accident.
TEST(Exports, ExactlyTheTwelveFunctions) {
  const auto r = RunCommand("nm -D --defined-only " + ShellQuote(SHEETOUT_SHARED_LIB));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::set<std::string> names;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    // nm prints address, type letter and name, so the name follows the last space. For a line
    // without a space, npos + 1 wraps to 0 and the whole line is taken.
    const auto pos = line.rfind(' ');
    names.insert(line.substr(pos + 1));
  }
  EXPECT_EQ(names, kExports);
  // A linked host records this soname and the loader looks for it at run time, so a changed number
  // stops hosts that are already built from starting.
  const auto soname = RunCommand("readelf -d " + ShellQuote(SHEETOUT_SHARED_LIB));
  EXPECT_NE(soname.output.find("Library soname: [libsheetout.so.0]"), std::string::npos);
}

// Installs into a temporary prefix, then builds a C host with pkg-config and one with CMake.
TEST(Exports, InstalledLibraryBuildsAHost) {
  TempDir dir;
  const std::string prefix = dir.File("prefix");
  // CMake gives the component name Unspecified to install rules that name none, so rules that
  // belong to a named component are left out here.
  auto r = RunCommand("cmake --install " + ShellQuote(SHEETOUT_BINARY_DIR) + " --prefix " +
                      ShellQuote(prefix) + " --component Unspecified");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const std::string host = dir.File("host.c");
  // -Wall checks that the switch names every result code.
  WriteFileBytes(host, R"(#include <sheetout.h>
#include <stdio.h>
#include <string.h>
static int Failed(TXlsResult result) {
  switch (result) {
    case XLS_OK: return 0;
    case XLS_NO_EXPORTER: case XLS_NO_WORKBOOK: case XLS_WRITE_FAILED: case XLS_SLOPING_LINE:
    case XLS_PICTURE_FAILED: case XLS_UNKNOWN_OPTION: case XLS_INVALID_ARGUMENT: return 1;
  }
  return 1;
}
int main(void) {
  char why[100];
  int32_t job = XlsJobOpen();
  int ok = job == 0 && XlsInitWorksheet(job, "One", 9, 100, 0, 100, 0) == 0 &&
           XlsInitWorksheet(job, "Two", 9, 100, 1, 100, 1) == 0 &&
           !Failed((TXlsResult)XlsFinalizeWorksheet(job)) && XlsFinalizeWorksheet(job) == -1 &&
           XlsGetLastError(job, why, (int32_t)sizeof why) > 0 && strstr(why, "XlsInitWorksheet") &&
           strcmp(XlsResultText(XLS_NO_EXPORTER), "no worksheet is being filled under the job index") == 0 &&
           XlsJobClose(job) == 0 && XlsJobClose(job) == -2;
  puts(ok ? "host ok" : "host failed");
  return ok ? 0 : 1;
}
)");
  // The variable is set inside the $(...) below, so it reaches pkg-config alone and the shell puts
  // the printed flags into the cc command.
  const std::string env = "PKG_CONFIG_PATH=" + ShellQuote(prefix + "/lib/pkgconfig");
  // C99 with -Werror holds the public header to plain C: a warning it raises in a host fails the
  // build.
  r = RunCommand("cc -std=c99 -Wall -Werror -o " + ShellQuote(dir.File("host")) + " " +
                 ShellQuote(host) + " $(" + env + " pkg-config --cflags --libs sheetout)");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The prefix is no folder the loader searches by itself, so this one command is given its lib
  // folder.
  r = RunCommand("LD_LIBRARY_PATH=" + ShellQuote(prefix + "/lib") + " " + ShellQuote(dir.File("host")));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("host ok"), std::string::npos);

  // The project lies one level below host.c, which is why it names the source as ../host.c and
  // builds the same host again.
  const std::string proj = dir.File("cmakehost");
  RunCommand("mkdir -p " + ShellQuote(proj));
  WriteFileBytes(proj + "/CMakeLists.txt",
                 "cmake_minimum_required(VERSION 3.25)\nproject(host C)\n"
                 "find_package(sheetout REQUIRED)\nadd_executable(host ../host.c)\n"
                 "target_link_libraries(host PRIVATE sheetout::sheetout)\n");
  // The && chain stops at the first step that fails, so one exit code covers configure, build and
  // run. No LD_LIBRARY_PATH is needed: CMake writes the folder of an imported shared library into
  // the run path of a program in its build tree.
  r = RunCommand("cmake -S " + ShellQuote(proj) + " -B " + ShellQuote(proj + "/b") +
                 " -DCMAKE_PREFIX_PATH=" + ShellQuote(prefix) + " && cmake --build " +
                 ShellQuote(proj + "/b") + " && " + ShellQuote(proj + "/b/host"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("host ok"), std::string::npos);
}

// Every field's offset and every record's size as the header documents them, for 32-bit
// and for 64-bit hosts, checked by offsetof and sizeof on both: the header's table is
// read, so a field without its two offsets fails too.
TEST(Exports, RecordLayoutsAreTheDocumentedOnes) {
  std::istringstream header(ReadFileBytes(std::string(SHEETOUT_INCLUDE_DIR) + "/sheetout.h"));
  const std::regex open(R"(^typedef struct (\w+) \{)");
  const std::regex field(R"(^  (?:const )?[a-z0-9_]+(?: \*| )(\w+)(?:\[\d+\])?;\s*/\*\s*(\d+)\s+(\d+)\b)");
  // The same pattern without the offsets. It is tried after the full one, so a match means a field
  // whose comment lacks them.
  const std::regex declaration(R"(^  (?:const )?[a-z0-9_]+(?: \*| )\w+(?:\[\d+\])?;)");
  const std::regex close(R"(^\} (\w+);\s*/\* size (\d+)\s+(\d+) \*/)");
  std::string checks[2];  // 32-bit, 64-bit
  // While record is not empty the loop is inside a struct; lines outside one are not taken for
  // fields.
  std::string record, line;
  int fields = 0, records = 0;
  while (std::getline(header, line)) {
    std::smatch m;
    if (std::regex_search(line, m, open)) {
      record = m[1];
    } else if (!record.empty() && std::regex_search(line, m, field)) {
      // Group 2 + bits picks the offset for the file being built: group 2 for 32-bit, group 3 for
      // 64-bit.
      for (int bits = 0; bits < 2; ++bits)
        checks[bits] += "_Static_assert(offsetof(" + record + ", " + m[1].str() + ") == " +
                        m[2 + bits].str() + ", \"" + record + "." + m[1].str() + "\");\n";
      ++fields;
    } else if (!record.empty() && std::regex_search(line, declaration)) {
      ADD_FAILURE() << "no offsets documented: " << line;
    } else if (std::regex_search(line, m, close)) {
      for (int bits = 0; bits < 2; ++bits)
        checks[bits] += "_Static_assert(sizeof(" + m[1].str() + ") == " + m[2 + bits].str() +
                        ", \"sizeof " + m[1].str() + "\");\n";
      record.clear();
      ++records;
    }
  }
  // Without these two counts, a change in the header's formatting could make the patterns match
  // nothing, and files with no assertions would compile and pass.
  EXPECT_EQ(records, 4);
  // One term for each record, 53 fields in all; a field added to the header needs its term raised.
  EXPECT_EQ(fields, 7 + 10 + 26 + 10);
  TempDir dir;
  for (int bits = 0; bits < 2; ++bits) {
    const std::string src = dir.File(bits ? "layout64.c" : "layout32.c");
    WriteFileBytes(src, "#include \"sheetout.h\"\n#include <stddef.h>\n" + checks[bits]);
    // Freestanding: gcc's own <stdint.h>, so no 32-bit C library is needed.
    const auto r = RunCommand(std::string("gcc ") + (bits ? "-m64" : "-m32") +
                              " -ffreestanding -std=c11 -Wall -Werror -fsyntax-only -I " +
                              ShellQuote(SHEETOUT_INCLUDE_DIR) + " " + ShellQuote(src));
    EXPECT_EQ(r.exitCode, 0) << r.output;
  }
}
