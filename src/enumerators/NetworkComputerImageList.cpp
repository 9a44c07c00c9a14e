#include "enumerators/NetworkComputerImageList.h"

#include "platform/runtime/Exception.h"

#include <commctrl.h>

#include <memory>

namespace zub {

namespace {

constexpr COLORREF cTransparent = RGB(0xFF, 0x00, 0xFF);

std::unique_ptr<TNetworkComputerImageList>& SharedList()
{
    static std::unique_ptr<TNetworkComputerImageList> list;
    return list;
}

} // namespace

TZubRessourceImageList::TZubRessourceImageList() : fList(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1))
{
    if (!fList)
        throw EOSError(GetLastError(), L"Creating an image list");
}

int TZubRessourceImageList::Count() const noexcept
{
    return ImageList_GetImageCount(fList.Get());
}

void TZubRessourceImageList::AddResourceBitmap(std::wstring_view pResName)
{
    const std::wstring name(pResName);
    const TGdiObjectHandle bitmap(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        throw EOSError(GetLastError(), L"Finding the bitmap resource " + name);
    if (ImageList_AddMasked(fList.Get(), static_cast<HBITMAP>(bitmap.Get()), cTransparent) < 0)
        throw EOSError(GetLastError(), L"Adding the bitmap resource " + name);
}

void TNetworkComputerImageList::LoadImages()
{
    for (const auto image : {TNetworkComputerImages::imgCustomServer, TNetworkComputerImages::imgComputer,
                             TNetworkComputerImages::imgServer})
        AddResourceBitmap(EnumName(image));
}

TNetworkComputerImageList& NetworkComputerImages()
{
    auto& list = SharedList();
    if (!list)
        list = std::make_unique<TNetworkComputerImageList>();
    return *list;
}

void FreeNetworkComputerImages() noexcept
{
    SharedList().reset();
}

} // namespace zub
