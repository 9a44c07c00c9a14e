// The shell services that enumerated objects ask for: icons, type names, renaming and the allocation-size property,
// behind one narrow interface, so that tests can stand in for the shell.
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// Every call may come from the thread that shows the objects; none raises.
class IFileSystemShell {
public:
    virtual ~IFileSystemShell() = default;
    /// The small icon of the object itself in the system image list, not in its opened state; -1 when unknown.
    virtual int GetIndexFromPath(std::wstring_view pPath) = 0;
    /// The small icon that the extension of pName has, without touching the disk; -1 when unknown.
    virtual int GetIndexFromPathByExt(std::wstring_view pName) = 0;
    /// The small icon of a closed folder.
    virtual int GetFolderIconNumber() = 0;
    /// The system image list of small icons.
    virtual HIMAGELIST GetImageList() = 0;
    /// The shell's type name of an extension with its dot ("Text Document" for ".txt"); '' when unknown.
    virtual std::wstring GetFileType(std::wstring_view pExtension) = 0;
    /// The shell allows the object to be renamed.
    virtual bool CanRename(std::wstring_view pPath) = 0;
    /// Renames the object to the file name pNewName; the object's new real file name (with an extension the shell
    /// hides), or none when the shell refused.
    virtual std::optional<std::wstring> RenameObject(std::wstring_view pPath, std::wstring_view pNewName) = 0;
    /// The shell item's allocation-size property; none when the shell cannot tell.
    virtual std::optional<int64_t> GetAllocationSize(std::wstring_view pPath) = 0;
};

/// The real shell unless a test installed another.
IFileSystemShell& FileSystemShell() noexcept;
/// Null restores the real shell. The caller keeps pShell alive while it is installed.
void SetFileSystemShell(IFileSystemShell* pShell) noexcept;

} // namespace zub
