/*
 * Picks one decoder for a picture, by extension or, without one, by the first bytes, and runs it
 * on the whole data. Loading from a path reads the file and hands its bytes and extension to the
 * in-memory loader, which does the decoding. No state is kept between calls.
 */
#include "codecs/picture_loader.h"

#include <cstring>
#include <memory>
#include <vector>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"
#include "platform/file_io.h"

namespace sheetout::platform {
namespace {

using Decoder = bool (*)(const uint8_t*, size_t, TPicture&);

// Files above this size are not pictures we take in.
constexpr long kMaxFileSize = 512L * 1024 * 1024;

Decoder DecoderForExtension(std::string_view ext) {
  struct Entry {
    const char* ext;
    Decoder decoder;
  };
  static constexpr Entry kDecoders[] = {
      {"bmp", pictures::DecodeBmp}, {"ico", pictures::DecodeIco},
      {"wmf", pictures::DecodeWmf}, {"emf", pictures::DecodeEmf},
      {"jpg", pictures::DecodeJpeg}, {"jpeg", pictures::DecodeJpeg},
      {"png", pictures::DecodePng},
  };
  for (const Entry& e : kDecoders) {
    // Equal lengths keep the index below inside both strings and stop "jpe" from matching "jpeg".
    if (ext.size() != std::strlen(e.ext)) continue;
    bool same = true;
    for (size_t i = 0; i < ext.size() && same; ++i) {
      // Only A to Z are folded, whatever the locale, so table entries must be lower case.
      const char c = ext[i] >= 'A' && ext[i] <= 'Z' ? static_cast<char>(ext[i] - 'A' + 'a') : ext[i];
      same = c == e.ext[i];
    }
    if (same) return e.decoder;
  }
  return nullptr;
}

// The format of a file without extension, from its first bytes.
Decoder DecoderForContent(const uint8_t* d, size_t n) {
  using pictures::InRange;
  using pictures::Le16;
  using pictures::Le32;
  if (InRange(n, 0, 2) && d[0] == 'B' && d[1] == 'M') return pictures::DecodeBmp;
  if (InRange(n, 0, 3) && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return pictures::DecodeJpeg;
  if (InRange(n, 0, 8) && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return pictures::DecodePng;
  if (InRange(n, 0, 44) && Le32(d) == 1 && Le32(d + 40) == 0x464D4520) return pictures::DecodeEmf;
  if (InRange(n, 0, 4) && Le32(d) == 0x9AC6CDD7) return pictures::DecodeWmf;  // placeable
  if (InRange(n, 0, 6) && Le16(d) == 0 && (Le16(d + 2) == 1 || Le16(d + 2) == 2) && Le16(d + 4) > 0)
    return pictures::DecodeIco;
  // A plain metafile has 9 in its second word; the EMF test above needs 0 there, so the two cannot
  // both match.
  if (InRange(n, 0, 18) && (Le16(d) == 1 || Le16(d) == 2) && Le16(d + 2) == 9 &&
      (Le16(d + 4) == 0x0100 || Le16(d + 4) == 0x0300))
    return pictures::DecodeWmf;
  return nullptr;
}

// The extension of the file name (after the last dot of the last path component), or
// empty when there is none.
std::string_view ExtensionOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searching only the last component makes "a.b/scan" extensionless; "scan." also yields an empty
  // extension, so both go by content.
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

bool LoadPictureFromMemory(const uint8_t* data, size_t size, std::string_view extension,
                           TPicture& out) {
  out = TPicture();
  if (data == nullptr) size = 0;
  // A given extension wins over the content: PNG data named "x.jpg" goes to the JPEG decoder.
  const Decoder decoder =
      extension.empty() ? DecoderForContent(data, size) : DecoderForExtension(extension);
  if (decoder == nullptr) return false;
  // Decoding into a local keeps a half-filled picture out of the caller's object on failure.
  TPicture picture;
  if (!decoder(data, size, picture) || picture.Empty()) return false;
  out = std::move(picture);
  return true;
}

bool LoadPicture(const std::string& path, TPicture& out) {
  out = TPicture();
  const std::string_view ext = ExtensionOf(path);
  // Refuses unknown extensions before reading up to 512 MB.
  if (!ext.empty() && DecoderForExtension(ext) == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, kMaxFileSize, bytes)) return false;
  return LoadPictureFromMemory(bytes.data(), bytes.size(), ext, out);
}

}  // namespace sheetout::platform
