// The list of source paths of a file operation, with the steps that prepare it: nested entries removed, folders
// given a wild card, files in use, drive roots and long paths taken out.
#pragma once

#include "foundation/files/PathList.h"

#include <memory>

namespace zub {

class TZUBFileOperationLogFileStream;

class TZubFileOperationPathList : public TZubPathList {
public:
    using TZubPathList::TZubPathList;

    /// A new list with the same entries.
    std::unique_ptr<TZubFileOperationPathList> Clone() const;
    /// Every existing folder becomes "<folder>\*".
    void AddWildCardToDirectories();
    /// The number of entries; with pIncludeFilesOfFolders a folder counts as the files below it.
    int FileCount(bool pIncludeFilesOfFolders) const;
    /// Removes every entry that another process holds open; with a log, each one is logged and counted as failed.
    void RemoveFilesInUse(TZUBFileOperationLogFileStream* pLogFile);
    /// Removes every entry that lies below any other entry, also when a sibling sorts between them.
    void RemoveSubPath();
    /// Moves the drive roots to pDrives (created on first need).
    void SeperateDrives(std::unique_ptr<TZubFileOperationPathList>& pDrives);
    /// Moves drive roots to pDrives and other entries longer than 260 characters to pLongPaths.
    void SeperateLongPathsAndDrives(std::unique_ptr<TZubFileOperationPathList>& pLongPaths,
                                    std::unique_ptr<TZubFileOperationPathList>& pDrives);
};

} // namespace zub
