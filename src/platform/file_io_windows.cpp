// The file operations on Windows: the wide API, so that every name reaches the file system
// as the UTF-16 of its UTF-8 text, and long names in the \\?\ form.
#include "platform/file_io.h"

#include <windows.h>

#include <cerrno>

#include "platform/file_io_internal.h"
#include "platform/text.h"

namespace sheetout::platform {
namespace {

using file_io::InjectedError;

// The errno-style code of a system error, as the callers map them to storage errors.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // the target is open in another program
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoOf(GetLastError()); }

std::wstring Widen(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }

// The absolute form of a path (no limit on its length); empty when the system has none.
std::wstring FullPath(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::wstring();
  std::wstring full(n, L'\0');
  const DWORD m = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (m == 0 || m >= n) return std::wstring();
  full.resize(m);
  return full;
}

// The path as the wide API takes it. A path that does not fit MAX_PATH (less the room a
// folder needs for its 8.3 entries) becomes its absolute \\?\ form, which has no such limit.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Widen(ToUtf16(path));
  if (wide.rfind(L"\\\\?\\", 0) == 0 || wide.rfind(L"//?/", 0) == 0) {
    for (wchar_t& c : wide)
      if (c == L'/') c = L'\\';
    return wide;
  }
  if (wide.size() < MAX_PATH - 12) return wide;
  const std::wstring full = FullPath(wide);
  if (full.empty()) return wide;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

// The absolute form of the path with '/' between its parts, as the caller splits it.
std::string AbsolutePath(const std::string& path) {
  const std::wstring full = FullPath(SystemPath(path));
  if (full.empty()) return path;
  std::u16string units(full.begin(), full.end());
  std::string out = Utf16ToUtf8(units);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

HANDLE ToHandle(TFileHandle h) { return LongToHandle(h); }

// True when a part of the path is longer than the 255 units that file systems take.
bool HasOverlongPart(const std::string& path) {
  size_t units = 0;
  for (char16_t c : ToUtf16(path)) {
    units = c == u'/' || c == u'\\' ? 0 : units + 1;
    if (units > 255) return true;
  }
  return false;
}

}  // namespace

int InspectPath(const std::string& path, TPathInfo& info) {
  info = TPathInfo{};
  if (HasOverlongPart(path)) return ENAMETOOLONG;
  info.resolved = AbsolutePath(path);
  const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A missing file or folder: creating the file will tell.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : ErrnoOf(error);
  }
  info.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TPathKind::kDirectory
              : (attributes & FILE_ATTRIBUTE_DEVICE)  ? TPathKind::kOther
                                                      : TPathKind::kFile;
  info.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
  return 0;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string&,
                     TFileHandle& handle, std::string& path) {
  handle = -1;
  if (const int e = InjectedError(TFileOp::kCreate)) return e;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + prefix +
        file_io::UniqueSuffix(GetCurrentProcessId());
    // No sharing: nobody opens the half-written file. The new file takes the folder's
    // permissions, as any new file there does.
    const HANDLE h = CreateFileW(SystemPath(candidate).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return ErrnoOf(error);
    }
    handle = HandleToLong(h);
    path = candidate;
    return 0;
  }
  return EEXIST;
}

int WriteFile(TFileHandle handle, const void* data, size_t size) {
  if (const int e = InjectedError(TFileOp::kWrite)) return e;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size < (DWORD{1} << 30) ? static_cast<DWORD>(size) : DWORD{1} << 30;
    DWORD written = 0;
    if (!::WriteFile(ToHandle(handle), p, chunk, &written, nullptr)) return LastErrno();
    if (written == 0) return EIO;
    p += written;
    size -= written;
  }
  return 0;
}

void StartWriteBack(TFileHandle, int64_t, int64_t) {
  // Windows has no advice of this kind; the flush at close writes everything.
}

int SeekFile(TFileHandle handle, int64_t offset) {
  if (const int e = InjectedError(TFileOp::kSeek)) return e;
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(ToHandle(handle), to, nullptr, FILE_BEGIN) ? 0 : LastErrno();
}

int CloseFile(TFileHandle handle) {
  const int injected = InjectedError(TFileOp::kClose);
  // The data is on the disk before the file replaces the old one.
  const bool flushed = FlushFileBuffers(ToHandle(handle)) != 0;
  const int flushError = flushed ? 0 : LastErrno();
  const bool closed = CloseHandle(ToHandle(handle)) != 0;
  if (injected) return injected;
  if (!flushed) return flushError;
  return closed ? 0 : LastErrno();
}

int RenameFile(const std::string& from, const std::string& to) {
  if (const int e = InjectedError(TFileOp::kRename)) return e;
  return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastErrno();
}

int RemoveFile(const std::string& path) {
  return DeleteFileW(SystemPath(path).c_str()) ? 0 : LastErrno();
}

bool ReadWholeFile(const std::string& path, int64_t maxSize, std::vector<uint8_t>& bytes) {
  const HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  int result = 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    result = LastErrno();
  } else if (size.QuadPart < 0 || size.QuadPart > maxSize) {
    result = EFBIG;
  } else {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size() && result == 0) {
      const size_t left = bytes.size() - done;
      const DWORD chunk = left < (DWORD{1} << 30) ? static_cast<DWORD>(left) : DWORD{1} << 30;
      DWORD read = 0;
      if (!ReadFile(h, bytes.data() + done, chunk, &read, nullptr)) result = LastErrno();
      else if (read == 0) result = EIO;  // shorter than it said
      done += read;
    }
  }
  CloseHandle(h);
  return result == 0;
}

}  // namespace sheetout::platform
