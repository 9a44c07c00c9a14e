/*
 * Runs one move, copy, zip, exec, compress, delete or burn over a list of paths. The Execute
 * overloads lead into the longest one, which checks the arguments, gathers flags, log, undo
 * script, counters and progress in one shared TOperationCall and hands it to RunBranch. The branch
 * takes the list item by item or passes it on whole, and work may also go to a thread pool made on
 * first use. Unless the call is asynchronous, Execute then waits until Pending is 0. Close comes
 * last, because it picks up late errors, writes totals and undo footer and closes the progress.
 */
#include "fileops/FileOperation.h"

#include "fileops/FileOperationWorkItems.h"
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathForms.h"
#include "foundation/process/Delay.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"

#include <mutex>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TZubDialogButton;

namespace {

// Guards the pointer gPool, not the work done in the pool.
std::mutex gPoolLock;
std::unique_ptr<TWorkerThreadPool> gPool;
// Atomic because the setter writes it without gPoolLock. Values up to 0, such as the initial -1,
// leave the pool's own limit in place.
std::atomic<int> gMaxThreads = -1;

// Returns null when there is no pool, so that Close does not create one just to end work items in
// it.
TWorkerThreadPool* ExistingPool()
{
    std::lock_guard lock(gPoolLock);
    return gPool.get();
}

std::wstring Now_()
{
    return TDateUtils::DateTimeToString(Now(), true, true);
}

// Delete and compress are left out: they work on the source paths alone and accept an empty
// destination.
bool NeedsDestination(TFileOperationType pType)
{
    return pType == foMove || pType == foCopy || pType == foZip || pType == foExec || pType == foBurnDisc;
}

/// Opens the log; false when the user chose to abort.
bool OpenOperationLog(TOperationCall& pCall, const std::wstring& pLogFileName)
{
    // No name means no log, which is not an error; call.Log stays null and has to be tested before
    // use.
    if (pLogFileName.empty())
        return true;
    try {
        // The folder is created first, since opening the stream does not come with a promise to
        // create it; a bare file name has no folder part and skips this.
        const std::wstring folder = TPath::ExtractDirectory(pLogFileName);
        if (!folder.empty())
            ForceDirectoriesLong(folder);
        pCall.Log = std::make_shared<TOperationLog>(
            std::make_unique<TZUBFileOperationLogFileStream>(pLogFileName, true), pLogFileName);
        return true;
    } catch (const EException& error) {
        // Any answer but Cancel goes on without a log.
        return ShowOperationMessage(nullptr, pCall.Flags,
                                    Format(fileops_texts::cLogCreateError, pLogFileName) + L"\r\n" + error.Message() +
                                        L"\r\n\r\n" + fileops_texts::cPressCancel,
                                    nullptr, TZubDialogType::dtError, {dbOk, dbCancel}) != TZubDialogResult::drCancel;
    }
}

/// Opens the undo script; false when the user chose to abort.
bool CreateUndoScript(TOperationCall& pCall, const std::wstring& pFileName)
{
    if (pFileName.empty())
        return true;
    // The question comes before the script is opened, so on Cancel the existing file has not been
    // touched by this call.
    if (FileExistsLong(pFileName) &&
        ShowOperationMessage(nullptr, pCall.Flags,
                             Format(fileops_texts::cUndoExists, pFileName) + L"\r\n\r\n" + fileops_texts::cPressCancel +
                                 L"\r\n" + fileops_texts::cPressOk,
                             nullptr, TZubDialogType::dtWarning, {dbOk, dbCancel}) == TZubDialogResult::drCancel)
        return false;
    try {
        pCall.Undo = std::make_shared<TUndoScript>(pFileName);
        return true;
    } catch (const EException& error) {
        // As with the log, a failure is not fatal: on OK the operation runs with call.Undo null
        // and writes no undo script.
        return ShowOperationMessage(nullptr, pCall.Flags,
                                    Format(fileops_texts::cUndoCreateError, pFileName) + L"\r\n" + error.Message() +
                                        L"\r\n\r\n" + fileops_texts::cPressCancel,
                                    nullptr, TZubDialogType::dtError, {dbOk, dbCancel}) != TZubDialogResult::drCancel;
    }
}

std::shared_ptr<IZubProgressControl> CreateProgressDialog(const TZubFileOperationPathList& pSource,
                                                          TFileOperationType pType, TFileOperationFlags pFlags,
                                                          const std::wstring& pProgressTitle, HWND pHandle)
{
    // Null is a regular result, for silent calls and for the recycle bin, so every use of
    // call.Progress tests it first.
    if (pFlags.Contains(fofSilent) || (pType == foDelete && pFlags.Contains(fofDeleteToRecycleBin)))
        return nullptr;
    const TCommonAVI animation = pType != foDelete                        ? TCommonAVI::aviCopyFiles
                                 : pFlags.Contains(fofDeleteToRecycleBin) ? TCommonAVI::aviRecycleFile
                                                                          : TCommonAVI::aviDeleteFile;
    auto progress = CreateWinProgressDialog(pHandle, IsVistaOrHigher() && pType != foZip, animation);
    if (!progress)
        return nullptr;
    progress->SetCaption(!pProgressTitle.empty() ? pProgressTitle
                                                 : ApplicationTitle() + L" - " +
                                                       Format(fileops_texts::cTitleFiles,
                                                              fileops_texts::cTitleVerbs[static_cast<int>(pType)]));
    // Zip and burn report percent; the others count items, so a list of 7 paths gives a maximum of
    // 7 and one step per path.
    progress->SetMax(pType == foZip || pType == foBurnDisc ? 100 : pSource.Count());
    // A burn gets its dialog prepared but not shown here.
    if (pType != foBurnDisc)
        progress->Show();
    return progress;
}

/// The per-object loop of move, copy, exec and compress.
uint32_t OperateObjects(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource)
{
    // Handles the items in list order and goes on after a failed one. The result is that of the
    // last item that failed: results of 0, 5 and 0 return 5. A cancellation returns cFoCancelled
    // at once, whatever came before.
    TOperationCall& call = *pCall;
    uint32_t result = 0;
    for (int i = 0; i < pSource.Count(); ++i) {
        const std::wstring& item = pSource[i];
        // A Cancel in the dialog is passed on to the call, because work already handed to the pool
        // looks at the call's state.
        if (call.Progress && call.Progress->IsCancelled()) {
            call.Cancel();
            return cFoCancelled;
        }
        // For exec and compress the destination stays as the caller gave it; move and copy need a
        // target of their own for each item.
        std::wstring destination = call.Destination;
        if (call.OperationType == foMove || call.OperationType == foCopy)
            destination = GetDestinationPath(call, item);
        const std::wstring caption = call.OperationType == foMove || call.OperationType == foCopy
                                         ? Format(fileops_texts::cFromTo, ParentName(item), ParentName(destination))
                                         : Format(fileops_texts::cFrom, ParentName(item));
        // With the pool this loop only hands out work, so stepping here would run ahead of what is
        // really done.
        const bool stepHere = !call.Flags.Contains(fofMultiThreading);
        if (stepHere && call.Progress && !call.Progress->IsCancelled())
            call.Progress->StepIt(0, TPath::ExtractFileName(item), caption);
        // Stays 0 for a missing item, which is recorded through AddError and the counters instead.
        uint32_t objectResult = 0;
        if (FileExistsLong(item)) {
            objectResult = OperateFile(pCall, item, destination);
        } else if (LongPathDirectoryExists(item) || IsReparsePoint(item)) {
            objectResult = OperateFolder(pCall, item, destination);
        } else {
            // No dialog when errors are to be logged or the caller collects them; the item then
            // leaves only a log line.
            if (call.LogMissingObjects || call.Errors) {
                call.LogLine(Format(fileops_texts::cErrorForObject, item) + L" " + SystemErrorMessage(cFoNotFound));
            } else {
                const TZubDialogResult answer = ShowOperationMessage(
                    call, Format(fileops_texts::cFileMissing, item), &TFileOperation::FileOperationThreadPool(),
                    TZubDialogType::dtError, {dbOk, dbCancel, dbIgnore});
                // Ignore holds for the rest of the operation: later missing items take the logging
                // branch above without asking. OK skips just this item.
                if (answer == TZubDialogResult::drIgnore)
                    call.LogMissingObjects = true;
                else if (answer == TZubDialogResult::drCancel)
                    call.Cancel();
            }
            call.AddError(item, cFoNotFound);
            if (call.Counters)
                call.Counters->IncInvalidFiles();
        }
        if (objectResult != 0)
            result = objectResult;
        if (call.Cancelled()) {
            // The item just handled is still counted before leaving, so the display matches the
            // work done.
            if (stepHere && call.Progress && !call.Progress->IsCancelled())
                call.Progress->StepIt(1, TPath::ExtractFileName(item), caption);
            return cFoCancelled;
        }
        if (stepHere && call.Progress && !call.Progress->IsCancelled())
            call.Progress->StepIt(1, TPath::ExtractFileName(item), caption);
    }
    return result;
}

uint32_t DeleteObjects(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource)
{
    TOperationCall& call = *pCall;
    // The recycle bin takes the list as a whole, so the loop and its stepping below serve
    // permanent deletion only.
    if (call.Flags.Contains(fofDeleteToRecycleBin))
        return MoveToRecycleBin(pCall, pSource);
    uint32_t result = 0;
    for (int i = 0; i < pSource.Count(); ++i) {
        const std::wstring& item = pSource[i];
        if (const uint32_t objectResult = DeleteSingleObject(pCall, item))
            result = objectResult;
        // Cancellation is checked after each item and not before, so an item already begun is
        // finished and its result stored first.
        if (call.Cancelled())
            return cFoCancelled;
        if (call.Progress && call.Progress->IsCancelled()) {
            call.Cancel();
            return cFoCancelled;
        }
        // With the pool each work item steps the progress once it is done.
        if (call.Progress && !call.Flags.Contains(fofMultiThreading))
            call.Progress->StepIt(1, TPath::ExtractFileName(item),
                                  Format(fileops_texts::cFrom, TPath::ExtractFileName(TPath::ExtractDirectory(item))));
    }
    return result;
}

uint32_t RunBranch(const TOperationCallRef& pCall, TZubFileOperationPathList& pSource, int64_t pTotalSizeOfSourceFiles,
                   const std::wstring& pProgressTitle)
{
    TOperationCall& call = *pCall;
    switch (call.OperationType) {
    case foMove:
    case foCopy:
    case foExec:
    case foCompress:
        // The warning comes before the first item is touched, so a refusal leaves everything in
        // place.
        if (call.OperationType == foMove && !TFileOperation::WarnForSystemFolders(pSource, L"move"))
            return cFoCancelled;
        return OperateObjects(pCall, pSource);
    case foDelete:
        if (!TFileOperation::WarnForSystemFolders(pSource, L"delete"))
            return cFoCancelled;
        return DeleteObjects(pCall, pSource);
    case foZip:
        return ZipFiles(pCall, pSource);
    case foBurnDisc: {
        uint32_t result = BurnFilesToDisc(pCall, pSource, pTotalSizeOfSourceFiles);
        // The sources are removed only after a burn that returned 0, and through the recycle bin.
        // The nested call is a foDelete, so it cannot reach this branch again, although it
        // inherits fofDeleteFilesAfterOperation.
        if (result == 0 && call.Flags.Contains(fofDeleteFilesAfterOperation)) {
            if (call.Log)
                call.Log->Suspend();
            result = TFileOperation::Execute(
                &pSource, {}, foDelete, call.Flags + TFileOperationFlags{fofDeleteToRecycleBin},
                TFileCollisionBehavior::fcbKeepExisting, pProgressTitle, {}, call.Handle, 0, std::wstring());
            if (call.Log)
                call.Log->Resume();
        }
        return result;
    }
    }
    // Reached only by a value without a case above, since each case returns.
    throw EUnknownEnumException::CreateWithText(fileops_texts::cUnknownOperation +
                                                std::to_wstring(static_cast<int>(call.OperationType)));
}

/// Step 19: the closing of every operation that got past its checks.
uint32_t Close(const TOperationCallRef& pCall, uint32_t pResult)
{
    TOperationCall& call = *pCall;
    // The call's address serves as the tag, so work of other operations in the shared pool is left
    // alone.
    if (call.Cancelled())
        if (TWorkerThreadPool* pool = ExistingPool())
            pool->TerminateWorkItems(reinterpret_cast<TWorkItemTag>(pCall.get()));
    // Work in the pool can fail after RunBranch has returned 0; such an error is taken from the
    // counters. A result that is already set is kept. Asynchronous calls have no counters and skip
    // this.
    if (pResult == 0 && call.Counters)
        pResult = call.Counters->LastErrorCode();
    if (call.Log && call.Counters) {
        // The lock keeps the totals together, apart from lines that other threads write to the
        // same log.
        std::lock_guard lock(call.Log->Lock());
        if (call.Log->Stream())
            call.Counters->LogToStream(*call.Log->Stream());
    }
    // In an asynchronous call items may still be pending here, and then this function writes no
    // footer.
    if (call.Undo && call.Pending == 0)
        call.Undo->WriteFooter();
    if (call.Progress)
        call.Progress->Close();
    return pResult;
}

} // namespace

