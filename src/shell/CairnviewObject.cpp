// The current object of the browser: its names, attributes and file data.
#include "shell/Cairnview.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/DateTime.h"

namespace zub {

namespace {

using enum TZubShellFolder;

constexpr std::wstring_view cNoValidFolder = L"No valid folder is currently assigned";
constexpr std::wstring_view cZip = L".ZIP";
constexpr ULONG cFileSystemBits = SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;

} // namespace

// Tries the name in the file data, then the last part of the path, then the network name. A root
// such as "C:\" is kept whole, because it has no file name part to extract.
std::wstring TCairnview::ObjectName()
{
    if (!fFolderIdList || fFolderIdList->IsInvalid() || !HasObject())
        return {};
    if (FetchFindData() && fFindData.cFileName[0] != 0)
        return fFindData.cFileName;
    const TItemIdListRef absolute = AbsoluteItemIdList();
    std::wstring path = absolute ? absolute->Path() : std::wstring();
    if (!path.empty() && !IsDriveOrShareRoot(path))
        path = TPath::ExtractFileName(path);
    if (path.empty())
        path = GetNetworkObjectName();
    return path;
}

std::wstring TCairnview::GetShellObjectName(bool pInFolderName)
{
    if (!HasObject())
        return {};
    // Unlike ObjectName, which answers '' without a folder, this raises EInvalidOperation when an
    // object is set but its folder cannot be had. An empty display name falls back to ObjectName.
    const TComPtr<IShellFolder> folder = ShellFolder();
    if (!folder)
        throw EInvalidOperation(std::wstring(cNoValidFolder));
    std::wstring name =
        ShellDisplayNameOf(folder.Get(), fItemIdList->WindowsPointer(), pInFolderName ? SHGDN_INFOLDER : SHGDN_NORMAL);
    return name.empty() ? ObjectName() : name;
}

std::wstring TCairnview::GetNetworkObjectName()
{
    if (!HasObject())
        return {};
    return GetNetworkResourceName(ShellFolder().Get(), fItemIdList->WindowsPointer());
}

ULONG TCairnview::GetAttributes(ULONG pAttributes)
{
    if (!HasObject())
        return 0;
    const TComPtr<IShellFolder> folder = ShellFolder();
    if (!folder)
        return 0;
    PCUITEMID_CHILD child = fItemIdList->WindowsPointer();
    ULONG attributes = pAttributes;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes)))
        return 0;
    // GetAttributesOf may return bits that were not asked for. Masking them keeps a test such as
    // "!= 0" true to the requested bits alone.
    return attributes & pAttributes;
}

bool TCairnview::IsFolder()
{
    if (!HasObject())
        return false;
    if (!fFileSystemOnly)
        return GetAttributes(SFGAO_FOLDER) != 0;
    // All bits are fetched in one call to the shell. The shell can report a .ZIP as a folder, so
    // with fFileSystemOnly the extension has to exclude it.
    const ULONG attributes = GetAttributes(SFGAO_FOLDER | cFileSystemBits);
    return (attributes & SFGAO_FOLDER) != 0 && (attributes & cFileSystemBits) != 0 && !HasExtension(ObjectName(), cZip);
}

// Judges the current folder, not the object. The desktop (depth 0) is refused. The trailing
// delimiter goes first, so that "C:\a.zip\" is recognised by its extension.
bool TCairnview::IsFileSystemFolder()
{
    if (!fFolderIdList || fFolderIdList->IsInvalid() || fFolderIdList->Depth() == 0)
        return false;
    const std::wstring folder = Folder();
    return !folder.empty() && !HasExtension(TPath::ExcludeTrailingPathDelimiter(folder), cZip);
}

bool TCairnview::IsDrive()
{
    return IsDriveOrShareRoot(FullPath());
}

bool TCairnview::CanRename()
{
    return CheckIfValid(false) && GetAttributes(SFGAO_CANRENAME) != 0;
}

bool TCairnview::HasSubFolders()
{
    // Without an object only the desktop has an answer, which is yes; any other state raises
    // EInvalidOperation.
    if (!HasObject()) {
        if (fFolderIdList && !fFolderIdList->IsInvalid() && fFolderIdList->Depth() == 0)
            return true;
        throw EInvalidOperation(std::wstring(cNoValidFolder));
    }
    // The answer is kept until fHasSubFolders is hsfUnknown again, so repeated calls do not ask
    // the shell. A .ZIP is decided by fFileSystemOnly alone.
    if (fHasSubFolders == THasSubFolders::hsfUnknown) {
        bool has = false;
        if (HasExtension(ObjectName(), cZip)) {
            has = !fFileSystemOnly;
        } else if (fFileSystemOnly) {
            const ULONG attributes = GetAttributes(SFGAO_HASSUBFOLDER | cFileSystemBits);
            has = (attributes & SFGAO_HASSUBFOLDER) != 0 && (attributes & cFileSystemBits) != 0;
        } else {
            has = GetAttributes(SFGAO_HASSUBFOLDER) != 0;
        }
        fHasSubFolders = has ? THasSubFolders::hsfYes : THasSubFolders::hsfNo;
    }
    return fHasSubFolders == THasSubFolders::hsfYes;
}

std::wstring TCairnview::IsLinkToFolder()
{
    if (!IsLink())
        return {};
    const TItemIdListRef absolute = AbsoluteItemIdList();
    const TItemIdListRef target = absolute ? absolute->LinkTarget() : nullptr;
    const std::wstring path = target ? target->Path() : std::wstring();
    return !path.empty() && PathExists(path) ? path : std::wstring();
}

bool TCairnview::FetchFindData()
{
    // The first character of cFileName marks whether the data is loaded. A failure sets it back to
    // 0, so the next call tries again.
    if (fFindData.cFileName[0] == 0 && HasObject()) {
        const TComPtr<IShellFolder> folder = ShellFolder();
        // A write time whose high half is 0 lies within the first 430 seconds or so of 1601. It is
        // taken as "no file data", and ObjectName then goes on to the path.
        if (!folder ||
            FAILED(SHGetDataFromIDListW(folder.Get(), fItemIdList->WindowsPointer(), SHGDFIL_FINDDATA, &fFindData,
                                        sizeof(fFindData))) ||
            fFindData.ftLastWriteTime.dwHighDateTime == 0)
            fFindData.cFileName[0] = 0;
    }
    return fFindData.cFileName[0] != 0;
}

double TCairnview::GetLastChangeDate()
{
    if (!FetchFindData() || fFindData.ftLastWriteTime.dwHighDateTime == 0)
        return 0;
    FILETIME local{};
    SYSTEMTIME system{};
    // The file time is in UTC and is moved to local time before it is split into date and clock
    // parts. If either step fails, the result is 0, the value for an unknown date.
    if (!FileTimeToLocalFileTime(&fFindData.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &system))
        return 0;
    return SystemTimeToDateTime(system);
}

int64_t TCairnview::GetFileSize()
{
    // The size is looked up by path on each call and does not come from the kept fFindData.
    return GetFileSizeOfPath(Folder() + ObjectName());
}

} // namespace zub
