#include "shell/ItemIdList.h"

#include "foundation/core/OsFlags.h"
#include "foundation/files/PathList.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellErrors.h"

#include <array>
#include <mutex>

namespace zub {

namespace {

using enum TZubShellFolder;

constexpr std::wstring_view cNegativeFragments =
    L"TZubItemIdList.GetStartItemIdList: The paramter pFragments must be greater or equal 0.";
constexpr std::wstring_view cWholeNetwork = L"\\\\*";
constexpr size_t cFolderCount = static_cast<size_t>(SF_INVALID) + 1;

/// The root of the namespace: the terminator alone.
const SHITEMID cEmptyPidl{};
constexpr PCIDLIST_ABSOLUTE cNoPidl = nullptr;

struct TSpecialFolderCache {
    TSlimLock fLock;
    std::array<TItemIdListRef, cFolderCount> fSlots;
};

TSpecialFolderCache& Cache()
{
    static TSpecialFolderCache cache;
    return cache;
}

TItemIdListRef MakeSpecialFolderList(TZubShellFolder pFolder)
{
    if (pFolder == SF_FILESYSTEMFOLDER)
        return InvalidItemIdList();
    if (pFolder == SF_DESKTOP)
        return TZubItemIdList::Create(reinterpret_cast<PCIDLIST_ABSOLUTE>(&cEmptyPidl),
                                      TItemIdListOwnership::iloForeignOwned);
    auto list =
        std::make_shared<TZubItemIdList>(GetSpecialFolderPidl(pFolder).release(), TItemIdListOwnership::iloOwnsMemory);
    return list;
}

std::wstring StrRetText(STRRET& pName, PCUITEMID_CHILD pChild)
{
    LPWSTR text = nullptr;
    const auto strRetToStr = ShellEntryPoints().StrRetToStrW;
    const HRESULT result = strRetToStr ? strRetToStr(&pName, pChild, &text) : StrRetToStrW(&pName, pChild, &text);
    if (FAILED(result) || !text)
        return {};
    std::wstring name(text);
    CoTaskMemFree(text);
    return name;
}

/// The name of an absolute list as the desktop folder gives it.
std::wstring DesktopDisplayName(PCIDLIST_ABSOLUTE pPidl, SHGDNF pFlags)
{
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    STRRET name{};
    if (!pPidl || !desktop || FAILED(desktop->GetDisplayNameOf(pPidl, pFlags, &name)))
        return {};
    return StrRetText(name, pPidl);
}

} // namespace

const TItemIdListRef& InvalidItemIdList()
{
    static const TItemIdListRef invalid =
        std::make_shared<TZubItemIdList>(cNoPidl, TItemIdListOwnership::iloForeignOwned);
    return invalid;
}

TPidl GetSpecialFolderPidl(TZubShellFolder pValue)
{
    const TShellFolderInfo& info = ShellFolderTable()[static_cast<size_t>(pValue)];
    if (info.fCsidl < 0)
        return nullptr;
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (info.fCsidl != 0) {
        if (FAILED(SHGetSpecialFolderLocation(nullptr, info.fCsidl, &pidl)))
            return nullptr;
        return TPidl(pidl);
    }
    const auto knownFolder = ShellEntryPoints().SHGetKnownFolderIDList;
    if (!info.fKnownFolder)
        return nullptr;
    const HRESULT result = knownFolder ? knownFolder(*info.fKnownFolder, 0, nullptr, &pidl)
                                       : SHGetKnownFolderIDList(*info.fKnownFolder, 0, nullptr, &pidl);
    if (FAILED(result))
        return nullptr;
    return TPidl(pidl);
}

std::wstring ShellDisplayNameOf(IShellFolder* pFolder, PCUITEMID_CHILD pChild, SHGDNF pFlags)
{
    STRRET name{};
    if (!pFolder || !pChild || FAILED(pFolder->GetDisplayNameOf(pChild, pFlags, &name)))
        return {};
    return StrRetText(name, pChild);
}

TZubItemIdList::TZubItemIdList(PCIDLIST_ABSOLUTE pItemIdList, TItemIdListOwnership pOwnsPointer)
    : fOwnsPointer(pOwnsPointer)
{
    if (pOwnsPointer == TItemIdListOwnership::iloCopyMemory)
        fItemIdList = pItemIdList ? ILCloneFull(pItemIdList) : nullptr;
    else
        fItemIdList = const_cast<PIDLIST_ABSOLUTE>(pItemIdList);
}

TZubItemIdList::TZubItemIdList(std::wstring_view pPath, IShellFolder* pShellFolder, HWND pWindowHandleForLogonDialog)
    : fPath(pPath), fOwnsPointer(TItemIdListOwnership::iloOwnsMemory)
{
    if (pPath.empty() || pPath == cWholeNetwork) {
        fOwnsPointer = TItemIdListOwnership::iloForeignOwned;
        fItemIdList = const_cast<PIDLIST_ABSOLUTE>(
            CreateForSpecialFolder(pPath.empty() ? SF_DRIVES : SF_NETWORK)->WindowsPointer());
        return;
    }
    fItemIdList = PathToPidl(pShellFolder, pPath, pWindowHandleForLogonDialog).release();
}

TZubItemIdList::~TZubItemIdList()
{
    if (fOwnsPointer != TItemIdListOwnership::iloForeignOwned)
        CoTaskMemFree(fItemIdList);
}

TItemIdListRef TZubItemIdList::Create(PCIDLIST_ABSOLUTE pItemIdList, TItemIdListOwnership pOwnsPointer)
{
    return std::make_shared<TZubItemIdList>(pItemIdList, pOwnsPointer);
}

TItemIdListRef TZubItemIdList::Create(std::wstring_view pPath, IShellFolder* pShellFolder,
                                      HWND pWindowHandleForLogonDialog)
{
    return std::make_shared<TZubItemIdList>(pPath, pShellFolder, pWindowHandleForLogonDialog);
}

TItemIdListRef TZubItemIdList::CreateForSpecialFolder(TZubShellFolder pSpecialFolder, bool pFromCache)
{
    const size_t slot = static_cast<size_t>(pSpecialFolder);
    if (slot >= cFolderCount)
        return InvalidItemIdList();
    auto setFolder = [pSpecialFolder](const TItemIdListRef& pList) {
        if (auto* own = dynamic_cast<TZubItemIdList*>(pList.get()); own && pSpecialFolder != SF_FILESYSTEMFOLDER)
            own->fSpecialFolder = pSpecialFolder;
    };
    if (!pFromCache) {
        TItemIdListRef list = MakeSpecialFolderList(pSpecialFolder);
        if (list != InvalidItemIdList())
            setFolder(list);
        return list;
    }
    TSpecialFolderCache& cache = Cache();
    {
        std::lock_guard lock(cache.fLock);
        if (cache.fSlots[slot])
            return cache.fSlots[slot];
    }
    // Made outside the lock: two threads that miss at once each make an equal list, and the later store wins.
    TItemIdListRef list = MakeSpecialFolderList(pSpecialFolder);
    if (list != InvalidItemIdList())
        setFolder(list);
    std::lock_guard lock(cache.fLock);
    cache.fSlots[slot] = list;
    return list;
}

TItemIdListRef TZubItemIdList::CreateForSpecialFolder(std::wstring_view pDisplayName)
{
    for (size_t slot = static_cast<size_t>(SF_BITBUCKET); slot < static_cast<size_t>(SF_UNKNOWN); ++slot) {
        TItemIdListRef list = CreateForSpecialFolder(static_cast<TZubShellFolder>(slot));
        if (!list->IsInvalid() && OrdinalSameText(list->DisplayName(), pDisplayName))
            return list;
    }
    return nullptr;
}

TItemIdListRef TZubItemIdList::Parse(std::wstring_view pPath, HWND pWindowHandleForLogonDialog)
{
    if (pPath.empty())
        return nullptr;
    if (TPidl pidl = PathToPidl(nullptr, pPath, pWindowHandleForLogonDialog))
        return Create(pidl.release(), TItemIdListOwnership::iloOwnsMemory);

    std::wstring upper(pPath);
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    const std::vector<std::wstring> parts = TZubPathList::SplitPathByDelimiter(upper, L"\\");
    if (parts.empty())
        return nullptr;
    TItemIdListRef result = CreateForSpecialFolder(parts.front());
    if (!result)
        return nullptr;
    const TZubShellFolder start = result->SpecialFolder();
    if (start == SF_UNKNOWN || start == SF_INVALID)
        return nullptr;

    // Walk down by the children's names: in-folder name, parsing name, full display name.
    for (size_t i = 1; i < parts.size(); ++i) {
        std::wstring part = parts[i];
        if (part.size() == 2 && part[1] == L':')
            part += L'\\';
        const TComPtr<IShellFolder> desktop = DesktopFolder();
        TComPtr<IShellFolder> folder;
        if (!desktop)
            return nullptr;
        if (result->Depth() == 0)
            folder = desktop;
        else if (FAILED(desktop->BindToObject(result->WindowsPointer(), nullptr, IID_IShellFolder, folder.PutVoid())))
            return nullptr;
        TComPtr<IEnumIDList> children;
        const SHCONTF flags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
        if (folder->EnumObjects(pWindowHandleForLogonDialog, flags, children.Put()) != S_OK || !children)
            return nullptr;
        TItemIdListRef found;
        PITEMID_CHILD child = nullptr;
        while (!found && children->Next(1, &child, nullptr) == S_OK) {
            const TPidl owner(child);
            for (const SHGDNF nameFlags :
                 {SHGDNF(SHGDN_INFOLDER), SHGDNF(SHGDN_INFOLDER | SHGDN_FORPARSING), SHGDNF(SHGDN_NORMAL)})
                if (OrdinalSameText(ShellDisplayNameOf(folder.Get(), child, nameFlags), part)) {
                    found = Create(ILCombine(result->WindowsPointer(), child), TItemIdListOwnership::iloOwnsMemory);
                    break;
                }
        }
        if (!found)
            return nullptr;
        result = found;
    }
    return result;
}

bool TZubItemIdList::IsNetworkPidl(const TItemIdListRef& pFullPidl)
{
    return CreateForSpecialFolder(SF_NETWORK)->IsParentOf(pFullPidl);
}

TZubShellFolder TZubItemIdList::FindSpecialFolder(IItemIdList& pList)
{
    if (pList.IsInvalid())
        return SF_INVALID;
    for (size_t slot = static_cast<size_t>(SF_BITBUCKET); slot <= static_cast<size_t>(SF_INVALID); ++slot) {
        const TItemIdListRef special = CreateForSpecialFolder(static_cast<TZubShellFolder>(slot));
        // A folder that this system lacks has no list and so equals nothing.
        if (!special->IsInvalid() && pList.CompareTo(special) == 0)
            return static_cast<TZubShellFolder>(slot);
    }
    return pList.Path().empty() ? SF_UNKNOWN : SF_FILESYSTEMFOLDER;
}

TItemIdListRef TZubItemIdList::Concat(const TItemIdListRef& pItemIdList2)
{
    if (!pItemIdList2)
        return shared_from_this();
    return Create(ILCombine(fItemIdList, pItemIdList2->WindowsPointer()), TItemIdListOwnership::iloOwnsMemory);
}

TItemIdListRef TZubItemIdList::GetStartItemIdList(int pFragments)
{
    if (pFragments < 0)
        throw EInvalidArgument(std::wstring(cNegativeFragments));
    if (!fItemIdList)
        return Create(cNoPidl, TItemIdListOwnership::iloOwnsMemory);
    PIDLIST_ABSOLUTE copy = ILCloneFull(fItemIdList);
    if (!copy)
        return Create(cNoPidl, TItemIdListOwnership::iloOwnsMemory);
    auto* item = reinterpret_cast<SHITEMID*>(copy);
    for (int i = 0; i < pFragments && item->cb != 0; ++i)
        item = reinterpret_cast<SHITEMID*>(reinterpret_cast<BYTE*>(item) + item->cb);
    item->cb = 0;
    return Create(copy, TItemIdListOwnership::iloOwnsMemory);
}

TItemIdListRef TZubItemIdList::GetLastPart()
{
    if (!fItemIdList)
        return Create(cNoPidl, TItemIdListOwnership::iloOwnsMemory);
    return Create(reinterpret_cast<PCIDLIST_ABSOLUTE>(ILFindLastID(fItemIdList)), TItemIdListOwnership::iloCopyMemory);
}

bool TZubItemIdList::Equals(const TItemIdListRef& pItemIdList2)
{
    if (!pItemIdList2 || IsInvalid() || pItemIdList2->IsInvalid())
        return false;
    if (CompareTo(pItemIdList2) == 0 && Depth() == pItemIdList2->Depth())
        return true;
    const std::wstring path = Path();
    if (!path.empty() && SamePath(path, pItemIdList2->Path()))
        return std::min(Depth(), pItemIdList2->Depth()) > 0;
    return false;
}

HRESULT TZubItemIdList::CompareTo(const TItemIdListRef& pItemIdList2)
{
    // An invalid list (a special folder this system lacks) is never handed to the shell and equals nothing.
    if (!pItemIdList2 || IsInvalid() || pItemIdList2->IsInvalid())
        return -1;
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    if (!desktop)
        return -1;
    const HRESULT result = desktop->CompareIDs(0, fItemIdList, pItemIdList2->WindowsPointer());
    if (FAILED(result))
        return result;
    return static_cast<short>(HRESULT_CODE(result));
}

TItemIdListRef TZubItemIdList::Copy() const
{
    auto copy = std::make_shared<TZubItemIdList>(fItemIdList, TItemIdListOwnership::iloCopyMemory);
    copy->fPath = fPath;
    copy->fSpecialFolder = fSpecialFolder;
    return copy;
}

std::wstring TZubItemIdList::Path()
{
    if (fPath != cPathUnknown)
        return fPath;
    fPath.clear();
    if (!fItemIdList)
        return fPath;
    const auto pathEx = ShellEntryPoints().SHGetPathFromIDListEx;
    bool found = false;
    if (IsVistaOrHigher() && pathEx) {
        // Nearly every path fits the short buffer; the long one is made only for a path that does not, since a
        // check-all asks thousands of rows at once.
        constexpr DWORD cLongest = 32767;
        std::wstring buffer(MAX_PATH + 1, L'\0');
        bool got = pathEx(fItemIdList, buffer.data(), MAX_PATH + 1, 0);
        if (!got) {
            buffer.assign(cLongest, L'\0');
            got = pathEx(fItemIdList, buffer.data(), cLongest, 0);
        }
        if (got) {
            buffer.resize(buffer.find(L'\0'));
            found = true;
            const auto longPath = ShellEntryPoints().GetLongPathNameW;
            std::wstring longForm(buffer.size() + MAX_PATH, L'\0');
            DWORD length = 0;
            if (buffer.size() >= 10 && longPath) {
                length = longPath(buffer.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
                // Too small: the answer is the size needed, with the terminating zero.
                if (length >= longForm.size() && length <= cLongest) {
                    longForm.assign(length, L'\0');
                    length = longPath(buffer.c_str(), longForm.data(), length);
                }
            }
            if (length > 0 && length < cLongest && length < longForm.size()) {
                longForm.resize(length);
                fPath = longForm;
            } else
                fPath = buffer;
        }
    }
    if (!found) {
        wchar_t buffer[MAX_PATH + 1]{};
        if (SHGetPathFromIDListW(fItemIdList, buffer))
            fPath = buffer;
    }
    if (Depth() >= 2) {
        if (!IsVistaOrHigher() && Depth() == 2 && !IsDriveOrShareRoot(fPath)) {
            const TItemIdListRef target = LinkTarget();
            if (target.get() != this) {
                const std::wstring targetPath = target->Path();
                if (!targetPath.empty())
                    fPath = targetPath;
            }
        }
        if (fPath.empty()) {
            TComPtr<IShellFolder> parent;
            PCUITEMID_CHILD child = nullptr;
            if (SUCCEEDED(SHBindToParent(fItemIdList, IID_IShellFolder, parent.PutVoid(), &child)))
                fPath = GetNetworkResourceName(parent.Get(), child);
        }
        if (fPath.empty() && IsWin7OrHigher())
            fPath = GetLibraryDefaultSaveFolder(fItemIdList);
    }
    return fPath;
}

int TZubItemIdList::Depth() const noexcept
{
    if (!fItemIdList)
        return 0;
    int depth = 0;
    for (auto* item = reinterpret_cast<const SHITEMID*>(fItemIdList); item->cb != 0;
         item = reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + item->cb))
        ++depth;
    return depth;
}

TZubShellFolder TZubItemIdList::SpecialFolder()
{
    if (fSpecialFolder == SF_INVALID)
        fSpecialFolder = FindSpecialFolder(*this);
    return fSpecialFolder;
}

bool TZubItemIdList::IsSpecialFolder(TZubShellFolder pSpecialFolderToCheck)
{
    if (fSpecialFolder != SF_INVALID)
        return fSpecialFolder == pSpecialFolderToCheck;
    if (CompareTo(CreateForSpecialFolder(pSpecialFolderToCheck)) != 0)
        return false;
    fSpecialFolder = pSpecialFolderToCheck;
    return true;
}

std::wstring TZubItemIdList::DisplayName()
{
    if (IsVistaOrHigher())
        return DesktopDisplayName(fItemIdList, SHGDN_NORMAL);
    // Older systems: the name that the parent folder gives its child.
    if (!fItemIdList)
        return {};
    if (Depth() == 0)
        return DesktopDisplayName(fItemIdList, SHGDN_NORMAL);
    TComPtr<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(SHBindToParent(fItemIdList, IID_IShellFolder, parent.PutVoid(), &child)))
        return {};
    return ShellDisplayNameOf(parent.Get(), child, SHGDN_NORMAL);
}

