// The data objects that the controls hand to drag and drop and the clipboard for files anywhere.
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "shell/DataObjects.h"
#include "shell/ShellApi.h"
#include "shell/ShellControlHelper.h"

#include <algorithm>
#include <vector>

namespace zub {

TComPtr<IDataObject> TShellControlHelper::GetDataObjectForMultiFiles(TStringList& pFiles)
{
    std::vector<TPidl> lists;
    BuildPidlArray(pFiles, lists);
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    if (!desktop)
        throw EComError(E_FAIL, L"SHGetDesktopFolder");

    // Files of one folder are handed over as children of that folder; lists of several levels below the desktop
    // are misread by some shells, so their data object is checked before it is given out.
    const std::wstring parent = pFiles.Empty() ? std::wstring() : TPath::ExtractDirectory(pFiles.Get(0));
    bool oneParent = !parent.empty();
    for (int i = 1; oneParent && i < pFiles.Count(); ++i)
        oneParent = SamePath(TPath::ExtractDirectory(pFiles.Get(i)), parent);
    TComPtr<IDataObject> result;
    if (oneParent) {
        TComPtr<IShellFolder> folder;
        const TPidl parentList = PathToPidl(nullptr, parent);
        if (parentList &&
            SUCCEEDED(desktop->BindToObject(parentList.get(), nullptr, IID_IShellFolder, folder.PutVoid()))) {
            std::vector<PCUITEMID_CHILD> children;
            children.reserve(lists.size());
            for (const TPidl& list : lists)
                children.push_back(ILFindLastID(list.get()));
            EComError::Check(folder->GetUIObjectOf(GetActiveWindow(), static_cast<UINT>(children.size()),
                                                   children.data(), IID_IDataObject, nullptr, result.PutVoid()),
                             L"IShellFolder.GetUIObjectOf");
            return result;
        }
    }
    std::vector<PCUITEMID_CHILD> absolute;
    absolute.reserve(lists.size());
    for (const TPidl& list : lists)
        absolute.push_back(reinterpret_cast<PCUITEMID_CHILD>(list.get()));
    EComError::Check(desktop->GetUIObjectOf(GetActiveWindow(), static_cast<UINT>(absolute.size()), absolute.data(),
                                            IID_IDataObject, nullptr, result.PutVoid()),
                     L"IShellFolder.GetUIObjectOf");
    if (!DataObjectHoldsExactly(result.Get(), pFiles))
        throw EComError(E_FAIL, L"IShellFolder.GetUIObjectOf describes other files");
    return result;
}

} // namespace zub
