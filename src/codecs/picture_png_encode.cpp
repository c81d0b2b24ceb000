// PNG files written through libpng, row by row from the bitmap's pixels. libpng reports
// errors by jumping back to setjmp; only memory can run out here, which is then raised.
#include <csetjmp>
#include <new>
#include <vector>

#include <png.h>

#include "codecs/picture_encode.h"

namespace sheetout::platform {
namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}
[[noreturn]] void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Silent(png_structp, png_const_charp) {}

// out and row live in the caller's frame so that a jump out of libpng skips no destructor.
bool EncodeInto(const TBitmap& b, std::vector<uint8_t>& out, std::vector<uint8_t>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Silent);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, WriteToVector, NoFlush);
  const int channels = b.HasAlpha ? 4 : 3;
  png_set_IHDR(png, info, static_cast<png_uint_32>(b.Width), static_cast<png_uint_32>(b.Height), 8,
               b.HasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  row.resize(static_cast<size_t>(b.Width) * channels);
  for (int32_t y = 0; y < b.Height; ++y) {
    const uint32_t* px = b.Pixels.data() + static_cast<size_t>(y) * b.Width;
    uint8_t* p = row.data();
    for (int32_t x = 0; x < b.Width; ++x) {
      *p++ = static_cast<uint8_t>(px[x] >> 16);
      *p++ = static_cast<uint8_t>(px[x] >> 8);
      *p++ = static_cast<uint8_t>(px[x]);
      if (b.HasAlpha) *p++ = static_cast<uint8_t>(px[x] >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmap& bitmap) {
  std::vector<uint8_t> out, row;
  if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
      bitmap.Pixels.size() != static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height))
    return out;
  if (!EncodeInto(bitmap, out, row)) throw std::bad_alloc();
  return out;
}

}  // namespace sheetout::platform
