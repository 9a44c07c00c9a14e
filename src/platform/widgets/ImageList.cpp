#include "platform/widgets/ImageList.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Picture.h"

namespace zub {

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

void TImageList::SetColorDepth(int pColorDepth)
{
    fColorDepth = pColorDepth;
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
    TGdiObjectHandle bitmap = DecodePicture(pPng, fWidth, fHeight).Bitmap;
    return Add(static_cast<HBITMAP>(bitmap.Get()));
}

int TImageList::AddPngResource(std::wstring_view pName, HMODULE pModule)
{
    return AddPng(RawDataResource(pName, pModule));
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
    DrawGreyed(pDc, pX, pY, pIndex, pStyle);
}

void TImageList::DrawGreyed(HDC pDc, int pX, int pY, int pIndex, UINT pStyle, COLORREF pBackground,
                            COLORREF pForeground) const
{
    if (pIndex < 0 || !Handle())
        return;
    IMAGELISTDRAWPARAMS params{};
    params.cbSize = sizeof(params);
    params.himl = Handle();
    params.i = pIndex;
    params.hdcDst = pDc;
    params.x = pX;
    params.y = pY;
    params.rgbBk = pBackground;
    params.rgbFg = pForeground;
    params.fStyle = pStyle;
    params.fState = ILS_SATURATE;
    ImageList_DrawIndirect(&params);
}

TIconHandle TImageList::Icon(int pIndex) const
{
    return TIconHandle(ImageList_GetIcon(Handle(), pIndex, ILD_NORMAL));
}

} // namespace zub
