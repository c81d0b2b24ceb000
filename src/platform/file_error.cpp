/*
 * Builds the text of a failed write from a path and an errno code: common codes get fixed wording,
 * and the rest take the message of the standard library.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <system_error>

#include "platform/text.h"

namespace sheetout::platform {

std::string FileErrorReason(int error) {
  switch (error) {
    case ENOENT: return "folder does not exist";
    case ENOTDIR: return "a part of the path is not a folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "read-only file system";
    case EISDIR: return "is a folder";
    case ENOSPC: return "no space left on device";
#ifdef EDQUOT
    case EDQUOT: return "disk quota exceeded";
#endif
    case EFBIG: return "file too large for the system";
    case ENAMETOOLONG: return "file name too long";
    case EMFILE:
    case ENFILE: return "too many open files";
    case ENOMEM: return "out of memory";
    case EIO: return "input/output error";
    case 0: return "unknown error";
    default: {
      std::string text = std::generic_category().message(error);
      // The reason follows a colon in the message, so a leading ASCII capital is lowered to match
      // the fixed texts: "Broken pipe" becomes "broken pipe".
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
      return text;
    }
  }
}

std::string ShownPath(const std::string& path) {
  // An empty path is shown as a pair of quotes, so that the message does not have a gap where the
  // name belongs.
  return path.empty() ? std::string("\"\"") : EncodeUtf8(DecodeText(path));
}

TFileError::TFileError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write " + ShownPath(path) + ": " + reason) {}

}  // namespace sheetout::platform
