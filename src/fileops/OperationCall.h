// The state of one running file operation: its arguments, the switches that the user's answers change for the rest
// of the call, and the log, undo script, progress and counters that it shares with its work items.
#pragma once

#include "fileops/FileOperationProperties.h"
#include "fileops/FileOperationTypes.h"
#include "fileops/UndoScript.h"
#include "foundation/dialogs/DialogTypes.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/ProgressControl.h"
#include "platform/runtime/Locks.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace zub {

class TWorkerThreadPool;

/// The operation log. Lines may come from the operation's thread and from work-item completions; the last owner
/// writes the closing empty line.
class TOperationLog {
public:
    TOperationLog(std::unique_ptr<TZUBFileOperationLogFileStream> pStream, std::wstring pFileName);
    TOperationLog(const TOperationLog&) = delete;
    TOperationLog& operator=(const TOperationLog&) = delete;
    ~TOperationLog();

    void Line(std::wstring_view pLine);
    /// "Error: " and the text.
    void Error(std::wstring_view pText) { Line(L"Error: " + std::wstring(pText)); }
    const std::wstring& FileName() const noexcept { return fFileName; }
    /// The stream, for the counters' closing lines and the zip and burn events; nullptr while closed. Hold Lock.
    TZUBFileOperationLogFileStream* Stream() noexcept { return fStream.get(); }
    TSlimLock& Lock() noexcept { return fLock; }
    /// Closes the file for a follow-up operation that writes to it, and opens it again for appending.
    void Suspend();
    void Resume();

private:
    TSlimLock fLock;
    std::unique_ptr<TZUBFileOperationLogFileStream> fStream;
    std::wstring fFileName;
};

/// One Execute. Flags and collision behaviour are the call's own: answers that apply to all objects change them.
struct TOperationCall {
    TFileOperationType OperationType = TFileOperationType::foDelete;
    TFileOperationFlags Flags;
    TFileCollisionBehavior Collision = TFileCollisionBehavior::fcbKeepExisting;
    std::wstring Destination;
    HWND Handle = nullptr;
    int PreserveDirLevel = -1;

    bool OfferForcedDeletion = true;
    bool IgnoreSamePathErrors = false;
    bool SkipLongNamesForAll = false;
    bool AskBeforeReplacing = false;
    bool LogMissingObjects = false;

    std::shared_ptr<TOperationLog> Log;
    std::shared_ptr<TUndoScript> Undo;
    std::shared_ptr<IZubProgressControl> Progress;
    /// None with fofAsync.
    std::shared_ptr<TZUBFileOperationProperties> Counters;
    /// The caller's map. With fofAsync it is let go when Execute returns: work items may end after the caller's map
    /// has gone. Read under ErrorsLock where a work item may be running.
    TOperationErrors* Errors = nullptr;
    /// Work items of this call not yet released.
    std::atomic<int> Pending = 0;
    /// Guards Errors against completions and the operation's own thread.
    std::shared_ptr<TSlimLock> ErrorsLock = std::make_shared<TSlimLock>();

    bool Cancelled() const noexcept { return Counters && Counters->OperationCanceledByUser(); }
    void Cancel() const noexcept
    {
        if (Counters)
            Counters->CancelOperation();
    }
    void LogLine(std::wstring_view pLine) const
    {
        if (Log)
            Log->Line(pLine);
    }
    /// The path's latest code in the caller's map.
    void AddError(const std::wstring& pPath, uint32_t pCode) const;
    /// From now on nothing reaches the caller's map.
    void ReleaseErrors();
    /// One more failed object with its code (also as the counters' last code) in the caller's map.
    void RecordFailure(const std::wstring& pPath, uint32_t pCode) const;
    /// Whether a move or copy of this call has already put a file at pDestination: a later source of the same
    /// name must not replace it, else the first one is lost.
    bool FilledEarlier(const std::wstring& pDestination) const;
    void NoteFilled(const std::wstring& pDestination) const;

private:
    mutable TSlimLock fFilledLock;
    /// The destinations filled so far, in upper case.
    mutable std::set<std::wstring> fFilled;
};
using TOperationCallRef = std::shared_ptr<TOperationCall>;

} // namespace zub
