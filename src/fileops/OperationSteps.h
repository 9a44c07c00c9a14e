// The steps of a file operation that its parts call on each other: messages, the work on one object, the delete
// and recycle-bin road, copy and move of files and folders, zip and burn.
#pragma once

#include "fileops/FileOperationPathList.h"
#include "fileops/OperationCall.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TWorkerThreadPool;

// Messages (FileOperationMessages.cpp).

/// Logs an error, answers drNo where the flags suppress the dialog, else asks with pPool paused.
TZubDialogResult ShowOperationMessage(TOperationLog* pLog, TFileOperationFlags pFlags, const std::wstring& pMessageText,
                                      TWorkerThreadPool* pPool, TZubDialogType pDialogType, TZubDialogButtons pButtons);
/// The same with the call's log and flags.
TZubDialogResult ShowOperationMessage(const TOperationCall& pCall, const std::wstring& pMessageText,
                                      TWorkerThreadPool* pPool, TZubDialogType pDialogType, TZubDialogButtons pButtons);
/// The error of one object; Cancel cancels the operation, Ignore adds fofNoErrors to pFlags.
void ShowOperationError(const TOperationCall& pCall, uint32_t pErrorCode, TFileOperationType pOperationType,
                        const std::wstring& pItem, TWorkerThreadPool* pPool, TFileOperationFlags& pFlags);
/// "Copying the following objects to "...":" and the like.
std::wstring GetOperationCaption(TFileOperationType pOperationType, const std::wstring& pDestination);
/// The object line of the log: "source" => "destination", or the quoted path for exec.
void LogObject(const TOperationCall& pCall, const std::wstring& pSource, const std::wstring& pDestination,
               TFileOperationType pOperationType);
/// The parent folder's name of a path.
std::wstring ParentName(const std::wstring& pPath);

// The work on one object (SingleFileOperation.cpp).

/// What the work on one object did besides its code.
struct TSingleFileOutcome {
    /// False when the operation had been cancelled and nothing was tried.
    bool Tried = false;
    /// The object is at its destination: a move or copy that succeeded, or a move whose file went before a later
    /// step (owner, access list) failed.
    bool Arrived = false;
};

/// Moves, copies, deletes, runs or compresses one object; a Windows error code. Nothing (0) once pCounters says
/// the operation is cancelled.
uint32_t OperateSingleFile(const std::wstring& pSource, const std::wstring& pDestination,
                           TFileOperationType pOperationType, TFileOperationFlags pFlags,
                           TFileCollisionBehavior pFileCollisionBehavior, TZUBFileOperationProperties* pCounters,
                           IZubProgressControl* pProgress, TSingleFileOutcome* pOutcome = nullptr);
/// The collision rule of a move or copy onto pDestination: 0 to go on, else the code recorded with pText.
/// pBackupFailed tells a backup that could not be made (that error is shown) from a file that is kept. A file that
/// pCall itself put there is never replaced (80), whatever the behaviour.
uint32_t ResolveCollision(const TOperationCall& pCall, const std::wstring& pDestination,
                          TFileCollisionBehavior pBehavior, std::wstring& pText, bool* pBackupFailed = nullptr);
/// Items of one destination run their collision rule and their work one after the other, under this lock: two
/// sources of one name must not both find the place free.
std::mutex& DestinationLock(const std::wstring& pDestination);
/// Queues one object on the pool; its completion counts, logs, adds the undo line and reports.
void QueueSingleObject(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                       TFileOperationType pOperationType, bool pCheckCollision);

// Delete and recycle bin (DeleteOperation.cpp, RecycleBin.cpp).

uint32_t DeleteSingleObject(const TOperationCallRef& pCall, const std::wstring& pItem);
uint32_t MoveToRecycleBin(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource);
/// Parks the long paths of pList in the temporary folder (they take the place of the originals) and clears the
/// drive roots; 0 or 1127. pParked receives each parked path and its original.
uint32_t PrepareLongPathsAndDrives(const TOperationCall& pCall, TZubFileOperationPathList& pList,
                                   std::vector<std::pair<std::wstring, std::wstring>>& pParked);
bool ConfirmFileOperation(const TZubFileOperationPathList& pSource, TFileOperationFlags pFlags);

// Copy, move, run and compress (CopyMoveOperation.cpp).

std::wstring GetDestinationPath(const TOperationCall& pCall, const std::wstring& pItem);
uint32_t OperateFile(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination);
uint32_t OperateFolder(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination);
/// Whether a folder link with target pTarget leads back into a walk that has entered the trees pEntered: to one
/// of them, into one or above one. An empty target (unknown) counts as leading back.
bool LinkLeadsBackInto(std::wstring_view pTarget, const std::vector<std::wstring>& pEntered);

// Zip and burn (ZipOperation.cpp, BurnOperation.cpp).

uint32_t ZipFiles(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource);
uint32_t BurnFilesToDisc(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource,
                         int64_t pTotalSizeOfSourceFiles);

} // namespace zub
