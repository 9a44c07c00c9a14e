#include "fileops/FileOperationWorkItems.h"

#include "fileops/FileOperation.h"
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <array>
#include <functional>
#include <mutex>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TZubDialogButton;

std::mutex& DestinationLock(const std::wstring& pDestination)
{
    static std::array<std::mutex, 64> locks;
    return locks[std::hash<std::wstring>{}(LocaleUpperCase(pDestination)) % locks.size()];
}

TZUBSingleFileOperationWorkItem::TZUBSingleFileOperationWorkItem(TOperationCallRef pCall, std::wstring pSource,
                                                                 std::wstring pDestination,
                                                                 TFileOperationType pOperation, bool pCheckCollision)
    : fCall(std::move(pCall)), fSource(std::move(pSource)), fDestination(std::move(pDestination)),
      fOperationType(pOperation), fFlags(fCall->Flags), fFileCollisionBehavior(fCall->Collision),
      fCheckCollision(pCheckCollision)
{
    SetTag(reinterpret_cast<TWorkItemTag>(fCall.get()));
    ++fCall->Pending;
    SetOnWorkDone([this] { WorkDone(); });
}

TZUBSingleFileOperationWorkItem::~TZUBSingleFileOperationWorkItem()
{
    --fCall->Pending;
}

void TZUBSingleFileOperationWorkItem::DoWork()
{
    try {
        Operate();
    } catch (const EException& error) {
        // Raised past the object's own handling: still this object's failure, which its completion reports. An
        // exception left to the pool would end the worker and the object would count for nothing.
        const auto* system = dynamic_cast<const EOSError*>(&error);
        fOperationResult = system && system->Code() != 0 ? system->Code() : ERROR_GEN_FAILURE;
        fPerformed = true;
    }
}

void TZUBSingleFileOperationWorkItem::Operate()
{
    if (fCall->Cancelled() || Terminated())
        return;
    TSingleFileOutcome outcome;
    if (!fCheckCollision) {
        fOperationResult = OperateSingleFile(fSource, fDestination, fOperationType, fFlags, fFileCollisionBehavior,
                                             fCall->Counters.get(), fCall->Progress.get(), &outcome);
    } else {
        std::lock_guard lock(DestinationLock(fDestination));
        // The wait for the lock may outlast a cancel: then nothing of this item happens, no backup either.
        if (fCall->Cancelled() || Terminated())
            return;
        fOperationResult =
            ResolveCollision(*fCall, fDestination, fFileCollisionBehavior, fRecordedText, &fBackupFailed);
        if (fOperationResult != 0) {
            fPerformed = true;
            return;
        }
        fOperationResult = OperateSingleFile(fSource, fDestination, fOperationType, fFlags, fFileCollisionBehavior,
                                             fCall->Counters.get(), fCall->Progress.get(), &outcome);
        // Still under the destination's lock: the next item of this name finds the place taken.
        if (outcome.Arrived)
            fCall->NoteFilled(fDestination);
    }
    fPerformed = outcome.Tried;
    fArrived = outcome.Arrived;
}

void TZUBSingleFileOperationWorkItem::WorkDone()
{
    if (!fPerformed)
        return;
    const TOperationCall& call = *fCall;
    // What an item did stays on record when the operation has been cancelled since it ran: a moved file in the
    // script and the log, a failure in the caller's map. Only the progress and the questions are over.
    const bool cancelled = call.Cancelled();
    if (fArrived && call.Undo)
        call.Undo->AddEntry(fSource, fDestination, fOperationType, fFlags);
    LogObject(call, fSource, fDestination, fOperationType);
    if (!fRecordedText.empty() && call.Log)
        call.Log->Error(fRecordedText);
    if (!cancelled && call.Progress && !call.Progress->IsCancelled())
        call.Progress->StepIt(1, TPath::ExtractFileName(fSource),
                              Format(fileops_texts::cFromTo, ParentName(fSource), ParentName(fDestination)));
    if (fOperationResult == 0) {
        if (call.Counters)
            call.Counters->IncAffectedFiles();
        return;
    }
    call.RecordFailure(fSource, fOperationResult);
    if (cancelled)
        return;
    // As without the pool: a delete whose object was gone or goes at the next restart is only logged.
    if (fOperationType == foDelete &&
        (fOperationResult == cFoNotFound || fOperationResult == cErrorSuccessRebootRequired ||
         fOperationResult == cErrorSuccessRestartRequired)) {
        call.LogLine(Format(fileops_texts::cErrorForObject, fSource) + L" " + SystemErrorMessage(fOperationResult));
        return;
    }
    if (fRecordedText.empty())
        ShowOperationError(call, fOperationResult, fOperationType, fOperationType == foExec ? fDestination : fSource,
                           &TFileOperation::FileOperationThreadPool(), fFlags);
    else if (fBackupFailed)
        // A backup that could not be made is shown; the log has its line already.
        ShowOperationMessage(nullptr, fFlags, fRecordedText, &TFileOperation::FileOperationThreadPool(),
                             TZubDialogType::dtError, {dbOk});
}

TZUBMoveToRecycleBinWorkItem::TZUBMoveToRecycleBinWorkItem(const TZubFileOperationPathList& pSource,
                                                           TFileOperationFlags pFlags, std::wstring pLogFile,
                                                           std::wstring pProcessTitle, HWND pHandle)
    : fSource(pSource.Clone()), fFlags(pFlags), fLogFileName(std::move(pLogFile)),
      fProcessTitle(std::move(pProcessTitle)), fHandle(pHandle)
{
}

void TZUBMoveToRecycleBinWorkItem::DoWork()
{
    try {
        fOperationResult =
            TFileOperation::Execute(fSource.get(), {}, foDelete, fFlags, TFileCollisionBehavior::fcbKeepExisting,
                                    fProcessTitle, fLogFileName, fHandle, 0, std::wstring());
    } catch (...) {
        fSource.reset();
        throw;
    }
    fSource.reset();
}

void QueueSingleObject(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                       TFileOperationType pOperationType, bool pCheckCollision)
{
    TFileOperation::FileOperationThreadPool().AddWorkItem(std::make_shared<TZUBSingleFileOperationWorkItem>(
        pCall, pSource, pDestination, pOperationType, pCheckCollision));
}

} // namespace zub
