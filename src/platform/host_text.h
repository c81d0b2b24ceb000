// A string of the host as the library reads it: UTF-8.
//
// On Linux the host's bytes are taken as they are (where they are not valid UTF-8, the text
// functions read them as Windows-1252). On Windows a string that is not valid UTF-8 is read
// in the process's ANSI code page and converted; valid UTF-8 with a byte above 0x7F is
// UTF-8, so a host that passes UTF-8 gets the same file on both systems.
#pragma once

#if defined(_WIN32)
#include <string>
#endif

namespace sheetout::platform {

class THostText {
 public:
  explicit THostText(const char* text);  // null stays null
  THostText(const THostText&) = delete;
  THostText& operator=(const THostText&) = delete;

  // The text as UTF-8 (null for a null string); valid while this object lives.
  const char* c_str() const { return text_; }

 private:
#if defined(_WIN32)
  std::string converted_;  // the conversion, where one was made
#endif
  const char* text_;
};

#if !defined(_WIN32)
// Nothing to convert and nothing to keep: a call that reads several strings of the host
// builds no object for them.
inline THostText::THostText(const char* text) : text_(text) {}
#endif

}  // namespace sheetout::platform
