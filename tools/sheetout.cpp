// The sheetout command line.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_args.h"
#include "formula_command.h"
#include "report_render.h"

namespace {

using namespace sheetout::cli;

constexpr const char* kVersion = "sheetout 0.1.0";

constexpr const char* kUsage =
    "usage: sheetout render [--strict] REPORT.json OUT.xls   write the report as a workbook\n"
    "       sheetout check [--strict] REPORT.json [OUT.xls]  check the report, write nothing\n"
    "       sheetout formula TEXT                 print a formula's tokens in hex\n"
    "       sheetout --help | --version | COMMAND --help\n";

constexpr const char* kHelp =
    "sheetout turns laid-out report pages, described in JSON, into an Excel 97-2003\n"
    "workbook (.xls), or an Office Open XML workbook when OUT ends in .xlsx.\n"
    "\n"
    "%s"
    "\n"
    "The JSON report format is described in docs/json-report.md, installed with the\n"
    "library as " SHEETOUT_DOC_DIR "/json-report.md (with functions.md, the formula\n"
    "functions).\n"
    "Exit codes: 0 written, 1 bad input, 2 usage, 3 the file could not be written,\n"
    "4 written, but a picture could not be loaded.\n";

constexpr const char* kRenderHelp =
    "usage: sheetout render [--strict] REPORT.json OUT.xls\n"
    "\n"
    "Reads REPORT.json, checks all of it, lays it out, then writes the workbook OUT.xls\n"
    "(replacing it only once the new file is complete; a name ending in .xlsx writes that\n"
    "format). Picture paths are relative to the report's folder. Every error of a bad\n"
    "report (up to 20) is reported with its file, line, column and JSON path, and nothing\n"
    "is written. Warnings (such as a text that a later text or a picture covers, so that\n"
    "the layout drops it) do not stop the writing; --strict makes them errors. Progress\n"
    "is shown on a terminal for long reports.\n"
    "\n"
    "Exit codes: 0 written, 1 bad input, 2 usage, 3 the file could not be written,\n"
    "4 written, but a picture could not be loaded (each one is named).\n";

constexpr const char* kCheckHelp =
    "usage: sheetout check [--strict] REPORT.json [OUT.xls]\n"
    "\n"
    "Does all that `sheetout render` does but the writing: checks REPORT.json, lays it\n"
    "out, loads every picture and runs the checks of the save, with the same messages.\n"
    "OUT, which is not written, chooses the format whose limits apply, as for render: a\n"
    "name ending in .xlsx allows 1,048,576 rows and 16,384 columns; without OUT, or with\n"
    "any other name, the .xls limits apply.\n"
    "Exit codes: 0 good, 1 bad input, 2 usage, 4 a picture could not be loaded.\n";

constexpr const char* kFormulaHelp =
    "usage: sheetout formula TEXT\n"
    "\n"
    "Compiles one formula (a leading \"=\" is optional; arguments are separated by \";\")\n"
    "and prints its BIFF8 token bytes in hex, e.g. sheetout formula \"SUM(A1:B2;3)\".\n"
    "Exit codes: 0 compiled, 1 the formula is wrong (the message is printed), 2 usage.\n";

// Returns the exit code so that a caller can report the problem and leave in one statement.
int Usage(const char* problem) {
  std::fprintf(stderr, "sheetout: %s\n%s", problem, kUsage);
  return kExitUsage;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// The operands of a command: "--" ends the options, anything else starting with "-" is one.
bool Operands(const std::vector<std::string>& args, bool& help, bool* strict,
              std::vector<std::string>& out, std::string& problem) {
  // For "--strict -- -r.json out.xls", strict is set, "--" turns this flag off, and "-r.json" and
  // "out.xls" become operands. A null strict means the command has no such option, so "--strict"
  // then falls through to the unknown options.
  bool options = true;
  for (const std::string& a : args) {
    if (options && a == "--") {
      options = false;
    } else if (options && IsHelp(a)) {
      // The loop goes on after a help request, so "--help --foo" is still refused for its second
      // option.
      help = true;
    } else if (options && strict && a == "--strict") {
      *strict = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here: the length test lets it through as an operand.
      problem = "unknown option " + a;
      return false;
    } else {
      out.push_back(a);
    }
  }
  return true;
}

int Run(const std::string& command, const std::vector<std::string>& args) {
  bool help = false;
  RunOptions run;
  std::vector<std::string> operands;
  std::string problem;
  const char* commandHelp = command == "render"  ? kRenderHelp
                            : command == "check" ? kCheckHelp
                                                 : kFormulaHelp;
  // A formula may start with "-" ("-A1"): only --help counts as an option there.
  if (command == "formula" && args.size() == 1 && !IsHelp(args[0])) {
    operands = args;
  } else if (!Operands(args, help, command == "formula" ? nullptr : &run.strict, operands,
                       problem)) {
    return Usage(problem.c_str());
  }
  if (help) {
    std::fputs(commandHelp, stdout);
    return kExitWritten;
  }
  if (command == "render") {
    if (operands.size() != 2) return Usage("render takes REPORT.json and OUT.xls");
    return RenderReport(operands[0], operands[1], run);
  }
  if (command == "check") {
    if (operands.empty() || operands.size() > 2)
      return Usage("check takes REPORT.json and, optionally, OUT.xls");
    return CheckReportFile(operands[0], operands.size() == 2 ? operands[1] : "", run);
  }
  if (operands.size() != 1) return Usage("formula takes one TEXT (quote it)");
  try {
    std::printf("%s\n", FormulaHex(operands[0]).c_str());
    return kExitWritten;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheetout: %s\n", e.what());
    return kExitBadInput;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = CommandArguments(argc, argv);
  if (args.empty()) return Usage("no command given");
  const std::string& first = args[0];
  if (first == "--version") {
    std::puts(kVersion);
    return kExitWritten;
  }
  if (IsHelp(first) || first == "help") {
    std::printf(kHelp, kUsage);
    return kExitWritten;
  }
  if (first == "render" || first == "check" || first == "formula")
    return Run(first, std::vector<std::string>(args.begin() + 1, args.end()));
  return Usage(("unknown command " + first).c_str());
}
