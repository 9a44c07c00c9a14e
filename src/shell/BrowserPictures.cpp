#include "shell/BrowserPictures.h"

namespace zub {

namespace {

/// The browser's folder; null where it cannot be bound.
TComPtr<IShellFolder> BoundFolder(TCairnview& pBrowser)
{
    try {
        return pBrowser.ShellFolder();
    } catch (const ECairnviewError&) {
        return {};
    }
}

bool HasObject(const TCairnview& pBrowser) noexcept
{
    const TItemIdListRef& object = pBrowser.ItemIdList();
    return object && !object->IsInvalid();
}

PCUITEMID_CHILD CurrentChild(TCairnview& pBrowser) noexcept
{
    return HasObject(pBrowser) ? reinterpret_cast<PCUITEMID_CHILD>(pBrowser.ItemIdList()->WindowsPointer()) : nullptr;
}

} // namespace

IShellFolder* TCairnviewColumns::ColumnFolder()
{
    fFolder = BoundFolder(fBrowser);
    return fFolder.Get();
}

PCUITEMID_CHILD TCairnviewColumns::ColumnObject()
{
    return CurrentChild(fBrowser);
}

TItemIdListRef TCairnviewPictures::ImageItemIdList()
{
    const TItemIdListRef list = fBrowser.AbsoluteItemIdList();
    return list ? list : InvalidItemIdList();
}

IShellFolder* TCairnviewPictures::ImageFolder()
{
    fFolder = BoundFolder(fBrowser);
    return fFolder.Get();
}

PCUITEMID_CHILD TCairnviewPictures::ImageObject()
{
    return CurrentChild(fBrowser);
}

} // namespace zub
