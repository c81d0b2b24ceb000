// JPEG files through libjpeg's decompression interface: colour, greyscale, CMYK and YCCK
// (also Adobe's inverted CMYK), baseline and progressive. libjpeg reports errors by calling
// error_exit, whose default ends the process; here it jumps back and the load fails.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform::pictures {
namespace {

// Progressive files with more scans than this are refused: real encoders use a dozen.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr base;  // first: libjpeg sees a jpeg_error_mgr*
  std::jmp_buf jump;
  bool truncated;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  // Warnings are tolerated, except the end of data before the image is complete.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

void Silent(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
}

// Decodes into pixels and row, which live in the caller's frame so that a jump out of
// libjpeg skips no destructor. Only trivially destructible objects live here.
bool DecodeInto(const uint8_t* data, size_t size, TBitmap& bitmap, std::vector<uint8_t>& row) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = ErrorExit;
  err.base.emit_message = EmitMessage;
  err.base.output_message = Silent;
  err.truncated = false;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  progress.progress_monitor = LimitScans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !PixelSizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  // Adobe writes CMYK inverted (0 = full ink), as Photoshop does.
  const bool inverted = cmyk && cinfo.saw_Adobe_marker;
  jpeg_start_decompress(&cinfo);

  const size_t w = cinfo.output_width, h = cinfo.output_height;
  const int components = cinfo.output_components;
  if (!PixelSizeAllowed(static_cast<int64_t>(w), static_cast<int64_t>(h)) ||
      components != (cmyk ? 4 : grey ? 1 : 3)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  bitmap.Width = static_cast<int32_t>(w);
  bitmap.Height = static_cast<int32_t>(h);
  bitmap.Pixels.resize(w * h);
  row.resize(w * static_cast<size_t>(components));
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t y = cinfo.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) break;
    uint32_t* dst = bitmap.Pixels.data() + y * w;
    const uint8_t* s = row.data();
    for (size_t x = 0; x < w; ++x) {
      if (grey) {
        dst[x] = Opaque(s[x], s[x], s[x]);
      } else if (cmyk) {
        const uint8_t* p = s + 4 * x;
        uint32_t c = p[0], m = p[1], yy = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        // Now 255 means no ink: the colour is (255 - ink) scaled by (255 - black ink).
        dst[x] = Opaque((c * k + 127) / 255, (m * k + 127) / 255, (yy * k + 127) / 255);
      } else {
        dst[x] = Opaque(s[3 * x], s[3 * x + 1], s[3 * x + 2]);
      }
    }
  }
  const bool complete = cinfo.output_scanline == cinfo.output_height;
  if (complete) jpeg_finish_decompress(&cinfo);
  const bool truncated = err.truncated;
  jpeg_destroy_decompress(&cinfo);
  return complete && !truncated;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, TPicture& out) {
  if (!InRange(size, 0, 3) || data[0] != 0xFF || data[1] != 0xD8) return false;
  TBitmap bitmap;
  std::vector<uint8_t> row;
  if (!DecodeInto(data, size, bitmap, row)) return false;
  out = TPicture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
