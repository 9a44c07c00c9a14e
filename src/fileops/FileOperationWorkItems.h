// The work items of the file operations: one object on the operations' pool, and a whole recycle-bin delete on the
// program's pool.
#pragma once

#include "fileops/FileOperationPathList.h"
#include "fileops/OperationCall.h"
#include "foundation/threads/WorkItem.h"

#include <memory>
#include <string>

namespace zub {

/// One object of a running operation. DoWork runs on a worker; the completion, on the main thread, counts, logs,
/// adds the undo line of a success and reports a failure. The item shares the operation's log, counters, progress
/// and undo script, so it may outlive the call.
class TZUBSingleFileOperationWorkItem : public TBasicWorkItem {
public:
    /// With pCheckCollision the collision rule of a move or copy is applied when the item runs, one item per
    /// destination at a time.
    TZUBSingleFileOperationWorkItem(TOperationCallRef pCall, std::wstring pSource, std::wstring pDestination,
                                    TFileOperationType pOperation, bool pCheckCollision);

    ~TZUBSingleFileOperationWorkItem() override;

    void DoWork() override;
    uint32_t OperationResult() const noexcept { return fOperationResult; }

private:
    void Operate();
    void WorkDone();

    TOperationCallRef fCall;
    std::wstring fSource;
    std::wstring fDestination;
    TFileOperationType fOperationType;
    /// The item's own copy: an Ignore answer in its report affects only this item.
    TFileOperationFlags fFlags;
    TFileCollisionBehavior fFileCollisionBehavior;
    bool fCheckCollision;
    /// The work was tried: an item that a cancel stopped counts for nothing and reaches no script.
    bool fPerformed = false;
    /// The object is at its destination, also after a failed step that followed the move.
    bool fArrived = false;
    uint32_t fOperationResult = 0;
    /// The text of a refusal recorded by the collision rule.
    std::wstring fRecordedText;
    bool fBackupFailed = false;
};

/// A whole recycle-bin delete run on a worker of the program's pool, on its own copy of the list.
class TZUBMoveToRecycleBinWorkItem : public TBasicWorkItem {
public:
    TZUBMoveToRecycleBinWorkItem(const TZubFileOperationPathList& pSource, TFileOperationFlags pFlags,
                                 std::wstring pLogFile, std::wstring pProcessTitle, HWND pHandle);

    void DoWork() override;
    uint32_t OperationResult() const noexcept { return fOperationResult; }

private:
    std::unique_ptr<TZubFileOperationPathList> fSource;
    TFileOperationFlags fFlags;
    std::wstring fLogFileName;
    std::wstring fProcessTitle;
    HWND fHandle;
    uint32_t fOperationResult = 0;
};

} // namespace zub
