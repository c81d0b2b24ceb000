// Running the built `sheetout` binary from the tests.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace sheetout::testing {

// Runs sheetout with the arguments (each quoted for the shell); stdout and stderr together.
ProcessResult RunCli(const std::vector<std::string>& args);

std::string ExamplePath(const std::string& name);  // examples/<name>

}  // namespace sheetout::testing
