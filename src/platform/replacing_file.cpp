#include "platform/replacing_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_error.h"

namespace sheetout::platform {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr int64_t kWriteBackStep = 1 << 20;

// Folder and name of a path; the folder of a bare name is ".".
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.sheetout-", the name cut at a character boundary so that the temporary name
// stays within the usual 255-byte limit.
std::string TempPrefix(const std::string& name) {
  size_t n = std::min<size_t>(name.size(), 200);
  while (n > 0 && n < name.size() && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80) --n;
  return "." + name.substr(0, n) + ".sheetout-";
}

}  // namespace

TReplacingFile::TReplacingFile(const std::string& path) : buffer_(kBufferSize) {
  // The same refusals, in the same words, as the compound file's.
  if (path.empty()) throw TFileError(path, "no file name given");
  TPathInfo info;
  if (const int e = InspectPath(path, info)) throw TFileError(path, e);
  if (info.kind == TPathKind::kDirectory) throw TFileError(path, EISDIR);
  if (info.kind == TPathKind::kOther) throw TFileError(path, "is not a regular file");
  if (info.kind == TPathKind::kFile && !info.writable) throw TFileError(path, EACCES);
  std::string folder, name;
  SplitPath(info.resolved, folder, name);
  if (name.empty()) throw TFileError(path, "ends in a slash: no file name given");
  if (const int e = CreateUniqueFile(folder, TempPrefix(name),
                                     info.kind == TPathKind::kFile ? info.resolved : "", handle_,
                                     tempPath_))
    throw TFileError(path, e);
  target_ = info.resolved;
  shownTarget_ = path;
}

TReplacingFile::~TReplacingFile() {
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
    StartWriteBack(handle_, writtenBack_, flushed_ - writtenBack_);
    writtenBack_ = flushed_;
  }
}

void TReplacingFile::Commit() {
  if (failure_) throw TFileError(shownTarget_, failure_);
  Flush();
  const int closed = CloseFile(handle_);
  handle_ = -1;
  if (closed) Fail(closed);  // a failing close may mean lost data
  if (const int e = RenameFile(tempPath_, target_)) Fail(e);
  committed_ = true;
}

}  // namespace sheetout::platform
