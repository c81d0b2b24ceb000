// A file written from start to end into a temporary file beside the target, which replaces
// the target only on Commit: until then an existing target is untouched, and a file
// destroyed without a successful Commit removes its temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace sheetout::platform {

class TReplacingFile {
 public:
  // Throws std::runtime_error naming the path and the reason when no temporary file can be
  // made beside it, or when the path is a folder or a file that may not be written.
  explicit TReplacingFile(const std::string& path);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  // Appends; buffered. After a failure every call throws the first failure again
  // (platform::TFileError, as every failure of this class).
  void Write(const void* data, size_t size);
  // Writes what is buffered, closes the file and renames it over the target.
  void Commit();

 private:
  void Flush();
  [[noreturn]] void Fail(int error);

  std::string target_;       // the resolved path that is replaced
  std::string shownTarget_;  // the path as the caller gave it, for messages
  std::string tempPath_;
  TFileHandle handle_ = -1;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  int64_t flushed_ = 0;      // bytes in the file
  int64_t writtenBack_ = 0;  // the bytes before it are on their way to the disk
  int failure_ = 0;  // the error of the first failed operation
  bool committed_ = false;
};

}  // namespace sheetout::platform
