#include "enumerators/FileSystemShell.h"

#include "platform/runtime/ComPtr.h"
#include "shell/ShellApi.h"

#include <propkey.h>
#include <shobjidl.h>

namespace zub {

namespace {

/// The shell's allocation size: format {B725F130-47EF-101A-A5F1-02608C9EEBAC}, property 18.
constexpr PROPERTYKEY cAllocationSizeKey = {
    {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}}, 18};

int SystemIconIndex(const std::wstring& pPath, DWORD pAttributes, UINT pFlags)
{
    SHFILEINFOW info{};
    if (SHGetFileInfoW(pPath.c_str(), pAttributes, &info, sizeof(info),
                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | pFlags) == 0)
        return -1;
    return info.iIcon;
}

/// The parent folder of the object and the object's last identifier, which points into pPidl.
struct TParentAndChild {
    TPidl Pidl;
    TComPtr<IShellFolder> Parent;
    PCUITEMID_CHILD Child = nullptr;
};

std::optional<TParentAndChild> BindToParent(std::wstring_view pPath)
{
    TParentAndChild result;
    result.Pidl = PathToPidl(nullptr, pPath);
    if (!result.Pidl)
        return std::nullopt;
    if (FAILED(SHBindToParent(result.Pidl.get(), IID_IShellFolder, reinterpret_cast<void**>(result.Parent.Put()),
                              &result.Child)))
        return std::nullopt;
    return result;
}

class TSystemFileSystemShell final : public IFileSystemShell {
public:
    int GetIndexFromPath(std::wstring_view pPath) override { return SystemIconIndex(std::wstring(pPath), 0, 0); }
    int GetIndexFromPathByExt(std::wstring_view pName) override
    {
        return SystemIconIndex(std::wstring(pName), FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
    }
    int GetFolderIconNumber() override
    {
        return SystemIconIndex(L"folder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
    }
    HIMAGELIST GetImageList() override
    {
        SHFILEINFOW info{};
        return reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    }
    std::wstring GetFileType(std::wstring_view pExtension) override
    {
        SHFILEINFOW info{};
        const std::wstring name = L"x" + std::wstring(pExtension);
        if (SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES) == 0)
            return {};
        return info.szTypeName;
    }
    bool CanRename(std::wstring_view pPath) override
    {
        auto bound = BindToParent(pPath);
        if (!bound)
            return false;
        SFGAOF attributes = SFGAO_CANRENAME;
        return SUCCEEDED(bound->Parent->GetAttributesOf(1, &bound->Child, &attributes)) &&
               (attributes & SFGAO_CANRENAME) != 0;
    }
    std::optional<std::wstring> RenameObject(std::wstring_view pPath, std::wstring_view pNewName) override
    {
        auto bound = BindToParent(pPath);
        if (!bound)
            return std::nullopt;
        // The parsing form takes the name as the file system spells it, so a hidden extension is neither lost nor
        // doubled.
        const std::wstring newName(pNewName);
        PITEMID_CHILD renamed = nullptr;
        if (FAILED(bound->Parent->SetNameOf(nullptr, bound->Child, newName.c_str(), SHGDN_INFOLDER | SHGDN_FORPARSING,
                                            &renamed)))
            return std::nullopt;
        if (!renamed)
            return newName;
        const TPidl owner(renamed);
        STRRET text{};
        wchar_t* name = nullptr;
        if (FAILED(bound->Parent->GetDisplayNameOf(renamed, SHGDN_INFOLDER | SHGDN_FORPARSING, &text)) ||
            FAILED(StrRetToStrW(&text, renamed, &name)))
            return newName;
        std::wstring result(name);
        CoTaskMemFree(name);
        return result;
    }
    std::optional<int64_t> GetAllocationSize(std::wstring_view pPath) override
    {
        const std::wstring path(pPath);
        TComPtr<IShellItem2> item;
        if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem2,
                                               reinterpret_cast<void**>(item.Put()))))
            return std::nullopt;
        ULONGLONG size = 0;
        if (FAILED(item->GetUInt64(cAllocationSizeKey, &size)))
            return std::nullopt;
        return static_cast<int64_t>(size);
    }
};

TSystemFileSystemShell gSystemShell;
IFileSystemShell* gShell = nullptr;

} // namespace

IFileSystemShell& FileSystemShell() noexcept
{
    return gShell ? *gShell : gSystemShell;
}

void SetFileSystemShell(IFileSystemShell* pShell) noexcept
{
    gShell = pShell;
}

} // namespace zub
