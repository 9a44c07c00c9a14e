// The one entry through which the program moves, copies, deletes, zips, runs, compresses or burns a list of files
// and folders, with a log, an undo script, questions and progress, answering one Windows error code.
#pragma once

#include "fileops/FileOperationPathList.h"
#include "fileops/FileOperationTypes.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <string>

namespace zub {

class TWorkerThreadPool;

/// Never made: class operations only. Each call keeps its own state, so calls on different threads do not share
/// answers; the work items of all calls share one pool.
class TFileOperation {
public:
    TFileOperation() = delete;

    /// One path.
    static uint32_t Execute(const std::wstring& pSource, const std::wstring& pDest, TFileOperationType pOperationType,
                            TFileOperationFlags pFlags, TFileCollisionBehavior pFileCollisionBehavior,
                            const std::wstring& pProgressTitle, const std::wstring& pLogFileName, HWND pHandle);
    static uint32_t Execute(TZubFileOperationPathList* pSource, const std::wstring& pDestination,
                            TFileOperationType pOperationType, TFileOperationFlags pFlags,
                            TFileCollisionBehavior pFileCollisionBehavior, const std::wstring& pProgressTitle,
                            const std::wstring& pLogFileName, HWND pHandle, int64_t pTotalSizeOfSourceFiles,
                            const std::wstring& pUndoScriptFullPath);
    /// The whole operation. 0 when nothing failed, 1223 when the user cancelled, else the code of the failure
    /// recorded last. pSource loses its nested entries (except for foExec). pOperationErrors, when given, receives
    /// each failed path with its latest code; with fofAsync it only receives what fails before the call returns.
    static uint32_t Execute(TZubFileOperationPathList* pSource, const std::wstring& pDestination,
                            TFileOperationType pOperationType, TFileOperationFlags pFlags,
                            TFileCollisionBehavior pFileCollisionBehavior, const std::wstring& pProgressTitle,
                            const std::wstring& pLogFileName, HWND pHandle, int64_t pTotalSizeOfSourceFiles,
                            TOperationErrors* pOperationErrors, const std::wstring& pUndoScriptFullPath,
                            int pPreserveDirLevel);

    /// Warns once per entry in a system folder; false as soon as one warning is not answered OK.
    static bool WarnForSystemFolders(const TZubFileOperationPathList& pItems, const std::wstring& pVerb);

    /// The pool of the work items, made on first use.
    static TWorkerThreadPool& FileOperationThreadPool();
    /// Ends the pool's workers; part of the program's shutdown.
    static void FreeFileOperationThreadPool();
    /// The most running threads of the pool, applied when it is made; -1 (not set) by default.
    static int MaxFileOperationThreads();
    static void SetMaxFileOperationThreads(int pValue);
};

} // namespace zub
