// The shell's UI objects (context menu, data object, info tip, extractors) of the browser's object or selection,
// and the combined context menu of objects on different roots.
//
// The shell's data objects describe lists of more than one level (an item below a drive root, a file below the
// desktop) wrongly on some systems: a verb on "C:\u\a.txt" and "C:\u\s\c.txt" has been seen to act on all of
// "C:\u". So selections of one folder are asked for as single items of that folder, and where lists of several
// levels cannot be avoided, the shell's CF_HDROP is read back first and its menu is used only when it names
// exactly the selected paths.
#include "shell/Cairnview.h"

#include "foundation/core/OsFlags.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/DrivePart.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/DataObjects.h"
#include "shell/ShellControlHelper.h"
#include "shell/ShellPaths.h"

#include <algorithm>
#include <set>

namespace zub {

namespace {

using enum TZubShellFolder;

constexpr std::wstring_view cNoValidFolder = L"No valid folder is currently assigned";
constexpr size_t cMaxHandlerKeys = 16;

/// Where the selection's objects are asked for: one folder and a name (or a path below it) per line.
struct TSelectionPlace {
    enum class TKind { CurrentFolder, OneParent, DriveRoot, Computer, None } fKind = TKind::None;
    std::wstring fFolder;
    std::vector<std::wstring> fNames, fFullPaths;
};

TSelectionPlace PlaceOfSelection(const TStringList& pLines, const std::wstring& pCurrentFolder)
{
    using enum TSelectionPlace::TKind;
    TSelectionPlace place;
    bool anyAbsolute = false;
    for (const std::wstring& line : pLines)
        anyAbsolute = anyAbsolute || IsAbsolutePath(line);
    if (!anyAbsolute) {
        place.fKind = CurrentFolder;
        for (const std::wstring& line : pLines) {
            place.fNames.push_back(line);
            place.fFullPaths.push_back(pCurrentFolder.empty() ? line : pCurrentFolder + line);
        }
        return place;
    }
    for (const std::wstring& line : pLines) {
        if (!IsAbsolutePath(line) && pCurrentFolder.empty())
            return place; // names of a virtual folder beside paths: no one folder holds them all
        place.fFullPaths.push_back(IsAbsolutePath(line) ? line : pCurrentFolder + line);
    }
    std::set<std::wstring> parents, roots;
    bool allRoots = true;
    for (const std::wstring& path : place.fFullPaths) {
        const bool root = IsDriveOrShareRoot(path);
        allRoots = allRoots && root;
        parents.insert(LocaleUpperCase(root ? std::wstring() : TPath::ExtractFilePath(path)));
        roots.insert(LocaleUpperCase(TPath::IncludeTrailingPathDelimiter(ExtractFileDrive(path))));
    }
    if (allRoots) {
        place.fKind = Computer;
        place.fNames = place.fFullPaths;
    } else if (parents.size() == 1 && !parents.begin()->empty()) {
        place.fKind = OneParent;
        place.fFolder = TPath::ExtractFilePath(place.fFullPaths.front());
        for (const std::wstring& path : place.fFullPaths)
            place.fNames.push_back(TPath::ExtractFileName(path));
    } else if (roots.size() == 1 && parents.count(std::wstring()) == 0) {
        place.fKind = DriveRoot;
        place.fFolder = TPath::IncludeTrailingPathDelimiter(ExtractFileDrive(place.fFullPaths.front()));
        for (const std::wstring& path : place.fFullPaths)
            place.fNames.push_back(path.substr(place.fFolder.size()));
    }
    return place;
}

/// The shell's data object for files anywhere, or, where the shell would describe other files, the program's own.
TComPtr<IDataObject> DataObjectForFiles(TStringList& pPaths)
{
    try {
        if (TComPtr<IDataObject> shell = TShellControlHelper::GetDataObjectForMultiFiles(pPaths))
            return shell;
    } catch (const EComError&) {
    }
    return pPaths.Empty() ? TComPtr<IDataObject>() : CreateHDropDataObject(pPaths);
}

} // namespace

std::vector<TPidl> TCairnview::SelectionItemLists(std::wstring& pMultiLevelPaths)
{
    using enum TSelectionPlace::TKind;
    pMultiLevelPaths.clear();
    TSelectionPlace place = PlaceOfSelection(*fMultiObjects, Folder());
    if (place.fKind == None)
        return {};
    const TItemIdListRef previousFolder = fFolderIdList;
    const TItemIdListRef previousObject = fItemIdList;
    if (place.fKind == Computer)
        SetSpecialFolder(SF_DRIVES);
    else if (place.fKind != CurrentFolder)
        SetFolder(place.fFolder);
    const TComPtr<IShellFolder> folder = ShellFolder();
    std::vector<TPidl> lists;
    std::vector<std::wstring> kept;
    // Lines that name nothing are deleted; the others keep their order.
    for (int i = 0, line = 0; i < static_cast<int>(place.fNames.size()); ++i) {
        const std::wstring& name = place.fNames[i];
        TPidl pidl = folder ? PathToPidl(folder.Get(), name) : nullptr;
        const bool searchable = name.find(L'\\') == std::wstring::npos;
        if (!pidl && searchable && SelectByEnumeration(name, place.fKind != CurrentFolder && IsFileSystemFolder()))
            pidl.reset(ILClone(reinterpret_cast<PCUIDLIST_RELATIVE>(fItemIdList->WindowsPointer())));
        if (!pidl) {
            fMultiObjects->Delete(line);
            continue;
        }
        lists.push_back(std::move(pidl));
        kept.push_back(place.fFullPaths[i]);
        ++line;
    }
    if (fFolderIdList && previousFolder && fFolderIdList->Equals(previousFolder))
        SetItemIdList(previousObject ? previousObject : InvalidItemIdList());
    else
        ClearObject();
    // A name with a backslash becomes a list of several levels, whether it came from a path below the drive root or
    // from a relative line such as "s\c.txt": such selections are checked against the shell's CF_HDROP.
    const bool multiLevel =
        place.fKind != Computer && std::any_of(place.fNames.begin(), place.fNames.end(), [](const std::wstring& pName) {
            return pName.find(L'\\') != std::wstring::npos;
        });
    if (multiLevel)
        for (const std::wstring& path : kept)
            pMultiLevelPaths += path + L'\n';
    return lists;
}

TComPtr<IUnknown> TCairnview::GetUIObject(REFIID pInterface)
{
    std::vector<TPidl> lists;
    std::vector<PCUITEMID_CHILD> items;
    std::wstring multiLevelPaths;
    if (fMultiObjects->Count() < 2) {
        if (fMultiObjects->Count() == 1)
            SetObjectName(fMultiObjects->Get(0));
        if (!HasObject())
            return nullptr;
        items.push_back(fItemIdList->WindowsPointer());
    } else {
        if (pInterface == IID_IDataObject && !TZubPathList::ShareSameRoot(*fMultiObjects))
            return DataObjectForFiles(*fMultiObjects).TryAs<IUnknown>();
        lists = SelectionItemLists(multiLevelPaths);
        if (!ShellFolder())
            throw ECairnviewError(std::wstring(cNoValidFolder));
        if (lists.empty()) {
            SetLastError(static_cast<DWORD>(E_FAIL));
            return nullptr;
        }
        for (const TPidl& list : lists)
            items.push_back(reinterpret_cast<PCUITEMID_CHILD>(list.get()));
    }
    const TComPtr<IShellFolder> folder = ShellFolder();
    if (!folder)
        throw ECairnviewError(std::wstring(cNoValidFolder));
    const HWND owner = GetUIOwnerWindow(false);
    auto ask = [&](REFIID pWanted, TComPtr<IUnknown>& pResult) {
        HRESULT result = E_FAIL;
        if (TryFaultGuarded([&] {
                result = folder->GetUIObjectOf(owner, static_cast<UINT>(items.size()), items.data(), pWanted, nullptr,
                                               pResult.PutVoid());
            }))
            result = E_FAIL;
        if (FAILED(result))
            pResult.Reset();
        return result;
    };
    TComPtr<IUnknown> object;
    const HRESULT result = ask(pInterface, object);
    if (FAILED(result)) {
        SetLastError(static_cast<DWORD>(result));
        return nullptr;
    }
    if (multiLevelPaths.empty())
        return object;
    TStringList requested;
    requested.SetText(multiLevelPaths);
    TComPtr<IUnknown> dataObject = object;
    if (pInterface != IID_IDataObject)
        ask(IID_IDataObject, dataObject);
    if (DataObjectHoldsExactly(dataObject.TryAs<IDataObject>().Get(), requested))
        return object;
    if (pInterface == IID_IDataObject)
        return CreateHDropDataObject(requested).TryAs<IUnknown>();
    SetLastError(static_cast<DWORD>(E_FAIL));
    return nullptr;
}

std::wstring TCairnview::GetInfoTip(bool pUseSlowInfoTip)
{
    // The headers declare no uuid for this interface, so it is asked for by its identifier.
    const TComPtr<IUnknown> object = GetUIObject(IID_IQueryInfo);
    TComPtr<IQueryInfo> info;
    if (!object || FAILED(object->QueryInterface(IID_IQueryInfo, info.PutVoid())) || !info)
        return {};
    LPWSTR text = nullptr;
    const DWORD flags = !pUseSlowInfoTip && IsVistaOrHigher() ? QITIPF_DEFAULT : QITIPF_USESLOWTIP;
    HRESULT result = E_FAIL;
    {
        const TThreadErrorMode quiet(SEM_FAILCRITICALERRORS);
        result = info->GetInfoTip(flags, &text);
    }
    if (FAILED(result) || !text)
        return {};
    std::wstring tip(text);
    CoTaskMemFree(text);
    return tip;
}

bool TCairnview::NeedsMultiRootMenu()
{
    return IsVistaOrHigher() && !TZubPathList::ShareSameRoot(*fMultiObjects);
}

TComPtr<IContextMenu> TCairnview::CreateMultiRootContextMenu(TStringList& pPaths, HWND pOwner)
{
    const auto createDataObject = ShellEntryPoints().CIDLData_CreateFromIDArray;
    const auto createMenu = ShellEntryPoints().CDefFolderMenu_Create2;
    std::vector<TPidl> pidls;
    const int count = BuildPidlArray(pPaths, pidls);
    if (count == 0 || !createDataObject || !createMenu)
        return nullptr;
    std::vector<PCUITEMID_CHILD> items;
    items.reserve(pidls.size());
    for (const TPidl& pidl : pidls)
        items.push_back(reinterpret_cast<PCUITEMID_CHILD>(pidl.get()));
    const TItemIdListRef desktop = TZubItemIdList::CreateForSpecialFolder(SF_DESKTOP);
    TComPtr<IDataObject> dataObject;
    if (FAILED(createDataObject(desktop->WindowsPointer(), static_cast<UINT>(count),
                                reinterpret_cast<PCUIDLIST_RELATIVE_ARRAY>(items.data()), dataObject.Put())) ||
        !dataObject)
        return nullptr;
    SetHDropOnDataObject(pPaths, dataObject.Get());
    if (!DataObjectHoldsExactly(dataObject.Get(), pPaths))
        return nullptr;
    const TComPtr<IShellFolder> folder = TZubDesktopFolder::Create(dataObject);

    TStringList names;
    names.SetSorted(true);
    names.SetDuplicates(TDuplicates::Ignore);
    names.SetCaseSensitive(false);
    names.Add(L"*");
    names.Add(L"AllFilesystemObjects");
    for (const std::wstring& path : pPaths)
        if (std::wstring extension = TPath::ExtractFileExt(path); !extension.empty())
            names.Add(extension);
    std::vector<HKEY> keys;
    for (const std::wstring& name : names) {
        if (keys.size() >= cMaxHandlerKeys)
            break;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
            continue;
        wchar_t className[MAX_PATH] = {};
        DWORD size = sizeof(className) - sizeof(wchar_t);
        HKEY handler = nullptr;
        if (RegQueryValueExW(entry, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(className), &size) ==
                ERROR_SUCCESS &&
            className[0] != 0)
            RegOpenKeyExW(HKEY_CLASSES_ROOT, className, 0, MAXIMUM_ALLOWED, &handler);
        if (!handler)
            RegOpenKeyExW(entry, L"", 0, MAXIMUM_ALLOWED, &handler);
        RegCloseKey(entry);
        if (handler)
            keys.push_back(handler);
    }
    TComPtr<IContextMenu> menu;
    if (FAILED(createMenu(desktop->WindowsPointer(), pOwner, static_cast<UINT>(count), items.data(), folder.Get(),
                          &MultiRootMenuCallback, static_cast<UINT>(keys.size()), keys.data(), menu.Put())))
        menu.Reset();
    for (HKEY key : keys)
        RegCloseKey(key);
    return menu;
}

} // namespace zub
