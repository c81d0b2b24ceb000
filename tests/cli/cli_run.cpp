#include "cli/cli_run.h"

#include "codecs/picture.h"
#include "codecs/picture_loader.h"

namespace sheetout::testing {
namespace {

// A one-text report rendered to a scratch file; the oracle reads it back.
ProcessResult RenderMinimal(TempDir& dir) {
  WriteFileBytes(dir.File("probe.json"),
                 R"({"sheets": [{"pages": [[{"type": "text", "rect": [0, 0, 10000, 5000],
                     "text": "probe"}]]}]})");
  return RunCli({"render", dir.File("probe.json"), dir.File("probe.xls")});
}

}  // namespace

ProcessResult RunCli(const std::vector<std::string>& args) {
  std::string cmd = ShellQuote(SHEETOUT_CLI_PATH);
  for (const std::string& a : args) cmd += " " + ShellQuote(a);
  return RunCommand(cmd);
}

bool WriterAvailable() {
  static const bool available = [] {
    TempDir dir;
    return RenderMinimal(dir).exitCode == 0;
  }();
  return available;
}

bool LayoutAvailable() {
  static const bool available = [] {
    TempDir dir;
    if (RenderMinimal(dir).exitCode != 0) return false;
    WriteFileBytes(dir.File("probe-expected.json"), R"({"cells": [{"text": "probe"}]})");
    return RunOracle("cli_xlrd.py", {dir.File("probe.xls"), dir.File("probe-expected.json")})
               .exitCode == 0;
  }();
  return available;
}

bool PictureLoaderAvailable() {
  platform::Picture picture;
  return platform::LoadPicture(ExamplePath("logo.bmp"), picture);
}

bool FormulaCompilerAvailable() {
  static const bool available = RunCli({"formula", "1"}).exitCode == 0;
  return available;
}

std::string ExamplePath(const std::string& name) {
  return std::string(SHEETOUT_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace sheetout::testing
