// The undo script of a move or copy: a batch file that copies moved files back and deletes what the operation
// created, guarded so that a file is only deleted where its copy back succeeded.
#pragma once

#include "fileops/FileOperationTypes.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextWriter.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Entries may come from any thread. The closing deletions are written by WriteFooter, or at destruction for entries
/// that came after it, so that work items that end after the operation still reach the script.
class TUndoScript {
public:
    /// Opens pFileName for appending in UTF-8 without mark; a new file gets the opening lines. Raises the stream's
    /// error when the file cannot be opened.
    explicit TUndoScript(const std::wstring& pFileName);
    TUndoScript(const TUndoScript&) = delete;
    TUndoScript& operator=(const TUndoScript&) = delete;
    ~TUndoScript();

    void WriteHeader();
    /// Only for an object that reached its destination; other operation types write nothing. A move is copied
    /// back and its new file deleted; a copy's new file is only deleted.
    void AddEntry(std::wstring_view pSource, std::wstring_view pDestination, TFileOperationType pOperationType,
                  TFileOperationFlags pFlags);
    /// A moved folder link: renamed back while nothing has taken its old place.
    void AddLinkEntry(std::wstring_view pSource, std::wstring_view pDestination);
    /// The deletions gathered since the last footer, in sorted order, each path once; then an empty line.
    void WriteFooter();

    /// The user's temporary folder and "<title> Move Trash".
    static std::wstring GetMoveTrashFolder();
    /// The path in double quotation marks with every "%" doubled, so that cmd takes it literally.
    static std::wstring Quote(std::wstring_view pPath);

private:
    struct TDeletion {
        std::wstring Path;
        /// The deletion runs only while this path exists; '' for none.
        std::wstring Guard;
    };
    /// Recreates the old folder of pSource when it is gone. Hold fLock.
    void WriteOldFolder(std::wstring_view pSource);
    void AddDeletion(std::wstring_view pPath, std::wstring_view pGuard);
    void WriteFooterLocked();

    TSlimLock fLock;
    TTextWriter fWriter;
    /// Keyed by the path in upper case.
    std::map<std::wstring, TDeletion> fDeletions;
    bool fFooterPending = false;
};

} // namespace zub