// Wraps the single path in a list of its own, so the caller's string is not changed by the
// trimming in the main overload.
uint32_t TFileOperation::Execute(const std::wstring& pSource, const std::wstring& pDest,
                                 TFileOperationType pOperationType, TFileOperationFlags pFlags,
                                 TFileCollisionBehavior pFileCollisionBehavior, const std::wstring& pProgressTitle,
                                 const std::wstring& pLogFileName, HWND pHandle)
{
    TZubFileOperationPathList list;
    list.Add(pSource);
    return Execute(&list, pDest, pOperationType, pFlags, pFileCollisionBehavior, pProgressTitle, pLogFileName, pHandle,
                   0, std::wstring());
}

uint32_t TFileOperation::Execute(TZubFileOperationPathList* pSource, const std::wstring& pDestination,
                                 TFileOperationType pOperationType, TFileOperationFlags pFlags,
                                 TFileCollisionBehavior pFileCollisionBehavior, const std::wstring& pProgressTitle,
                                 const std::wstring& pLogFileName, HWND pHandle, int64_t pTotalSizeOfSourceFiles,
                                 const std::wstring& pUndoScriptFullPath)
{
    // The 0 is a directory level: with fofPreserveDirStructure it means that the drive is included
    // in the destination path, and without that flag it is replaced by -1.
    return Execute(pSource, pDestination, pOperationType, pFlags, pFileCollisionBehavior, pProgressTitle, pLogFileName,
                   pHandle, pTotalSizeOfSourceFiles, nullptr, pUndoScriptFullPath, 0);
}

