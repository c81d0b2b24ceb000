// PNG files through libpng, with their transparency: palette, grey, 16-bit, interlaced and
// transparent-colour images all become straight-alpha pixels. libpng reports errors by
// jumping back to setjmp; the load then fails.
#include <csetjmp>
#include <vector>

#include <png.h>

#include "codecs/picture_bytes.h"
#include "codecs/picture_decoders.h"

namespace sheetout::platform::pictures {
namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (!InRange(r->size, r->pos, length)) png_error(png, "truncated");
  std::copy(r->data + r->pos, r->data + r->pos + length, out);
  r->pos += length;
}

[[noreturn]] void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Silent(png_structp, png_const_charp) {}

// Reads RGBA bytes into the bitmap's pixel storage. The bitmap and rows live in the
// caller's frame so that a jump out of libpng skips no destructor; only trivially
// destructible objects live here.
bool DecodeInto(const uint8_t* data, size_t size, TBitmap& bitmap, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Silent);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{data, size, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(kMaxPixels), static_cast<png_uint_32>(kMaxPixels));
  png_set_chunk_malloc_max(png, 64u << 20);
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  if (!PixelSizeAllowed(width, height)) png_error(png, "too large");

  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, low-depth grey to 8 bits, transparent colour to alpha
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // for images without alpha
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");

  bitmap.Width = static_cast<int32_t>(width);
  bitmap.Height = static_cast<int32_t>(height);
  bitmap.Pixels.resize(static_cast<size_t>(width) * height);
  auto* bytes = reinterpret_cast<png_bytep>(bitmap.Pixels.data());
  rows.resize(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = bytes + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool DecodePngBitmap(const uint8_t* data, size_t size, TBitmap& out) {
  if (!InRange(size, 0, 8) || png_sig_cmp(data, 0, 8) != 0) return false;
  TBitmap bitmap;
  std::vector<png_bytep> rows;
  if (!DecodeInto(data, size, bitmap, rows)) return false;
  // R, G, B, A bytes in place into 0xAARRGGBB.
  auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Pixels.data());
  for (size_t i = 0; i < bitmap.Pixels.size(); ++i) {
    const uint8_t* p = bytes + 4 * i;
    const uint32_t argb = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
                          (static_cast<uint32_t>(p[1]) << 8) | p[2];
    bitmap.Pixels[i] = argb;
  }
  out = std::move(bitmap);
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, TPicture& out) {
  TBitmap bitmap;
  if (!DecodePngBitmap(data, size, bitmap)) return false;
  out = TPicture::FromBitmap(std::move(bitmap));
  return !out.Empty();
}

}  // namespace sheetout::platform::pictures
