#include "platform/widgets/ImageList.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"

#include <wincodec.h>

namespace zub {

namespace {

/// Decodes a PNG into a 32-bit top-down DIB of pWidth x pHeight with premultiplied alpha.
TGdiObjectHandle DecodePng(std::span<const std::byte> pPng, int pWidth, int pHeight)
{
    TComPtr<IWICImagingFactory> factory;
    EComError::Check(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Put())),
        L"Creating the imaging factory");
    TComPtr<IWICStream> stream;
    EComError::Check(factory->CreateStream(stream.Put()), L"Creating an image stream");
    EComError::Check(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<std::byte*>(pPng.data())),
                                                  static_cast<DWORD>(pPng.size())),
                     L"Reading a PNG image");
    TComPtr<IWICBitmapDecoder> decoder;
    EComError::Check(
        factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put()),
        L"Decoding a PNG image");
    TComPtr<IWICBitmapFrameDecode> frame;
    EComError::Check(decoder->GetFrame(0, frame.Put()), L"Decoding a PNG image");
    TComPtr<IWICFormatConverter> converter;
    EComError::Check(factory->CreateFormatConverter(converter.Put()), L"Converting a PNG image");
    EComError::Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                           0.0, WICBitmapPaletteTypeCustom),
                     L"Converting a PNG image");
    IWICBitmapSource* source = converter.Get();
    TComPtr<IWICBitmapScaler> scaler;
    UINT width = 0;
    UINT height = 0;
    converter->GetSize(&width, &height);
    if (static_cast<int>(width) != pWidth || static_cast<int>(height) != pHeight) {
        EComError::Check(factory->CreateBitmapScaler(scaler.Put()), L"Scaling a PNG image");
        EComError::Check(scaler->Initialize(converter.Get(), static_cast<UINT>(pWidth), static_cast<UINT>(pHeight),
                                            WICBitmapInterpolationModeFant),
                         L"Scaling a PNG image");
        source = scaler.Get();
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), pWidth, -pHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    TGdiObjectHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    EOSError::Check(bitmap.IsValid(), L"Creating an image bitmap");
    const UINT stride = static_cast<UINT>(pWidth) * 4;
    EComError::Check(source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(pHeight), static_cast<BYTE*>(bits)),
                     L"Copying a PNG image");
    return bitmap;
}

} // namespace

TImageList::TImageList(int pWidth, int pHeight, int pColorDepth)
    : fWidth(pWidth), fHeight(pHeight), fColorDepth(pColorDepth)
{
    Create();
}

TImageList::~TImageList() = default;

void TImageList::Create()
{
    const UINT flags = fColorDepth >= 32 ? ILC_COLOR32 : (ILC_COLOR24 | ILC_MASK);
    fOwned.Reset(ImageList_Create(fWidth, fHeight, flags, 4, 4));
    EOSError::Check(fOwned.IsValid(), L"Creating an image list");
}

void TImageList::SetShared(HIMAGELIST pList)
{
    fShared = pList;
    if (pList) {
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(pList, &width, &height);
        fWidth = width;
        fHeight = height;
        fOwned.Reset();
    } else {
        Create();
    }
}

void TImageList::SetSize(int pWidth, int pHeight)
{
    fWidth = pWidth;
    fHeight = pHeight;
    fShared = nullptr;
    Create();
}

int TImageList::Count() const
{
    return ImageList_GetImageCount(Handle());
}

void TImageList::Clear()
{
    ImageList_RemoveAll(Handle());
}

int TImageList::Add(HBITMAP pImage, HBITMAP pMask)
{
    const int index = ImageList_Add(Handle(), pImage, pMask);
    EOSError::Check(index >= 0, L"Adding an image to an image list");
    return index;
}

int TImageList::AddIcon(HICON pIcon)
{
    const int index = ImageList_AddIcon(Handle(), pIcon);
    EOSError::Check(index >= 0, L"Adding an icon to an image list");
    return index;
}

int TImageList::AddPng(std::span<const std::byte> pPng)
{
    TGdiObjectHandle bitmap = DecodePng(pPng, fWidth, fHeight);
    return Add(static_cast<HBITMAP>(bitmap.Get()));
}

int TImageList::AddPngResource(std::wstring_view pName, HMODULE pModule)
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
    return AddPng({data, SizeofResource(module, resource)});
}

void TImageList::Replace(int pIndex, HICON pIcon)
{
    EOSError::Check(ImageList_ReplaceIcon(Handle(), pIndex, pIcon) >= 0, L"Replacing an image");
}

void TImageList::Delete(int pIndex)
{
    ImageList_Remove(Handle(), pIndex);
}

void TImageList::Draw(HDC pDc, int pX, int pY, int pIndex, bool pEnabled, UINT pStyle) const
{
    if (pIndex < 0 || !Handle())
        return;
    if (pEnabled || fColorDepth < 32) {
        if (pEnabled)
            ImageList_Draw(Handle(), pIndex, pDc, pX, pY, pStyle);
        else
            ImageList_DrawEx(Handle(), pIndex, pDc, pX, pY, 0, 0, CLR_NONE, GetSysColor(COLOR_BTNFACE),
                             pStyle | ILD_BLEND50);
        return;
    }
    IMAGELISTDRAWPARAMS params{};
    params.cbSize = sizeof(params);
    params.himl = Handle();
    params.i = pIndex;
    params.hdcDst = pDc;
    params.x = pX;
    params.y = pY;
    params.rgbBk = CLR_NONE;
    params.rgbFg = CLR_DEFAULT;
    params.fStyle = pStyle;
    params.fState = ILS_SATURATE;
    ImageList_DrawIndirect(&params);
}

TIconHandle TImageList::Icon(int pIndex) const
{
    return TIconHandle(ImageList_GetIcon(Handle(), pIndex, ILD_NORMAL));
}

} // namespace zub
