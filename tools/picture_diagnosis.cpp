#include "picture_diagnosis.h"
#include "utf8_path.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace sheetout::cli {
namespace {

namespace fs = std::filesystem;

struct Signature {
  const char* format;
  size_t offset;
  std::string_view bytes;
  bool supported;
};

using namespace std::string_view_literals;
// The sv suffix keeps the length of each literal, so signatures with zero bytes are not cut at the
// first one.
const Signature kSignatures[] = {
    {"BMP", 0, "BM"sv, true},
    {"ICO", 0, "\x00\x00\x01\x00"sv, true},
    {"WMF", 0, "\xD7\xCD\xC6\x9A"sv, true},
    {"WMF", 0, "\x01\x00\x09\x00"sv, true},
    {"WMF", 0, "\x02\x00\x09\x00"sv, true},
    {"EMF", 40, " EMF"sv, true},
    {"JPEG", 0, "\xFF\xD8\xFF"sv, true},
    {"PNG", 0, "\x89PNG\r\n\x1A\n"sv, true},
    {"GIF", 0, "GIF8"sv, false},
    {"TIFF", 0, "II*\x00"sv, false},
    {"TIFF", 0, "MM\x00*"sv, false},
    {"WebP", 8, "WEBP"sv, false},
    {"PDF", 0, "%PDF"sv, false},
    {"SVG", 0, "<svg"sv, false},
    {"PSD", 0, "8BPS"sv, false},
};

}  // namespace

std::string WhyPictureFails(const std::string& file) {
  std::error_code ec;
  const fs::path at = PathOfUtf8(file);
  const fs::file_status status = fs::status(at, ec);
  if (ec || !fs::exists(status)) return "the file does not exist";
  if (fs::is_directory(status)) return "it is a folder";
  std::ifstream in(at, std::ios::binary);
  char head[64] = {};
  in.read(head, sizeof head);
  const auto got = static_cast<size_t>(in.gcount());
  if (!in && !in.eof()) return "the file cannot be read";
  if (got == 0) return "the file is empty";
  const std::string_view data(head, got);
  for (const Signature& s : kSignatures) {
    if (data.size() < s.offset + s.bytes.size() || data.substr(s.offset, s.bytes.size()) != s.bytes)
      continue;
    if (!s.supported)
      return std::string(s.format) +
             " pictures are not supported (bmp, ico, wmf, emf, jpg/jpeg and png are)";
    return "the " + std::string(s.format) + " data is damaged or truncated, or does not match "
           "the file's extension";
  }
  return "the file is not a picture of a supported format (bmp, ico, wmf, emf, jpg/jpeg, png)";
}

}  // namespace sheetout::cli
