#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"

#include <shlobj.h>

namespace zub {

using enum TFileOperationFlag;
using enum TZubDialogButton;

namespace {

bool IsForcedDeletionOffered(const TOperationCall& pCall)
{
    return pCall.OfferForcedDeletion && IsUserAnAdmin();
}

} // namespace

bool ConfirmFileOperation(const TZubFileOperationPathList& pSource, TFileOperationFlags pFlags)
{
    std::wstring text = pSource.Count() == 1 ? fileops_texts::cConfirmOne : fileops_texts::cConfirmMany;
    const std::wstring verb =
        pFlags.Contains(fofDeleteToRecycleBin) ? fileops_texts::cVerbRecycle : fileops_texts::cVerbDelete;
    text.replace(text.find(L"%verb%"), 6, verb);
    if (pSource.Count() == 1) {
        const std::wstring name = TPath::ExtractFileName(pSource[0]);
        text = Format(text, name.empty() ? pSource[0] : name);
    } else {
        text = Format(text, pSource.Count());
    }
    return TDialog::Show(fileops_texts::cConfirmTitle, text, TZubDialogType::dtConfirmation, {dbYes, dbNo},
                         TZubDialogResult::drNo) == TZubDialogResult::drYes;
}

uint32_t DeleteSingleObject(const TOperationCallRef& pCall, const std::wstring& pItem)
{
    TOperationCall& call = *pCall;
    if (call.Flags.Contains(fofMultiThreading)) {
        QueueSingleObject(pCall, pItem, {}, TFileOperationType::foDelete, false);
        return 0;
    }
    uint32_t result =
        OperateSingleFile(pItem, {}, TFileOperationType::foDelete, call.Flags, TFileCollisionBehavior::fcbKeepExisting,
                          call.Counters.get(), call.Progress.get());
    // Force helps an object that is still there: not one that is gone, nor the user's own Cancel or No, nor one
    // that goes at the next restart.
    const bool forceHelps = !IsDeletionSuccess(result) && result != cFoNotFound && result != cFoCancelled;
    if (forceHelps && IsForcedDeletionOffered(call) && !call.Flags.Contains(fofForce) &&
        !call.Flags.Contains(fofNoConfirmations)) {
        const TZubDialogResult answer =
            TDialog::Show(fileops_texts::cDeletionErrorTitle,
                          Format(fileops_texts::cCouldNotDelete, pItem) + L"\r\n" + SystemErrorMessage(result) +
                              L"\r\n" + fileops_texts::cForceDeletion,
                          TZubDialogType::dtError, {dbYes, dbNo, dbYesToAll, dbNoToAll}, TZubDialogResult::drNo);
        if (answer == TZubDialogResult::drYes || answer == TZubDialogResult::drYesToAll)
            result =
                OperateSingleFile(pItem, {}, TFileOperationType::foDelete, call.Flags + TFileOperationFlags{fofForce},
                                  TFileCollisionBehavior::fcbKeepExisting, call.Counters.get(), call.Progress.get());
        if (answer == TZubDialogResult::drYesToAll)
            call.Flags.Include(fofForce);
        else if (answer == TZubDialogResult::drNoToAll)
            call.OfferForcedDeletion = false;
    }
    call.LogLine(L"\"" + pItem + L"\"");
    if (result == 0) {
        if (call.Counters)
            call.Counters->IncAffectedFiles();
        return 0;
    }
    if (result == cFoCancelled)
        return result;
    call.RecordFailure(pItem, result);
    if (result == cFoNotFound || result == cErrorSuccessRebootRequired || result == cErrorSuccessRestartRequired)
        call.LogLine(Format(fileops_texts::cErrorForObject, pItem) + L" " + SystemErrorMessage(result));
    else
        ShowOperationError(call, result, TFileOperationType::foDelete, pItem, nullptr, call.Flags);
    return result;
}

} // namespace zub
