// The command line's arguments as UTF-8, whatever the system hands to main.
#pragma once

#include <string>
#include <vector>

namespace sheetout::cli {

// The arguments after the program's name. On Windows they are taken from the wide command
// line, since the char arguments of main are in the ANSI code page and lose every character
// that it lacks; elsewhere they are main's bytes.
std::vector<std::string> CommandArguments(int argc, char** argv);

}  // namespace sheetout::cli
