// A string of the host as the library reads it: UTF-8.
//
// On Linux the host's bytes are taken as they are (where they are not valid UTF-8, the text
// functions read them as Windows-1252). On Windows a string that is not valid UTF-8 is read
// in the process's ANSI code page and converted; valid UTF-8 with a byte above 0x7F is
// UTF-8, so a host that passes UTF-8 gets the same file on both systems.
#pragma once

#include <string>

namespace sheetout::platform {

class THostText {
 public:
  explicit THostText(const char* text);  // null stays null
  THostText(const THostText&) = delete;
  THostText& operator=(const THostText&) = delete;

  // The text as UTF-8 (null for a null string); valid while this object lives.
  const char* c_str() const { return text_; }

 private:
  std::string converted_;
  const char* text_;
};

}  // namespace sheetout::platform
