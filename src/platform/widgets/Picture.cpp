#include "platform/widgets/Picture.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <wincodec.h>

namespace zub {

void SavePicture(HBITMAP pBitmap, std::wstring_view pPath, TPictureFormat pFormat)
{
    TComPtr<IWICImagingFactory> factory;
    EComError::Check(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Put())),
        L"Creating the imaging factory");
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
