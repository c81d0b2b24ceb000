#include "command_args.h"

namespace sheetout::cli {

std::vector<std::string> CommandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace sheetout::cli
