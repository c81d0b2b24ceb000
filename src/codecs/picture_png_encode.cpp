// PNG files written with zlib alone, so that both systems encode alike: the signature, IHDR,
// one IDAT deflated row by row (filter 0 before each row), IEND, every chunk with its CRC.
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "codecs/picture_encode.h"

namespace sheetout::platform {
namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

// Appends a chunk: its length, type and data, then the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutBe32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  PutBe32(out, static_cast<uint32_t>(crc32(0L, out.data() + start, static_cast<uInt>(size + 4))));
}

// The image data: every row as filter 0 and its RGB or RGBA bytes, deflated as it is made.
std::vector<uint8_t> Deflated(const TBitmap& b) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  const int channels = b.HasAlpha ? 4 : 3;
  std::vector<uint8_t> row(1 + static_cast<size_t>(b.Width) * channels);
  std::vector<uint8_t> out;
  uint8_t chunk[64 * 1024];
  auto pump = [&](int flush) {
    int status;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) {
        deflateEnd(&z);
        throw std::runtime_error("The PNG compressor failed");
      }
      out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
  };
  try {
    for (int32_t y = 0; y < b.Height; ++y) {
      const uint32_t* px = b.Pixels.data() + static_cast<size_t>(y) * b.Width;
      uint8_t* p = row.data();
      *p++ = 0;  // filter: none
      for (int32_t x = 0; x < b.Width; ++x) {
        *p++ = static_cast<uint8_t>(px[x] >> 16);
        *p++ = static_cast<uint8_t>(px[x] >> 8);
        *p++ = static_cast<uint8_t>(px[x]);
        if (b.HasAlpha) *p++ = static_cast<uint8_t>(px[x] >> 24);
      }
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
      pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TBitmap& bitmap) {
  std::vector<uint8_t> out;
  if (bitmap.Width <= 0 || bitmap.Height <= 0 ||
      bitmap.Pixels.size() != static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height))
    return out;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(bitmap.Width));
  PutBe32(header, static_cast<uint32_t>(bitmap.Height));
  const uint8_t rest[5] = {8, static_cast<uint8_t>(bitmap.HasAlpha ? 6 : 2), 0, 0, 0};
  header.insert(header.end(), rest, rest + 5);  // 8 bits, RGB(A), deflate, filters, no interlace
  PutChunk(out, "IHDR", header.data(), header.size());
  const std::vector<uint8_t> data = Deflated(bitmap);
  PutChunk(out, "IDAT", data.data(), data.size());
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace sheetout::platform
