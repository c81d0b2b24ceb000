#include "platform/temp_beside.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/file_error.h"

namespace sheetout::platform {
namespace {

// Folder and name of a path; the folder of a bare name is ".".
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// ".<name>.sheetout-", with the name cut (at a character boundary) so that the temporary
// name stays within the usual 255-byte limit.
std::string TempPrefix(const std::string& name) {
  size_t n = std::min<size_t>(name.size(), 200);
  while (n > 0 && n < name.size() && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80) --n;
  return "." + name.substr(0, n) + ".sheetout-";
}

}  // namespace

TTempBeside CreateTempBeside(const std::string& path) {
  if (path.empty()) throw TFileError(path, "no file name given");
  TPathInfo info;
  if (const int e = InspectPath(path, info)) throw TFileError(path, e);
  if (info.kind == TPathKind::kDirectory) throw TFileError(path, EISDIR);
  if (info.kind == TPathKind::kOther) throw TFileError(path, "is not a regular file");
  if (info.kind == TPathKind::kFile && !info.writable) throw TFileError(path, EACCES);
  std::string folder, name;
  SplitPath(info.resolved, folder, name);
  if (name.empty()) throw TFileError(path, "ends in a slash: no file name given");
  TTempBeside made{info.resolved, {}, {}};
  if (const int e = CreateUniqueFile(folder, TempPrefix(name),
                                     info.kind == TPathKind::kFile ? info.resolved : "", made.handle,
                                     made.tempPath))
    throw TFileError(path, e);
  return made;
}

}  // namespace sheetout::platform