uint32_t TFileOperation::Execute(TZubFileOperationPathList* pSource, const std::wstring& pDestination,
                                 TFileOperationType pOperationType, TFileOperationFlags pFlags,
                                 TFileCollisionBehavior pFileCollisionBehavior, const std::wstring& pProgressTitle,
                                 const std::wstring& pLogFileName, HWND pHandle, int64_t pTotalSizeOfSourceFiles,
                                 TOperationErrors* pOperationErrors, const std::wstring& pUndoScriptFullPath,
                                 int pPreserveDirLevel)
{
    // The argument checks run before anything is opened or shown, so these returns need no
    // clean-up. Each has its own code: null list, empty list, missing destination.
    if (!pSource)
        return cFoInvalidData;
    if (pSource->Count() == 0)
        return cFoNotFound;
    if (!pHandle)
        pHandle = GetActiveWindow();
    if (NeedsDestination(pOperationType) && pDestination.empty())
        return cFoDirectory;
    // Silent implies the other two flags, so later code can test them alone.
    if (pFlags.Contains(fofSilent))
        pFlags = pFlags + TFileOperationFlags{fofNoErrors, fofNoConfirmations};
    // Brings level and drive flag into agreement. Without fofPreserveDirStructure the level is -1;
    // level 0 switches the drive flag on; any other level with the drive flag becomes 1. So 3
    // stays 3 without the flag and turns into 1 with it.
    if (!pFlags.Contains(fofPreserveDirStructure))
        pPreserveDirLevel = -1;
    else if (pPreserveDirLevel == 0)
        pFlags.Include(fofIncludeDriveInDestPath);
    else if (pFlags.Contains(fofIncludeDriveInDestPath))
        pPreserveDirLevel = 1;

    const auto call = std::make_shared<TOperationCall>();
    call->OperationType = pOperationType;
    call->Flags = pFlags;
    call->Collision = pFileCollisionBehavior;
    call->Destination = pDestination;
    call->Handle = pHandle;
    call->PreserveDirLevel = pPreserveDirLevel;
    call->AskBeforeReplacing =
        pFileCollisionBehavior != TFileCollisionBehavior::fcbKeepExisting && pFlags.Contains(fofNoConfirmations);
    call->IgnoreSamePathErrors = pOperationErrors || pFlags.Contains(fofNoConfirmations);
    call->LogMissingObjects = pFlags.Contains(fofNoErrors);
    call->Errors = pOperationErrors;
    // Counters exist only where someone waits for them; with fofAsync the pointer stays null and
    // must be tested.
    if (!pFlags.Contains(fofAsync))
        call->Counters = std::make_shared<TZUBFileOperationProperties>();
    // What fails after the call has returned cannot reach the caller's map any more.
    const TScopeGuard releaseErrors([&call, pFlags] {
        if (pFlags.Contains(fofAsync))
            call->ReleaseErrors();
    });

    // Must stand before the log is opened, because the work item receives the log name itself. It
    // gets the flags without fofMultiThreading; with it, a further Execute would land in this
    // branch again. A return of 0 means that the item was queued, not that the files are gone.
    if (pOperationType == foDelete && pFlags.Contains(fofDeleteToRecycleBin) && pFlags.Contains(fofMultiThreading)) {
        auto item = std::make_shared<TZUBMoveToRecycleBinWorkItem>(
            *pSource, pFlags - TFileOperationFlags{fofMultiThreading}, pLogFileName, pProgressTitle, pHandle);
        if (TWorkerThreadPool* pool = GlobalThreadPool()) {
            pool->AddWorkItem(item);
            return 0;
        }
        // Without the program's pool the delete runs here.
        item->DoWork();
        return item->OperationResult();
    }

    const bool withUndo = pOperationType == foMove || pOperationType == foCopy;
    if (!OpenOperationLog(*call, pLogFileName))
        return cFoCancelled;
    // For operations other than move and copy the name is replaced by an empty one, so a path
    // given by the caller has no effect there.
    if (!CreateUndoScript(*call, withUndo ? pUndoScriptFullPath : std::wstring()))
        return cFoCancelled;
    if (call->Undo)
        call->Undo->WriteHeader();
    call->LogLine(Format(fileops_texts::cStarting, Now_()));

    if (pOperationType == foMove || pOperationType == foCopy || pOperationType == foZip) {
        // A zip's destination is the archive file, so its folder part is checked: for D:\out\a.zip
        // that is D:\out. Move and copy name the folder directly.
        const std::wstring folder = pOperationType == foZip ? TPath::ExtractDirectory(pDestination) : pDestination;
        if (pFlags.Contains(fofCreateDestination)) {
            bool created = true;
            try {
                // Failure can come as a nonzero code or as an exception; both lead to the same
                // message and result.
                created = ForceDirectoriesLong(folder, std::wstring_view()) == 0;
            } catch (const EException&) {
                created = false;
            }
            if (!created) {
                ShowOperationMessage(*call, std::wstring(fileops_texts::cCannotCreateFolder) + L" \"" + folder + L"\"",
                                     nullptr, TZubDialogType::dtError, {dbOk});
                return cFoCannotCreateFolder;
            }
        }
        // Asked even after a successful creation, so the branches can rely on an existing folder.
        if (!LongPathDirectoryExists(folder)) {
            ShowOperationMessage(*call, Format(fileops_texts::cFolderMissing, folder), nullptr, TZubDialogType::dtError,
                                 {dbOk});
            return cFoPathNotFound;
        }
    } else if (pOperationType == foExec && !FileExistsLong(pDestination)) {
        ShowOperationMessage(*call, Format(fileops_texts::cFileMissing, pDestination), nullptr, TZubDialogType::dtError,
                             {dbOk});
        return cFoNotFound;
    }
    if (pOperationType == foBurnDisc && pFlags.Contains(fofPreservePermissions))
        call->LogLine(fileops_texts::cBurnPermissions);
    call->LogLine(GetOperationCaption(pOperationType, pDestination));
    // Only permanent deletion is confirmed here. The question comes before RemoveSubPath, so it is
    // asked with the list as the caller gave it.
    if (pOperationType == foDelete && !pFlags.Contains(fofDeleteToRecycleBin) && !pFlags.Contains(fofNoConfirmations) &&
        !ConfirmFileOperation(*pSource, pFlags))
        return cFoCancelled;
    // Works on the caller's own list, not on a copy. It has to precede the progress dialog, whose
    // maximum is the count of this list; exec gets the list unchanged.
    if (pOperationType != foExec)
        pSource->RemoveSubPath();
    call->Progress = CreateProgressDialog(*pSource, pOperationType, pFlags, pProgressTitle, pHandle);

    uint32_t result = 0;
    try {
        result = RunBranch(call, *pSource, pTotalSizeOfSourceFiles, pProgressTitle);
        // Pending counts the work still open in the pool. Waiting for 0 is what makes counters,
        // log totals and undo footer complete before Close.
        if (!pFlags.Contains(fofAsync))
            while (call->Pending > 0) {
                Delay(50, TProcessMessages::pmDefault);
                // Cancel in the progress while the pool works: what has not started yet does not start.
                if (call->Progress && call->Progress->IsCancelled() && !call->Cancelled()) {
                    // Done once, as the condition tests Cancelled. The loop goes on until Pending
                    // is 0, so running items can finish while the call still exists.
                    call->Cancel();
                    result = cFoCancelled;
                }
            }
    } catch (...) {
        // The dialog must be closed on this path too, or it would stay on the screen after the
        // exception has left.
        Close(call, result);
        throw;
    }
    return Close(call, result);
}

