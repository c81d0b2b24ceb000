// Running the built `sheetout` binary from the tests.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace sheetout::testing {

// Runs sheetout with the arguments (each quoted for the shell); stdout and stderr together.
ProcessResult RunCli(const std::vector<std::string>& args);

// Whether the parts of the library that a test relies on have landed: the workbook writer
// (a minimal report renders), the page layout (a text becomes a cell), the picture loader
// (a BMP loads) and the formula compiler. Tests that need a missing part skip.
bool WriterAvailable();
bool LayoutAvailable();
bool PictureLoaderAvailable();
bool FormulaCompilerAvailable();

std::string ExamplePath(const std::string& name);  // examples/<name>

}  // namespace sheetout::testing
