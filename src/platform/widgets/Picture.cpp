#include "platform/widgets/Picture.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/PixelBitmap.h"

#include <algorithm>
#include <wincodec.h>

namespace zub {

namespace {

TComPtr<IWICImagingFactory> ImagingFactory()
{
    TComPtr<IWICImagingFactory> factory;
    EComError::Check(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Put())),
        L"Creating the imaging factory");
    return factory;
}

} // namespace

TDecodedPicture DecodePicture(std::span<const std::byte> pBytes, int pWidth, int pHeight)
{
    const TComPtr<IWICImagingFactory> factory = ImagingFactory();
    TComPtr<IWICStream> stream;
    EComError::Check(factory->CreateStream(stream.Put()), L"Creating an image stream");
    EComError::Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<std::byte*>(pBytes.data())),
                                                  static_cast<DWORD>(pBytes.size())),
                     L"Reading a picture");
    TComPtr<IWICBitmapDecoder> decoder;
    EComError::Check(
        factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put()),
        L"Decoding a picture");
    TComPtr<IWICBitmapFrameDecode> frame;
    EComError::Check(decoder->GetFrame(0, frame.Put()), L"Decoding a picture");
    TComPtr<IWICFormatConverter> converter;
    EComError::Check(factory->CreateFormatConverter(converter.Put()), L"Converting a picture");
    EComError::Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                           0.0, WICBitmapPaletteTypeCustom),
                     L"Converting a picture");
    IWICBitmapSource* source = converter.Get();
    UINT width = 0;
    UINT height = 0;
    converter->GetSize(&width, &height);
    if (pWidth <= 0 || pHeight <= 0) {
        pWidth = static_cast<int>(width);
        pHeight = static_cast<int>(height);
    }
    TComPtr<IWICBitmapScaler> scaler;
    if (static_cast<int>(width) != pWidth || static_cast<int>(height) != pHeight) {
        EComError::Check(factory->CreateBitmapScaler(scaler.Put()), L"Scaling a picture");
        EComError::Check(scaler->Initialize(converter.Get(), static_cast<UINT>(pWidth), static_cast<UINT>(pHeight),
                                            WICBitmapInterpolationModeFant),
                         L"Scaling a picture");
        source = scaler.Get();
    }
    TPixelBitmap bitmap = MakePixelBitmap(pWidth, pHeight);
    EOSError::Check(bitmap.Pixels != nullptr, L"Creating a picture bitmap");
    void* bits = bitmap.Pixels;
    TDecodedPicture picture{std::move(bitmap.Bitmap), pWidth, pHeight};
    const UINT stride = static_cast<UINT>(pWidth) * 4;
    EComError::Check(source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(pHeight), static_cast<BYTE*>(bits)),
                     L"Copying a picture");
    const std::span<const RGBQUAD> pixels(static_cast<const RGBQUAD*>(bits),
                                          static_cast<size_t>(pWidth) * static_cast<size_t>(pHeight));
    picture.HasAlpha = std::ranges::any_of(pixels, [](const RGBQUAD& pPixel) { return pPixel.rgbReserved != 255; });
    return picture;
}

std::span<const std::byte> RawDataResource(std::wstring_view pName, HMODULE pModule)
{
    const std::wstring name(pName);
    HMODULE module = pModule ? pModule : GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!resource)
        throw EOSError(GetLastError(), L"Finding the image resource " + name);
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* data = static_cast<const std::byte*>(LockResource(loaded));
    if (!data)
        throw EOSError(GetLastError(), L"Loading the image resource " + name);
    return {data, SizeofResource(module, resource)};
}

void SavePicture(HBITMAP pBitmap, std::wstring_view pPath, TPictureFormat pFormat)
{
    const TComPtr<IWICImagingFactory> factory = ImagingFactory();
    TComPtr<IWICBitmap> bitmap;
    EComError::Check(factory->CreateBitmapFromHBITMAP(pBitmap, nullptr, WICBitmapIgnoreAlpha, bitmap.Put()),
                     L"Reading the picture");
    const std::wstring path(pPath);
    TComPtr<IWICStream> stream;
    EComError::Check(factory->CreateStream(stream.Put()), L"Creating the picture file");
    EComError::Check(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), L"Creating " + path);
    static constexpr const GUID* cFormats[] = {&GUID_ContainerFormatPng, &GUID_ContainerFormatBmp,
                                               &GUID_ContainerFormatJpeg};
    TComPtr<IWICBitmapEncoder> encoder;
    EComError::Check(factory->CreateEncoder(*cFormats[static_cast<int>(pFormat)], nullptr, encoder.Put()),
                     L"Creating the picture encoder");
    EComError::Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), L"Writing " + path);
    TComPtr<IWICBitmapFrameEncode> frame;
    EComError::Check(encoder->CreateNewFrame(frame.Put(), nullptr), L"Writing " + path);
    EComError::Check(frame->Initialize(nullptr), L"Writing " + path);
    UINT width = 0;
    UINT height = 0;
    bitmap->GetSize(&width, &height);
    EComError::Check(frame->SetSize(width, height), L"Writing " + path);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    EComError::Check(frame->SetPixelFormat(&format), L"Writing " + path);
    EComError::Check(frame->WriteSource(bitmap.Get(), nullptr), L"Writing " + path);
    EComError::Check(frame->Commit(), L"Writing " + path);
    EComError::Check(encoder->Commit(), L"Writing " + path);
}

void SaveWindowPicture(HWND pWindow, std::wstring_view pPath, TPictureFormat pFormat)
{
    RECT bounds;
    GetWindowRect(pWindow, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    HDC screen = GetDC(nullptr);
    TGdiObjectHandle bitmap(CreateCompatibleBitmap(screen, width, height));
    TMemoryDcHandle memory(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    EOSError::Check(bitmap.IsValid() && memory.IsValid(), L"Capturing a window");
    const HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
    RedrawWindow(pWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC window = GetWindowDC(pWindow);
    BitBlt(memory.Get(), 0, 0, width, height, window, 0, 0, SRCCOPY);
    ReleaseDC(pWindow, window);
    SelectObject(memory.Get(), old);
    SavePicture(static_cast<HBITMAP>(bitmap.Get()), pPath, pFormat);
}

} // namespace zub
