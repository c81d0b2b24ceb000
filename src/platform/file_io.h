// The file operations of the compound-file writer, in one small seam.
//
// Every operation returns 0 or an errno-style error code, so the caller decides how a failure
// is reported. Tests can make the n-th operation of a kind fail (see SetFileFault), which lets
// them walk a failure through every step of a save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sheetout::platform {

// What lies at a path (symbolic links followed).
enum class TPathKind { kMissing, kFile, kDirectory, kOther };

struct TPathInfo {
  TPathKind kind = TPathKind::kMissing;
  bool writable = false;  // an existing file may be written by this process
  std::string resolved;   // the path with a symbolic link resolved, else the path itself
};

// Fills info for path; a missing path is no error.
int InspectPath(const std::string& path, TPathInfo& info);

// Reads the whole file into bytes; false when it cannot be opened or read, or holds more
// than maxSize bytes.
bool ReadWholeFile(const std::string& path, int64_t maxSize, std::vector<uint8_t>& bytes);

// An open file handle; -1 when closed.
using TFileHandle = int;

// Creates a new file with a unique name beginning with prefix in folder, for writing only.
// Its permissions are those of the file at modeOf when that exists, else the process default.
int CreateUniqueFile(const std::string& folder, const std::string& prefix,
                     const std::string& modeOf, TFileHandle& handle, std::string& path);
// Writes all size bytes at the current offset.
int WriteFile(TFileHandle handle, const void* data, size_t size);
// Asks the system to start writing size bytes from offset to the disk, without waiting for
// it; nothing where the system cannot. The replace that ends a save then has little left
// to write.
void StartWriteBack(TFileHandle handle, int64_t offset, int64_t size);
// Moves the current offset to the absolute offset.
int SeekFile(TFileHandle handle, int64_t offset);
int CloseFile(TFileHandle handle);
// Replaces to by from in one step.
int RenameFile(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);

// Test hook: the operations that can be made to fail.
enum class TFileOp { kCreate, kWrite, kSeek, kClose, kRename, kCount };

// Makes the nth (from 1) operation of kind op after this call fail with error; nth 0 disables
// it. Resets the counter of op.
void SetFileFault(TFileOp op, int64_t nth, int error);
// Disables every fault and resets every counter.
void ResetFileFaults();
// Operations of kind op since the last reset.
int64_t FileOpCount(TFileOp op);

}  // namespace sheetout::platform
