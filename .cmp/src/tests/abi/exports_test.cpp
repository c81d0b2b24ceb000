// The shared library exports exactly the eleven functions, and installs for hosts that
// build with pkg-config or find_package.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "support/process.h"

using namespace sheetout::testing;

namespace {
// Compared as a whole set, so an added export fails the test just as a lost one does.
const std::set<std::string> kExports = {
    "XlsSetOptionString", "XlsJobClose",           "XlsFinalizeWorkbook", "XlsFinalizeWorksheet",
    "XlsAddImageObject",  "XlsAddTextObject",      "XlsAddRectangleObject",
    "XlsAddLineObject",   "XlsNewPage",            "XlsInitWorksheet",    "XlsJobOpen"};
}

TEST(Exports, ExactlyTheElevenFunctions) {
  // Reads the dynamic symbol table; --defined-only leaves out the symbols that the library merely
  // imports.
  const auto r = RunCommand("nm -D --defined-only " + ShellQuote(SHEETOUT_SHARED_LIB));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::set<std::string> names;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    // The name is the last field of a line. Without a blank, npos + 1 wraps to 0 and the whole
    // line counts as a name.
    const auto pos = line.rfind(' ');
    names.insert(line.substr(pos + 1));
  }
  EXPECT_EQ(names, kExports);
  // The linker records this name in a host and the loader searches for it at run time, so changing
  // it breaks hosts that are already linked.
  const auto soname = RunCommand("readelf -d " + ShellQuote(SHEETOUT_SHARED_LIB));
  EXPECT_NE(soname.output.find("Library soname: [libsheetout.so.0]"), std::string::npos);
}

// Installs into a temporary prefix, then builds a C host with pkg-config and one with CMake.
TEST(Exports, InstalledLibraryBuildsAHost) {
  TempDir dir;
  const std::string prefix = dir.File("prefix");
  // Copies what is already built, so the binary directory must hold a finished build. Unspecified
  // is the component CMake gives to install rules that name none.
  auto r = RunCommand("cmake --install " + ShellQuote(SHEETOUT_BINARY_DIR) + " --prefix " +
                      ShellQuote(prefix) + " --component Unspecified");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  const std::string host = dir.File("host.c");
  // Checks behaviour as well as linking: the first job must be number 0, a repeated finalize must
  // return -1 and a repeated close -2. The && chain keeps the calls in this order and stops at the
  // first unexpected result.
  WriteFileBytes(host, R"(#include <sheetout.h>
#include <stdio.h>
int main(void) {
  int32_t job = XlsJobOpen();
  int ok = job == 0 && XlsInitWorksheet(job, "One", 9, 100, 0, 100, 0) == 0 &&
           XlsInitWorksheet(job, "Two", 9, 100, 1, 100, 1) == 0 &&
           XlsFinalizeWorksheet(job) == 0 && XlsFinalizeWorksheet(job) == -1 &&
           XlsJobClose(job) == 0 && XlsJobClose(job) == -2;
  puts(ok ? "host ok" : "host failed");
  return ok ? 0 : 1;
}
)");
  const std::string env = "PKG_CONFIG_PATH=" + ShellQuote(prefix + "/lib/pkgconfig");
  // The shell expands $(...) inside the command, and the variable set there reaches only
  // pkg-config. With -Werror a compiler warning fails the build.
  r = RunCommand("cc -std=c99 -Wall -Werror -o " + ShellQuote(dir.File("host")) + " " +
                 ShellQuote(host) + " $(" + env + " pkg-config --cflags --libs sheetout)");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The temporary prefix is not on the loader's search path, so the run has to name it.
  r = RunCommand("LD_LIBRARY_PATH=" + ShellQuote(prefix + "/lib") + " " + ShellQuote(dir.File("host")));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("host ok"), std::string::npos);

  const std::string proj = dir.File("cmakehost");
  RunCommand("mkdir -p " + ShellQuote(proj));
  WriteFileBytes(proj + "/CMakeLists.txt",
                 "cmake_minimum_required(VERSION 3.25)\nproject(host C)\n"
                 "find_package(sheetout REQUIRED)\nadd_executable(host ../host.c)\n"
                 "target_link_libraries(host PRIVATE sheetout::sheetout)\n");
  // Configure, build and run are chained, so one exit code covers all three. No library path is
  // set here, because CMake gives executables in the build tree an rpath to the libraries they
  // link.
  r = RunCommand("cmake -S " + ShellQuote(proj) + " -B " + ShellQuote(proj + "/b") +
                 " -DCMAKE_PREFIX_PATH=" + ShellQuote(prefix) + " && cmake --build " +
                 ShellQuote(proj + "/b") + " && " + ShellQuote(proj + "/b/host"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("host ok"), std::string::npos);
}

// On a 32-bit target the records have exactly the documented offsets and sizes. The
// header's own static_asserts check the sizes; the offsets are checked here.
TEST(Exports, RecordLayoutOn32BitTargets) {
  TempDir dir;
  const std::string src = dir.File("layout.c");
  // Each AT line stops compilation when an offset differs and names the type and field in the
  // message, such as TXlsTextObject.bold.
  WriteFileBytes(src, R"(#include "sheetout.h"
#include <stddef.h>
#define AT(T, f, o) _Static_assert(offsetof(T, f) == o, #T "." #f);
AT(TXlsLineObject, lineStyle, 16) AT(TXlsLineObject, lineColor, 24)
AT(TXlsRectangleObject, frameStyle, 16) AT(TXlsRectangleObject, fillPattern, 28)
AT(TXlsRectangleObject, fillBackColor, 36)
AT(TXlsTextObject, column, 16) AT(TXlsTextObject, vertAlign, 24) AT(TXlsTextObject, horzAlign, 28)
AT(TXlsTextObject, borderStyle, 32) AT(TXlsTextObject, borderColor, 48)
AT(TXlsTextObject, borderWeight, 64) AT(TXlsTextObject, rotation, 80)
AT(TXlsTextObject, fillPattern, 84) AT(TXlsTextObject, fillBackColor, 92)
AT(TXlsTextObject, fontName, 96) AT(TXlsTextObject, fontSize, 100)
AT(TXlsTextObject, fontCharset, 104) AT(TXlsTextObject, bold, 108)
AT(TXlsTextObject, strikeOut, 111) AT(TXlsTextObject, fontColor, 112)
AT(TXlsTextObject, numberFormat, 116) AT(TXlsTextObject, text, 120)
AT(TXlsTextObject, wordWrap, 124)
AT(TXlsImageObject, column, 16) AT(TXlsImageObject, frameStyle, 24)
AT(TXlsImageObject, frameColor, 28) AT(TXlsImageObject, frameWeight, 32)
AT(TXlsImageObject, path, 36)
)");
  // Freestanding: gcc's own <stdint.h>, so no 32-bit C library is needed.
  const auto r = RunCommand("gcc -m32 -ffreestanding -std=c11 -fsyntax-only -I " +
                            ShellQuote(SHEETOUT_INCLUDE_DIR) + " " + ShellQuote(src));
  // Static assertions are evaluated even with -fsyntax-only, so exit code 0 means that the listed
  // offsets hold, without running a 32-bit program.
  EXPECT_EQ(r.exitCode, 0) << r.output;
}
