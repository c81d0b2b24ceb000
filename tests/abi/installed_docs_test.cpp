// What an installation gives beside the library: the documentation that `sheetout --help`
// names, and a host that finds the library at run time through its run path.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/process.h"

using namespace sheetout::testing;

namespace {

// Installs the build tree into the folder "prefix" under the caller's TempDir and returns that
// path. ASSERT_EQ needs a function that returns void, so a failed install is recorded by EXPECT_EQ
// and the calling test still goes on.
std::string Install(const TempDir& dir) {
  const std::string prefix = dir.File("prefix");
  const auto r = RunCommand("cmake --install " + ShellQuote(SHEETOUT_BINARY_DIR) + " --prefix " +
                            ShellQuote(prefix) + " --component Unspecified");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return prefix;
}

}  // namespace

TEST(Install, PutsTheDocsThatHelpNamesBesideTheLibrary) {
  TempDir dir;
  const std::string prefix = Install(dir);
  for (const char* doc : {"README.md", "json-report.md", "functions.md", "invoice.png"})
    EXPECT_TRUE(std::filesystem::exists(prefix + "/share/doc/sheetout/" + doc)) << doc;
  // The installed program is run, not the one in the build tree, so the path in its help belongs
  // to the files checked above.
  const auto r = RunCommand(ShellQuote(prefix + "/bin/sheetout") + " --help");
  EXPECT_NE(r.output.find("share/doc/sheetout/json-report.md"), std::string::npos) << r.output;
}

TEST(Install, InstalledLibraryBuildsAHostThatRunsThroughItsRunPath) {
  TempDir dir;
  const std::string prefix = Install(dir);
  WriteFileBytes(dir.File("host.c"),
                 "#include <sheetout.h>\nint main(void) { return XlsJobOpen() == 0 ? 0 : 1; }\n");
  // Used twice below: once for the compile and link flags, once for the libdir variable that
  // becomes the run path.
  const std::string pc = "PKG_CONFIG_PATH=" + ShellQuote(prefix + "/lib/pkgconfig") + " pkg-config";
  auto r = RunCommand("cc -o " + ShellQuote(dir.File("host")) + " " + ShellQuote(dir.File("host.c")) +
                      " $(" + pc + " --cflags --libs sheetout) -Wl,-rpath,\"$(" + pc +
                      " --variable=libdir sheetout)\"");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // An inherited LD_LIBRARY_PATH could find the library even if the run path were wrong, so it is
  // removed.
  r = RunCommand("env -u LD_LIBRARY_PATH " + ShellQuote(dir.File("host")));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}
