// Replays every input under fuzz/regressions/<name>/ through the body of fuzz/fuzz_<name>.cpp.
// A body that finds a fault aborts, so a regression shows as this test's crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "hardening/fuzz_entries.h"
#include "support/process.h"

using namespace sheetout::testing;
namespace fs = std::filesystem;

namespace {

const fs::path kFuzz = fs::path(SHEETOUT_SOURCE_DIR) / "fuzz";

TEST(FuzzReplay, EveryTargetHasItsBodyInTheTests) {
  for (const auto& e : fs::directory_iterator(kFuzz)) {
    const std::string file = e.path().filename();
    if (file.rfind("fuzz_", 0) != 0 || e.path().extension() != ".cpp") continue;
    const std::string name = e.path().stem().string().substr(5);
    EXPECT_TRUE(FuzzEntries().count(name))
        << file << " has no tests/hardening/fuzz_entry_" << name << ".cpp";
  }
}

TEST(FuzzReplay, RegressionInputsStayFixed) {
  const fs::path regressions = kFuzz / "regressions";
  if (!fs::exists(regressions)) GTEST_SKIP() << "no regression inputs";
  int replayed = 0;
  for (const auto& dir : fs::directory_iterator(regressions)) {
    const std::string name = dir.path().filename();
    ASSERT_TRUE(FuzzEntries().count(name)) << "regressions for unknown target " << name;
    std::set<fs::path> inputs;  // in name order, so a failure is reproducible
    for (const auto& f : fs::directory_iterator(dir.path()))
      if (f.is_regular_file()) inputs.insert(f.path());
    for (const fs::path& input : inputs) {
      SCOPED_TRACE(input.string());
      const std::string bytes = ReadFileBytes(input);
      fprintf(stderr, "replaying %s\n", input.c_str());  // names the input if it crashes
      EXPECT_EQ(FuzzEntries()[name](reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
