/*
 * Finds a named picture among the program's resources and decodes it with Windows' imaging
 * component into 32-bit premultiplied pixels. Loading looks up the plain name first, then the
 * "@2x" name, and puts both results into one bitmap. Each public entry that decodes sets up COM
 * for its own call, then makes a factory that the decoding borrows. Failures come back as a null
 * pointer or an empty bitmap, with no error reported.
 */
#include "platform/win32/art_pictures.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "platform/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace platform::win32 {

namespace {

// The imaging component is a COM server; the thread that loads pictures may not have COM yet.
class ComForThisCall {
  public:
    // Fails when the thread already has COM in the other threading model; COM is usable then, but
    // this call added no reference. A repeated initialization in the same model succeeds and does
    // need its matching release.
    ComForThisCall() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThisCall() {
        if (initialized_) CoUninitialize();
    }
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;

  private:
    bool initialized_;
};

// The span points into the loaded program itself, so nothing is copied and nothing has to be
// freed.
std::optional<std::span<const std::byte>> ArtResource(const std::string& name) {
    // Names that would mean a resource number ("#12") or nothing are no art.
    if (name.empty() || name.front() == '#') return std::nullopt;
    const HMODULE program = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(program, ArtResourceName(name).c_str(), RT_RCDATA);
    if (found == nullptr) return std::nullopt;
    const HGLOBAL loaded = LoadResource(program, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::span(static_cast<const std::byte*>(bytes), SizeofResource(program, found));
}

std::shared_ptr<Win32BitmapData> Decode(IWICImagingFactory& factory, const void* bytes,
                                        std::size_t size) {
    // The stream takes its length as a DWORD, so a larger size would be cut short by the cast
    // below.
    if (bytes == nullptr || size == 0 || size > std::numeric_limits<DWORD>::max()) return nullptr;
    ComPtr<IWICStream> stream;
    // The stream reads the caller's bytes in place, so they must stay valid until decoding ends.
    // The cast only satisfies the signature; decoding does not write to them.
    if (FAILED(factory.CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                            static_cast<DWORD>(size))))
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapSource> converted;
    if (FAILED(factory.CreateDecoderFromStream(stream.Get(), nullptr,
                                               WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) ||
        FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &converted)))
        return nullptr;
    UINT width = 0;
    UINT height = 0;
    // Art is small; a size past this is a broken or hostile file, not a picture to allocate for.
    constexpr UINT Largest = 16384;
    if (FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > Largest || height > Largest)
        return nullptr;
    std::vector<std::uint32_t> pixels(std::size_t{width} * height);
    // Four bytes a pixel, rows without padding. At the largest size allowed, 16384 x 16384, the
    // buffer is 1,073,741,824 bytes, which still fits the UINT passed below.
    const UINT stride = width * 4;
    if (FAILED(converted->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data()))))
        return nullptr;
    return std::make_shared<Win32BitmapData>(static_cast<int>(width), static_cast<int>(height),
                                             std::move(pixels));
}

ComPtr<IWICImagingFactory> ImagingFactory() {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&factory))))
        return nullptr;
    return factory;
}

}  // namespace

std::wstring ArtResourceName(const std::string& name) {
    std::wstring wide = ToWide(name);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return wide;
}

std::string DoubleSizeName(const std::string& name) {
    // A dot before the last slash belongs to a folder, not an extension: "v1.2/logo" becomes
    // "v1.2/logo@2x".
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

std::shared_ptr<Win32BitmapData> DecodePicture(const void* bytes, std::size_t size) {
    // Declared before the factory so that it is destroyed after it: COM objects must be released
    // before CoUninitialize.
    const ComForThisCall com;
    const auto factory = ImagingFactory();
    return factory != nullptr ? Decode(*factory.Get(), bytes, size) : nullptr;
}

Bitmap LoadWin32Bitmap(const std::string& name) {
    const auto normalBytes = ArtResource(name);
    if (!normalBytes) return {};
    const ComForThisCall com;
    const auto factory = ImagingFactory();
    if (factory == nullptr) return {};
    const auto normal = Decode(*factory.Get(), normalBytes->data(), normalBytes->size());
    if (normal == nullptr) return {};
    const auto doubleBytes = ArtResource(DoubleSizeName(name));
    if (!doubleBytes) return Bitmap(normal);
    auto doubled = Decode(*factory.Get(), doubleBytes->data(), doubleBytes->size());
    // The bitmap keeps the normal picture's width and height; the doubled one only adds pixels.
    return Bitmap(std::make_shared<Win32BitmapData>(normal->Width(), normal->Height(),
                                                    normal->Pixels(), std::move(doubled)));
}

}  // namespace platform::win32
