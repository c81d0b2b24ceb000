#include "codecs/wic_decoder_windows.h"

#include <windows.h>
#include <wincodec.h>

#include <vector>

#include "codecs/picture_bytes.h"

namespace sheetout::platform::pictures {
namespace {

// Releases a COM interface at the end of its scope.
template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  ~TComPtr() {
    if (p_) p_->Release();
  }
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM for the calling thread as long as a decode runs. A host thread that has COM in
// another apartment already keeps it: WIC works in either.
class TComScope {
 public:
  TComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~TComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

// CMYK ink (255 = full ink; WIC turns Adobe's inverted files round) as the JPEG decoder
// of the Linux build mixes it: (255 - ink) scaled by (255 - black ink).
uint32_t CmykToPixel(const uint8_t* p) {
  const uint32_t c = 255u - p[0], m = 255u - p[1], y = 255u - p[2], k = 255u - p[3];
  return Opaque((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
}

bool Decode(const uint8_t* data, size_t size, TWicFormat format, TBitmap& out) {
  TComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
    return false;
  TComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
    return false;
  TComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)))
    return false;
  GUID container;
  if (FAILED(decoder->GetContainerFormat(&container)) ||
      container != (format == TWicFormat::kJpeg ? GUID_ContainerFormatJpeg : GUID_ContainerFormatPng))
    return false;
  TComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
      !PixelSizeAllowed(width, height))
    return false;
  WICPixelFormatGUID pixelFormat;
  if (FAILED(frame->GetPixelFormat(&pixelFormat))) return false;

  TBitmap bitmap;
  bitmap.Width = static_cast<int32_t>(width);
  bitmap.Height = static_cast<int32_t>(height);
  bitmap.Pixels.resize(static_cast<size_t>(width) * height);
  const UINT stride = width * 4;
  const UINT bytes = stride * height;
  if (pixelFormat == GUID_WICPixelFormat32bppCMYK) {
    std::vector<uint8_t> cmyk(bytes);
    if (FAILED(frame->CopyPixels(nullptr, stride, bytes, cmyk.data()))) return false;
    for (size_t i = 0; i < bitmap.Pixels.size(); ++i) bitmap.Pixels[i] = CmykToPixel(&cmyk[4 * i]);
  } else {
    // BGRA bytes are the 0xAARRGGBB words of a little-endian machine.
    TComPtr<IWICBitmapSource> converted;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), &converted)) ||
        FAILED(converted->CopyPixels(nullptr, stride, bytes,
                                     reinterpret_cast<BYTE*>(bitmap.Pixels.data()))))
      return false;
  }
  out = std::move(bitmap);
  return true;
}

}  // namespace

bool DecodeWithWic(const uint8_t* data, size_t size, TWicFormat format, TBitmap& out) {
  if (data == nullptr || size == 0 || size > 0xFFFFFFFFu) return false;
  const TComScope com;
  return com.Usable() && Decode(data, size, format, out);
}

}  // namespace sheetout::platform::pictures