// Asks once for each system folder in the list and stops at the first answer that is not OK; a
// list without such folders passes without a question. Move and delete share one key for the
// remembered answer.
bool TFileOperation::WarnForSystemFolders(const TZubFileOperationPathList& pItems, const std::wstring& pVerb)
{
    for (int i = 0; i < pItems.Count(); ++i) {
        if (!TPathForms::IsSystemFolder(pItems[i]))
            continue;
        const TZubDialogResult answer = TDialog::ShowDoNotAskAgainDialog(
            Format(fileops_texts::cSystemFolderWarning, pVerb),
            Format(fileops_texts::cSystemFolderTitle, pVerb, pItems[i]), TZubDialogIcon::diWarning, {dbOk, dbCancel},
            TZubDialogResult::drOk, fileops_texts::cSystemFolderKey);
        if (answer != TZubDialogResult::drOk)
            return false;
    }
    return true;
}

// Creates the pool on first use, under the lock, so that two threads cannot make one each. The
// thread limit is applied only at that moment. The returned reference is valid until
// FreeFileOperationThreadPool.
TWorkerThreadPool& TFileOperation::FileOperationThreadPool()
{
    std::lock_guard lock(gPoolLock);
    if (!gPool) {
        // Shortcuts and shell starts on the workers need COM.
        gPool = std::make_unique<TWorkerThreadPool>(true);
        if (gMaxThreads > 0)
            gPool->SetMaxRunningThreads(gMaxThreads);
    }
    return *gPool;
}

void TFileOperation::FreeFileOperationThreadPool()
{
    // Declared outside the locked block, so the pool is destroyed after the lock is released; a
    // worker that asks for the pool meanwhile is not blocked by this thread. A later request
    // creates a new pool.
    std::unique_ptr<TWorkerThreadPool> pool;
    {
        std::lock_guard lock(gPoolLock);
        pool = std::move(gPool);
    }
}

int TFileOperation::MaxFileOperationThreads()
{
    return gMaxThreads;
}

void TFileOperation::SetMaxFileOperationThreads(int pValue)
{
    // Only stores the number: a pool that already exists keeps its limit, and the next one created
    // takes the new value if it is above 0.
    gMaxThreads = pValue;
}

} // namespace zub
