// The paths of a batch of directory changes: each change names its paths as they were when it happened, while the
// disk answers for the state after the whole batch and the image still holds the state before it. Folder renames
// later in the batch move a change's paths to where they lie now; those earlier in it move them back to where the
// image has them.
#pragma once

#include "ntfs/index/DirectoryChange.h"
#include "platform/runtime/Locks.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TChangePaths {
public:
    explicit TChangePaths(const std::vector<TFileChangeMonitorData>& pChanges);

    /// pPath of change pIndex after the folder renames that follow it.
    std::wstring OnDisk(size_t pIndex, const std::wstring& pPath) const;
    /// pPath of change pIndex before the folder renames that precede it.
    std::wstring InImage(size_t pIndex, const std::wstring& pPath) const;
    /// pPath of change pIndex after the folder renames that precede it: where a path that names a renamed folder
    /// by its old name lies.
    std::wstring AfterEarlier(size_t pIndex, const std::wstring& pPath) const;

    struct TRename {
        size_t Index;
        std::wstring OldPath;
        std::wstring NewPath;
    };
    /// The folder renames in the order they happened.
    const std::vector<TRename>& Renames() const noexcept { return fRenames; }

private:
    std::vector<TRename> fRenames;
};

/// The folder renames an image has applied, oldest first, so that a change reported under a renamed folder's old
/// path is found where it lies: Wine keeps reporting the changes inside a renamed folder under the path the folder
/// had when the watch began. Bounded; any thread.
class TFolderRenameHistory {
public:
    static constexpr size_t cLimit = 4096;

    void Add(const std::wstring& pOldPath, const std::wstring& pNewPath);
    /// pPath moved through every rename since, oldest first.
    std::wstring Forward(std::wstring pPath) const;

private:
    mutable TSlimLock fLock;
    std::deque<std::pair<std::wstring, std::wstring>> fRenames;
};

/// pPath with the folder pFrom (or a path below it) moved to pTo; false when it lies elsewhere.
bool RerootPath(std::wstring& pPath, const std::wstring& pFrom, const std::wstring& pTo);

/// The path up to and including its last "\" ("N:\A\" for "N:\A\b.txt").
std::wstring FolderPart(std::wstring_view pPath);
/// The last component ("b.txt" for "N:\A\b.txt").
std::wstring LastPathComponent(std::wstring_view pPath);
std::wstring ExcludeDelimiter(std::wstring_view pPath);
/// The components of pPath below the drive root pDriveName ("N:\"), compared ignoring ASCII case; none when pPath
/// does not lie on that drive. The views point into pPath.
std::optional<std::vector<std::wstring_view>> PathComponentsBelow(std::wstring_view pDriveName,
                                                                  std::wstring_view pPath);

} // namespace zub
