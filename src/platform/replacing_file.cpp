/*
 * Gathers writes in a 256 KiB buffer and passes full buffers to a temporary file that takes the
 * target's place by a rename. Commit must flush, close and rename in that order. A failed write,
 * close or rename goes through Fail, which records the error so that later Write and Commit calls
 * throw it again.
 */
#include "platform/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_error.h"
#include "platform/temp_beside.h"

namespace sheetout::platform {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr int64_t kWriteBackStep = 1 << 20;

}  // namespace

TReplacingFile::TReplacingFile(const std::string& path) : buffer_(kBufferSize) {
  TTempBeside temp = CreateTempBeside(path);
  target_ = std::move(temp.target);
  tempPath_ = std::move(temp.tempPath);
  handle_ = temp.handle;
  shownTarget_ = path;
}

TReplacingFile::~TReplacingFile() {
  // Closed before removal: Windows opens the file without sharing and would refuse to delete it
  // while open.
  if (handle_ >= 0) CloseFile(handle_);
  if (!committed_ && !tempPath_.empty()) RemoveFile(tempPath_);
}

void TReplacingFile::Fail(int error) {
  failure_ = error;
  throw TFileError(shownTarget_, error);
}

void TReplacingFile::Write(const void* data, size_t size) {
  if (failure_) throw TFileError(shownTarget_, failure_);
  if (committed_) throw std::logic_error("write after commit");
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t n = std::min(size, kBufferSize - used_);
    std::memcpy(buffer_.data() + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
    if (used_ == kBufferSize) Flush();
  }
}

void TReplacingFile::Flush() {
  if (used_ == 0) return;
  if (const int e = WriteFile(handle_, buffer_.data(), used_)) Fail(e);
  flushed_ += static_cast<int64_t>(used_);
  used_ = 0;
  // A long file goes to the disk while the rest is made, rather than all at the end.
  if (flushed_ - writtenBack_ >= kWriteBackStep) {
    // Full buffers get here on every fourth flush, as 4 x 256 KiB is 1 MiB.
    StartWriteBack(handle_, writtenBack_, flushed_ - writtenBack_);
    writtenBack_ = flushed_;
  }
}

void TReplacingFile::Commit() {
  if (failure_) throw TFileError(shownTarget_, failure_);
  Flush();
  const int closed = CloseFile(handle_);
  // Cleared before the result is checked, so that the destructor does not close the handle again
  // when Fail throws.
  handle_ = -1;
  if (closed) Fail(closed);  // a failing close may mean lost data
  if (const int e = RenameFile(tempPath_, target_)) Fail(e);
  committed_ = true;
}

}  // namespace sheetout::platform
