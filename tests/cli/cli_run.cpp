/*
 * Builds the shell commands that start the sheetout binary, quoting each argument, and the paths
 * of the example reports.
 */
#include "cli/cli_run.h"

namespace sheetout::testing {

ProcessResult RunCli(const std::vector<std::string>& args) {
  std::string cmd = ShellQuote(SHEETOUT_CLI_PATH);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  return RunCommand(cmd);
}

std::string ExamplePath(const std::string& name) {
  return std::string(SHEETOUT_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace sheetout::testing
