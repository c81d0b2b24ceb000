// File names as the command line handles them: UTF-8 text on every system (the arguments
// and the report's picture paths), converted to the system's path form only to open a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sheetout::cli {

// On Windows a path made from a plain std::string is read in the ANSI code page, which
// cannot hold every name; made from UTF-8 it holds them all. Elsewhere a name is its bytes,
// whatever they are.
inline std::filesystem::path PathOfUtf8(std::string_view utf8) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(std::string(utf8));
#endif
}

inline std::string Utf8OfPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
#else
  return path.string();
#endif
}

}  // namespace sheetout::cli
