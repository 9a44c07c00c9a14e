#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

using enum TFileOperationFlag;

TZubDialogResult ShowOperationMessage(TOperationLog* pLog, TFileOperationFlags pFlags, const std::wstring& pMessageText,
                                      TWorkerThreadPool* pPool, TZubDialogType pDialogType, TZubDialogButtons pButtons)
{
    if (pDialogType == TZubDialogType::dtError && pLog)
        pLog->Line(fileops_texts::cErrorPrefix + pMessageText);
    if ((pDialogType == TZubDialogType::dtError && pFlags.Contains(fofNoErrors)) ||
        (pDialogType == TZubDialogType::dtConfirmation && pFlags.Contains(fofNoConfirmations)))
        return TZubDialogResult::drNo;
    if (pPool)
        pPool->SetPaused(true);
    const TScopeGuard resume([pPool] {
        if (pPool)
            pPool->SetPaused(false);
    });
    return TDialog::Show(pMessageText, pDialogType, pButtons, TZubDialogResult::drOk);
}

TZubDialogResult ShowOperationMessage(const TOperationCall& pCall, const std::wstring& pMessageText,
                                      TWorkerThreadPool* pPool, TZubDialogType pDialogType, TZubDialogButtons pButtons)
{
    return ShowOperationMessage(pCall.Log.get(), pCall.Flags, pMessageText, pPool, pDialogType, pButtons);
}

void ShowOperationError(const TOperationCall& pCall, uint32_t pErrorCode, TFileOperationType pOperationType,
                        const std::wstring& pItem, TWorkerThreadPool* pPool, TFileOperationFlags& pFlags)
{
    if (pErrorCode == cFoCancelled)
        return;
    std::wstring text;
    if (pOperationType != TFileOperationType::foZip && pOperationType != TFileOperationType::foBurnDisc) {
        text = Format(fileops_texts::cErrorWhile, fileops_texts::cErrorVerbs[static_cast<int>(pOperationType)], pItem);
        if (pOperationType != TFileOperationType::foExec)
            text += L"\r\n" + SystemErrorMessage(pErrorCode);
    }
    const TZubDialogResult answer = ShowOperationMessage(
        pCall.Log.get(), pFlags, text + L"\r\n\r\n" + fileops_texts::cHideAllErrors, pPool, TZubDialogType::dtError,
        {TZubDialogButton::dbOk, TZubDialogButton::dbCancel, TZubDialogButton::dbIgnore});
    if (answer == TZubDialogResult::drCancel)
        pCall.Cancel();
    else if (answer == TZubDialogResult::drIgnore)
        pFlags.Include(fofNoErrors);
}

std::wstring GetOperationCaption(TFileOperationType pOperationType, const std::wstring& pDestination)
{
    const wchar_t* verb = fileops_texts::cCaptionVerbs[static_cast<int>(pOperationType)];
    switch (pOperationType) {
    case TFileOperationType::foMove:
    case TFileOperationType::foCopy:
    case TFileOperationType::foZip:
    case TFileOperationType::foExec:
        return Format(fileops_texts::cCaptionTo, verb, pDestination);
    default:
        return Format(fileops_texts::cCaption, verb);
    }
}

void LogObject(const TOperationCall& pCall, const std::wstring& pSource, const std::wstring& pDestination,
               TFileOperationType pOperationType)
{
    if (!pCall.Log)
        return;
    switch (pOperationType) {
    case TFileOperationType::foExec:
        pCall.LogLine(L"\"" + pSource + L"\"");
        break;
    case TFileOperationType::foMove:
    case TFileOperationType::foCopy:
        pCall.LogLine(Format(fileops_texts::cObjectLine, pSource, pDestination));
        break;
    default:
        pCall.LogLine(Format(fileops_texts::cObjectLine, pSource, std::wstring()));
        break;
    }
}

std::wstring ParentName(const std::wstring& pPath)
{
    return TPath::ExtractFileName(TPath::ExtractDirectory(pPath));
}

} // namespace zub
