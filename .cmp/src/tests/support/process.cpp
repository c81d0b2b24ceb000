/*
 * Runs shell commands and captures what they print, and gives tests scratch folders and whole-file
 * byte access. RunOracle quotes the script path and each argument, then hands RunCommand a single
 * command line.
 */
#include "support/process.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace sheetout::testing {

std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and
    // reopens it: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

ProcessResult RunCommand(const std::string& command) {
  ProcessResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) result.output.append(buf.data(), n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit status and yields -1, as a failed popen does.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ProcessResult RunOracle(const std::string& script, const std::vector<std::string>& args) {
  std::string cmd = "/usr/bin/python3 " +
                    ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/oracles/" + script);
  for (const auto& a : args) cmd += " " + ShellQuote(a);
  return RunCommand(cmd);
}

TempDir::TempDir() {
  // The process id keeps parallel test processes apart, the counter keeps folders within one
  // process apart.
  static std::atomic<int> counter{0};
  path_ = std::string(SHEETOUT_BINARY_DIR) + "/test-tmp/" + std::to_string(getpid()) + "-" +
          std::to_string(counter++);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error_code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sheetout::testing
