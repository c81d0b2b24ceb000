// A file that could not be written, said in words.
#pragma once

#include <stdexcept>
#include <string>

namespace sheetout::platform {

// A path for a message: read as every text of the interface is (bytes that are not UTF-8
// as Windows-1252), so that the message is UTF-8 throughout.
std::string ShownPath(const std::string& path);

// The reason of an errno-style code in words: "permission denied", "no space left on device".
std::string FileErrorReason(int error);

// Raised only when the file system refuses or fails a file operation, so that callers can
// tell a failed write from content the file format cannot hold. The message names the
// file, as UTF-8: "cannot write /x/y.xls: permission denied".
class TFileError : public std::runtime_error {
 public:
  TFileError(const std::string& path, const std::string& reason);
  TFileError(const std::string& path, int error) : TFileError(path, FileErrorReason(error)) {}
};

}  // namespace sheetout::platform
