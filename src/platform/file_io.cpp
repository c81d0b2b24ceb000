/*
 * Carries out file operations through POSIX calls and reports failures as errno codes, except for
 * ReadWholeFile, which only tells success from failure. Creating, writing, seeking, closing and
 * renaming first ask InjectedError, which counts the call and may supply a failure set by
 * SetFileFault. The counters and faults are shared by the whole process.
 */
#include "platform/file_io.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace sheetout::platform {
namespace {

struct TFault {
  std::atomic<int64_t> count{0};
  std::atomic<int64_t> nth{0};
  std::atomic<int> error{0};
};

std::array<TFault, static_cast<size_t>(TFileOp::kCount)> gFaults;

// Counts one operation of kind op; returns the injected error for it, or 0.
int InjectedError(TFileOp op) {
  TFault& f = gFaults[static_cast<size_t>(op)];
  // Counting starts at 1, so an nth of 0 matches no call. With nth 2 the first call passes, the
  // second fails and the third passes again.
  const int64_t n = ++f.count;
  return n == f.nth.load() ? f.error.load() : 0;
}

// Six characters that make a file name unique with high probability; a collision only costs
// another attempt.
std::string UniqueSuffix() {
  static std::atomic<uint64_t> counter{std::random_device{}()};
  // Each call in a process gets its own counter value, and the process id helps to keep processes
  // apart that start from the same value.
  uint64_t x = counter.fetch_add(0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(getpid());
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;  // splitmix64 finaliser
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  // Takes six base-36 digits of x, which makes 36^6, about 2.2 billion, possible suffixes.
  for (int i = 0; i < 6; ++i, x /= 36) s.push_back(kAlphabet[x % 36]);
  return s;
}

}  // namespace

bool ReadWholeFile(const std::string& path, int64_t maxSize, std::vector<uint8_t>& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return false;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  if (size < 0 || size > maxSize || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  bytes.resize(static_cast<size_t>(size));
  // An empty file counts as read without a call to fread; a short read is a failure, though bytes
  // has been resized by then.
  return size == 0 || std::fread(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

int InspectPath(const std::string& path, TPathInfo& info) {
  info = TPathInfo{};
  info.resolved = path;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // A missing file, or a folder part that is not a folder: creating the file will tell.
    return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  }
  info.kind = S_ISREG(st.st_mode)   ? TPathKind::kFile
              : S_ISDIR(st.st_mode) ? TPathKind::kDirectory
                                    : TPathKind::kOther;
  // AT_EACCESS tests with the effective user and group, the ones that opening the file would use.
  info.writable = faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  struct stat lst;
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    // Replacing the link itself would cut it from the file it names.
    if (char* real = realpath(path.c_str(), nullptr)) {
      info.resolved = real;
      free(real);
    }
  }
  return 0;
}

// On failure handle stays -1 and path is left unchanged. O_EXCL makes open refuse an existing
// name, so another file is never overwritten; after 100 taken names the result is EEXIST.
int CreateUniqueFile(const std::string& folder, const std::string& prefix,
                     const std::string& modeOf, TFileHandle& handle, std::string& path) {
  handle = -1;
  if (const int e = InjectedError(TFileOp::kCreate)) return e;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + prefix + UniqueSuffix();
    // 0666 lets the umask decide, as for any new file.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    struct stat st;
    // The mode is set after opening because the umask would strip bits from a mode given to open.
    // A failure here is ignored and leaves the default permissions.
    if (!modeOf.empty() && stat(modeOf.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    handle = fd;
    path = candidate;
    return 0;
  }
  return EEXIST;
}

int WriteFile(TFileHandle handle, const void* data, size_t size) {
  if (const int e = InjectedError(TFileOp::kWrite)) return e;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. Requests
    // are capped at SSIZE_MAX, the most that the return value can express.
    const ssize_t n = write(handle, p, size < SSIZE_MAX ? size : SSIZE_MAX);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress without an error would otherwise repeat forever.
    if (n == 0) return EIO;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

void StartWriteBack(TFileHandle handle, int64_t offset, int64_t size) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Advice only: a refusal changes nothing about the data.
  sync_file_range(handle, static_cast<off_t>(offset), static_cast<off_t>(size),
                  SYNC_FILE_RANGE_WRITE);
#else
  (void)handle;
  (void)offset;
  (void)size;
#endif
}

int SeekFile(TFileHandle handle, int64_t offset) {
  if (const int e = InjectedError(TFileOp::kSeek)) return e;
  return lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
}

int CloseFile(TFileHandle handle) {
  const int injected = InjectedError(TFileOp::kClose);
  // The handle is released even when close reports an error (also EINTR on Linux).
  const int rc = close(handle);
  // The injected error is returned only after the real close, so a simulated failure does not leak
  // the descriptor.
  if (injected) return injected;
  return rc != 0 && errno != EINTR ? errno : 0;
}

int RenameFile(const std::string& from, const std::string& to) {
  if (const int e = InjectedError(TFileOp::kRename)) return e;
  return rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
}

int RemoveFile(const std::string& path) { return unlink(path.c_str()) != 0 ? errno : 0; }

void SetFileFault(TFileOp op, int64_t nth, int error) {
  TFault& f = gFaults[static_cast<size_t>(op)];
  // The fault is switched off while count and error change and is armed last, so an operation
  // running meanwhile does not meet a half-set fault.
  f.nth = 0;
  f.count = 0;
  f.error = error;
  f.nth = nth;
}

void ResetFileFaults() {
  for (size_t i = 0; i < gFaults.size(); ++i) SetFileFault(static_cast<TFileOp>(i), 0, 0);
}

int64_t FileOpCount(TFileOp op) { return gFaults[static_cast<size_t>(op)].count.load(); }

}  // namespace sheetout::platform
