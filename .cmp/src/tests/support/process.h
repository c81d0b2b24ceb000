// Running the independent readers and other programs from the tests.
#pragma once

#include <string>
#include <vector>

namespace sheetout::testing {

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs the command through /bin/sh; output is captured.
ProcessResult RunCommand(const std::string& command);

// Quotes one argument for /bin/sh.
std::string ShellQuote(const std::string& arg);

// Runs a Python script from tests/oracles/ with Debian's python (xlrd, olefile) on args.
ProcessResult RunOracle(const std::string& script, const std::vector<std::string>& args);

// A fresh empty folder under the build tree, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace sheetout::testing