std::wstring TZubItemIdList::DisplayPath()
{
    return DesktopDisplayName(fItemIdList, SHGDNF(SIGDN_DESKTOPABSOLUTEEDITING & 0xFFFF));
}

TItemIdListRef TZubItemIdList::LinkTarget()
{
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return shared_from_this();
    TComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || !file)
        return shared_from_this();
    const std::wstring path = Path();
    PIDLIST_ABSOLUTE target = nullptr;
    if (path.empty() || FAILED(file->Load(path.c_str(), STGM_READ)) || FAILED(link->GetIDList(&target)) || !target)
        return shared_from_this();
    return Create(target, TItemIdListOwnership::iloOwnsMemory);
}

TComPtr<IShellItem> TZubItemIdList::ShellItem()
{
    if (!fShellItem && fItemIdList)
        SHCreateShellItem(nullptr, nullptr, fItemIdList, fShellItem.Put());
    return fShellItem;
}

bool TZubItemIdList::IsParentOf(const TItemIdListRef& pChildItemIdList) const
{
    if (!pChildItemIdList || !fItemIdList || pChildItemIdList->IsInvalid())
        return false;
    return ILFindChild(fItemIdList, pChildItemIdList->WindowsPointer()) != nullptr;
}

bool TZubItemIdList::IsFolder()
{
    if (!IsVistaOrHigher() && SpecialFolder() == SF_DESKTOP)
        return true;
    return HasAttributes(SFGAO_FOLDER);
}

bool TZubItemIdList::IsSlow()
{
    if (IsInvalid() || !IsVistaOrHigher())
        return false;
    const TZubShellFolder folder = SpecialFolder();
    return folder == SF_NETHOOD || folder == SF_NETWORK;
}

bool TZubItemIdList::HasAttributes(SFGAOF pAttributes)
{
    const TComPtr<IShellItem> item = ShellItem();
    SFGAOF found = 0;
    return item && SUCCEEDED(item->GetAttributes(pAttributes, &found)) && found != 0;
}

} // namespace zub
