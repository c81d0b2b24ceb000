/*
 * Runs other programs over a written file so that tests can see it through their eyes. The JSON
 * oracles throw on a failed run and return parsed output, while BiffViewer and LibreOffice hand
 * back the process result for the caller to judge.
 */
#include "support/readers.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace sheetout::testing {

using nlohmann::json;

json RunJsonOracle(const std::string& script, const std::string& path) {
  const ProcessResult r = RunOracle(script, {path});
  // Checked before parsing, so a failed script shows its own output instead of a JSON syntax
  // error.
  if (r.exitCode != 0) throw std::runtime_error(script + " failed: " + r.output);
  return json::parse(r.output);
}

// The Debian POI jars and the oracle's class, compiled by the build (tests/CMakeLists.txt).
std::string PoiClassPath() { return SHEETOUT_POI_CLASSPATH; }

json ReadWithPoi(const std::string& path) {
  const ProcessResult r =
      RunCommand("java -cp " + ShellQuote(PoiClassPath()) + " WriterPoi " + ShellQuote(path));
  if (r.exitCode != 0) throw std::runtime_error("POI failed: " + r.output.substr(0, 4000));
  return json::parse(r.output);
}

ProcessResult RunBiffViewer(const std::string& path) {
  return RunCommand("java -cp " + ShellQuote(PoiClassPath()) +
                    " org.apache.poi.hssf.dev.BiffViewer " + ShellQuote(path));
}

ProcessResult ConvertWithLibreOffice(const std::string& path, const std::string& outDir,
                                     const std::string& format) {
  // Together with the process id this gives each conversion its own profile, so that parallel runs
  // do not meet on one profile's lock.
  static std::atomic<int> counter{0};
  const std::string profile = "/tmp/lo-tests-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++);
  // CSV: comma, double quotes, UTF-8 (76), every sheet (-1).
  const std::string filter =
      format == "csv" ? "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"
                      : format;
  ProcessResult r = RunCommand("timeout 300 soffice -env:UserInstallation=file://" + profile +
                               " --headless --convert-to " + ShellQuote(filter) + " --outdir " +
                               ShellQuote(outDir) + " " + ShellQuote(path));
  std::error_code ec;
  // With an error code this overload reports a failed removal without throwing, and the
  // conversion's result is still returned.
  std::filesystem::remove_all(profile, ec);
  return r;
}

}  // namespace sheetout::testing
