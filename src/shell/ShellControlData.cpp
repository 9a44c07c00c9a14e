// The data objects that the controls hand to drag and drop and the clipboard for files anywhere.
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellApi.h"
#include "shell/ShellControlHelper.h"

#include <algorithm>
#include <vector>

namespace zub {

namespace {

/// The names that a data object's CF_HDROP describes; empty when it has none.
std::vector<std::wstring> DropNames(IDataObject* pDataObject)
{
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(pDataObject->GetData(&format, &medium)))
        return {};
    TScopeGuard release([&] { ReleaseStgMedium(&medium); });
    return FileNamesFromHDrop(static_cast<HDROP>(medium.hGlobal));
}

bool SameNames(std::vector<std::wstring> pLeft, std::vector<std::wstring> pRight)
{
    if (pLeft.size() != pRight.size())
        return false;
    const auto order = [](const std::wstring& pA, const std::wstring& pB) {
        return CompareStringOrdinal(pA.c_str(), -1, pB.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    };
    std::ranges::sort(pLeft, order);
    std::ranges::sort(pRight, order);
    return std::ranges::equal(pLeft, pRight, [](const auto& pA, const auto& pB) { return SamePath(pA, pB); });
}

} // namespace

TComPtr<IDataObject> TShellControlHelper::GetDataObjectForMultiFiles(TStringList& pFiles)
{
    std::vector<TPidl> lists;
    std::vector<std::wstring> paths;
    for (int i = pFiles.Count() - 1; i >= 0; --i) {
        TPidl list = PathToPidl(nullptr, pFiles.Get(i));
        if (!list) {
            pFiles.Delete(i);
            continue;
        }
        lists.insert(lists.begin(), std::move(list));
        paths.insert(paths.begin(), pFiles.Get(i));
    }
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    if (!desktop)
        throw EComError(E_FAIL, L"SHGetDesktopFolder");

    // Files of one folder are handed over as children of that folder; lists of several levels below the desktop
    // are misread by some shells, so their data object is checked before it is given out.
    const std::wstring parent = paths.empty() ? std::wstring() : TPath::ExtractDirectory(paths.front());
    const bool oneParent = !parent.empty() && std::ranges::all_of(paths, [&](const std::wstring& pPath) {
        return SamePath(TPath::ExtractDirectory(pPath), parent);
    });
    TComPtr<IDataObject> result;
    if (oneParent) {
        TComPtr<IShellFolder> folder;
        TPidl parentList = PathToPidl(nullptr, parent);
        if (parentList &&
            SUCCEEDED(desktop->BindToObject(parentList.get(), nullptr, IID_IShellFolder, folder.PutVoid()))) {
            std::vector<PCUITEMID_CHILD> children;
            for (const TPidl& list : lists)
                children.push_back(ILFindLastID(list.get()));
            EComError::Check(folder->GetUIObjectOf(GetActiveWindow(), static_cast<UINT>(children.size()),
                                                   children.data(), IID_IDataObject, nullptr, result.PutVoid()),
                             L"IShellFolder.GetUIObjectOf");
            return result;
        }
    }
    std::vector<PCUITEMID_CHILD> absolute;
    for (const TPidl& list : lists)
        absolute.push_back(reinterpret_cast<PCUITEMID_CHILD>(list.get()));
    EComError::Check(desktop->GetUIObjectOf(GetActiveWindow(), static_cast<UINT>(absolute.size()), absolute.data(),
                                            IID_IDataObject, nullptr, result.PutVoid()),
                     L"IShellFolder.GetUIObjectOf");
    if (!SameNames(DropNames(result.Get()), paths))
        throw EComError(E_FAIL, L"IShellFolder.GetUIObjectOf describes other files");
    return result;
}

} // namespace zub
