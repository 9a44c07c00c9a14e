// Counts the size, files and folders of a path on a worker of the pool, for the totals of the check-box selection.
#pragma once

#include "foundation/threads/WorkItem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zub {

class TFolderDescent;

/// Has no viewer: its creator sets OnTerminate, which runs on the main thread with the item.
class TZubFolderSizeWorkItem : public TBasicWorkItem {
public:
    /// Reads the target of a reparse point without following it; '' when it has none that can be read.
    using TReparseTargetReader = std::function<std::wstring(std::wstring_view pPath)>;

    TZubFolderSizeWorkItem(std::wstring pRootPath, bool pRecursive, bool pFollowReparsePoints);

    /// Worker thread. A folder or a root counts itself as one folder; a file counts once with its size.
    void DoWork() override;

    /// The substitute name of a symbolic link or mount point without its "\??\"; '' when the request fails or
    /// the reply does not hold the name it claims.
    static std::wstring GetReparseTarget(std::wstring_view pPath);
    /// Replaces the reader that GetReparseTarget uses; an empty one restores the system's. Tests only.
    static void SetReparseTargetReader(TReparseTargetReader pReader);

    /// 1 adds the counts to a selection's totals, -1 subtracts them.
    int Factor() const noexcept { return fFactor; }
    void SetFactor(int pValue) noexcept { fFactor = pValue; }
    const std::wstring& Path() const noexcept { return fRootPath; }
    int64_t Size() const noexcept { return fSize; }
    int FileCount() const noexcept { return fFileCount; }
    int FolderCount() const noexcept { return fFolderCount; }

private:
    void ScanFolder(const std::wstring& pPath, bool pParentIsReparsePoint, TFolderDescent& pDescent);

    int fFactor = 1;
    std::wstring fRootPath;
    int64_t fSize = 0;
    int fFileCount = 0;
    int fFolderCount = 0;
    bool fRecursive;
    bool fFollowReparsePoints;
};

} // namespace zub
