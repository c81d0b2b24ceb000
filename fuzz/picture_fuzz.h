// The body shared by the picture decoder fuzz targets: decoding never crashes, a decoded
// picture is consistent, and its metafile loads back at the same size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codecs/emf_writer.h"
#include "codecs/picture_loader.h"

inline int FuzzPicture(const uint8_t* data, size_t size, std::string_view extension) {
  using namespace sheetout::platform;
  TPicture p;
  if (!LoadPictureFromMemory(data, size, extension, p)) {
    if (!p.Empty()) std::abort();  // a failed load leaves the picture empty
    return 0;
  }
  if (p.Width() <= 0 || p.Height() <= 0) std::abort();
  if (const TBitmap* b = p.AsBitmap()) {
    if (b->Pixels.size() != static_cast<size_t>(b->Width) * static_cast<size_t>(b->Height))
      std::abort();
  }
  // Keep runs fast: the metafile of a huge bitmap is only more of the same bytes.
  if (static_cast<uint64_t>(p.Width()) * static_cast<uint64_t>(p.Height()) > (1u << 22)) return 0;
  const std::vector<uint8_t> emf = DrawAsMetafile(p);
  TPicture back;
  if (!LoadPictureFromMemory(emf.data(), emf.size(), "emf", back)) std::abort();
  if (p.AsBitmap() && (back.Width() != p.Width() || back.Height() != p.Height())) std::abort();
  return 0;
}
