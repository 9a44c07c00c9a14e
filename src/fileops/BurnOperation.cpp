/*
 * Burns a list of paths to disc and returns when the job is over, although the burning itself runs
 * on the burner's worker. BurnFilesToDisc obtains a burner from the registered factory, scans the
 * disc, checks the size, installs two callbacks and then polls the burner's state until it is done
 * or cancelled. The callbacks fill a shared TBurnOutcome, from which the counters and the final
 * code are taken after the burner is gone. SetDiscBurnerFactory has to be called beforehand, or
 * every burn ends with the message that there is no service.
 */
#include "fileops/DiscBurner.h"
#include "fileops/DiscBurnerTexts.h"
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Maker.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/process/Delay.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"
#include "system/Process.h"

#include <mutex>
#include <unordered_set>

namespace zub {

using enum TFileOperationFlag;
using enum TDiscBurnerState;
using enum TZubDialogButton;

namespace {

constexpr wchar_t cNoBurner[] = L"The system offers no service for burning discs.";

// A function-local static, so the factory exists whenever it is first asked for, whatever the
// order in which other statics are initialised.
TDiscBurnerFactory& Factory()
{
    static TDiscBurnerFactory factory;
    return factory;
}

/// What the burner's worker reported, read by the caller after the job.
struct TBurnOutcome {
    // Guards the fields below against the burner's callbacks, which write them while the job runs.
    std::mutex Lock;
    int Items = 0;
    /// Every reported path and its folders, in upper case: a queued path was burnt when it is among them.
    std::unordered_set<std::wstring> Reached;
    // Counts of reported items: code 0 adds to Affected, another code to Failed.
    uint32_t Affected = 0;
    uint32_t Failed = 0;
    // The most recent non-zero code. A later success does not clear it, so one failed item is
    // enough to keep the burn from counting as complete.
    uint32_t LastError = 0;
};

// Brings spellings of one path to the same key: "C:\Data\" and "c:\data" both become "C:\DATA".
// Insertion and lookup must both go through it.
std::wstring PathKey(std::wstring_view pPath)
{
    return LocaleUpperCase(TPath::ExcludeTrailingPathDelimiter(pPath));
}

void AddReached(TBurnOutcome& pOutcome, const std::wstring& pPath)
{
    for (std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPath); !path.empty();) {
        // A key that is already present had its parents added along with it, so the walk up can
        // stop. With a thousand files in one folder, the parents are walked for the first file
        // alone.
        if (!pOutcome.Reached.insert(PathKey(path)).second)
            break;
        std::wstring parent = TPath::ExtractDirectory(path);
        // A root may be its own parent; without this test the loop would not end there.
        if (parent.size() >= path.size())
            break;
        path = std::move(parent);
    }
}

} // namespace

void EZubDiscBurnerIMAPIException::ShowErrorWithDownloadLink(const std::wstring& pErrorMessage)
{
    std::wstring text = burner_texts::cInitializationError;
    if (!pErrorMessage.empty())
        text += L"\r\n" + pErrorMessage;
    if (IsVistaOrHigher()) {
        TDialog::Show(text, TZubDialogType::dtError, {dbOk}, TZubDialogResult::drOk);
        return;
    }
    // Older systems lack the service but can have it installed.
    text += std::wstring(L"\r\n\r\n") + burner_texts::cFeaturePackNote + L"\r\n\r\n" + burner_texts::cOpenDownloadPage;
    // Closing the dialog without an answer counts as No, so the page opens after an explicit Yes
    // and not otherwise.
    if (TDialog::Show(text, TZubDialogType::dtError, {dbYes, dbNo}, TZubDialogResult::drNo) == TZubDialogResult::drYes)
        TProcess::Start(DiscBurnerDownloadPage(), {}, false, {}, false, {});
}

void SetDiscBurnerFactory(TDiscBurnerFactory pFactory)
{
    Factory() = std::move(pFactory);
}

std::unique_ptr<IZubDiscBurner> CreateDiscBurner()
{
    if (!Factory())
        throw EZubDiscBurnerIMAPIException(REGDB_E_CLASSNOTREG, cNoBurner);
    return Factory()();
}

// Returns 0 for a complete burn, cFoCancelled after a cancellation, cFoTooLargeForMedia when the
// sources exceed the disc, and otherwise an error code.
uint32_t BurnFilesToDisc(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource,
                         int64_t pTotalSizeOfSourceFiles)
{
    TOperationCall& call = *pCall;
    std::unique_ptr<IZubDiscBurner> burner;
    try {
        burner = CreateDiscBurner();
    } catch (const EComError& error) {
        EZubDiscBurnerIMAPIException::ShowErrorWithDownloadLink(error.Message());
        return 1;
    }
    // The drive of the destination is dropped; what remains is the folder on the disc below which
    // the files are placed.
    burner->SetRootPath(TPath::ExtractFullPathWithoutDrive(call.Destination));
    // The first matching handler runs, so the service's own exception, which may offer the
    // download, is tested before the general ones.
    try {
        burner->ScanDisc();
    } catch (const EZubDiscBurnerIMAPIException& error) {
        EZubDiscBurnerIMAPIException::ShowErrorWithDownloadLink(error.Message());
        return static_cast<uint32_t>(error.Result());
    } catch (const EComError& error) {
        ShowOperationMessage(call, error.Message() + L"\r\n" + std::wstring(error.ClassName()), nullptr,
                             TZubDialogType::dtError, {dbOk});
        return static_cast<uint32_t>(error.Result());
    } catch (const EException& error) {
        ShowOperationMessage(call, error.Message() + L"\r\n" + std::wstring(error.ClassName()), nullptr,
                             TZubDialogType::dtError, {dbOk});
        return 1;
    }
    if (burner->State().Contains(dbsCanceled)) {
        call.Cancel();
        return cFoCancelled;
    }
    // Sources exactly as large as the disc are let through here. The image may still outgrow the
    // disc later, and that is reported by the burner.
    if (pTotalSizeOfSourceFiles > burner->DiscSize()) {
        ShowOperationMessage(call, burner_texts::cTooLarge, nullptr, TZubDialogType::dtError, {dbOk});
        return cFoTooLargeForMedia;
    }
    burner->SetPreserveDirectoryLevel(call.PreserveDirLevel);
    const bool quiet = call.Flags.Contains(fofNoErrors) || call.Flags.Contains(fofSilent);
    // The events come on the burner's worker; the log is guarded and the dialogs pass to the main thread.
    auto outcome = std::make_shared<TBurnOutcome>();
    // Both references are captured by value, so the call and the outcome stay alive as long as the
    // burner holds the callback.
    burner->SetOnBurningItem([pCall, outcome, quiet](const std::wstring& pPath, int32_t pCode) {
        {
            // The lock covers the bookkeeping and is released before the log and the dialog, so it
            // is not held while a dialog waits for an answer.
            std::lock_guard lock(outcome->Lock);
            ++outcome->Items;
            // Failed paths are added as well. That does no harm to the final check, because
            // LastError is tested before Reached.
            AddReached(*outcome, pPath);
            ++(pCode == 0 ? outcome->Affected : outcome->Failed);
            if (pCode != 0)
                outcome->LastError = static_cast<uint32_t>(pCode);
        }
        if (pCall->Log) {
            std::lock_guard lock(pCall->Log->Lock());
            if (auto* stream = pCall->Log->Stream())
                stream->LogBuringFile(pPath, static_cast<uint32_t>(pCode));
        }
        if (pCode != 0)
            pCall->AddError(pPath, static_cast<uint32_t>(pCode));
        // A quiet call suppresses the dialog if there is a log to hold the error; without a log
        // the dialog is the place where the user learns of it, so it is shown even then.
        if (pCode != 0 && !(quiet && pCall->Log))
            TDialog::ShowError(Format(fileops_texts::cBurnItemError, pPath) + L"\r\n" +
                                   SystemErrorMessage(static_cast<DWORD>(pCode)),
                               TZubDialogType::dtError, {dbClose}, TZubDialogResult::drClose);
    });
    burner->SetOnError([pCall, outcome](const std::wstring& pMessage, int32_t pCode) {
        {
            std::lock_guard lock(outcome->Lock);
            // An error reported with code 0 becomes ERROR_GEN_FAILURE, since 0 would read as
            // success at the end.
            outcome->LastError = pCode != 0 ? static_cast<uint32_t>(pCode) : ERROR_GEN_FAILURE;
        }
        if (pCall->Log)
            pCall->Log->Error(pMessage);
    });
    burner->SetDiscName(ApplicationTitle());
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(pSource.Count()));
    for (int i = 0; i < pSource.Count(); ++i)
        paths.push_back(pSource[i]);
    burner->AddPaths(paths);
    if (call.Progress)
        call.Progress->Show();
    uint32_t result = 0;
    try {
        burner->Burn();
    } catch (const EException& error) {
        // The burner's own error: its worker, if it started, is still awaited below.
        ShowOperationMessage(call, error.Message(), nullptr, TZubDialogType::dtError, {dbOk});
        result = 1;
    }
    if (result == 0 && burner->State().Contains(dbsCanceled)) {
        call.Cancel();
        result = cFoCancelled;
    }
    // The burner reports an absolute figure but StepIt takes a difference: going from 30 to 37
    // makes a step of 7. Both are cast to int first, so a falling figure gives a negative step and
    // not a huge unsigned one.
    uint32_t lastProgress = 0;
    while (result == 0 && !burner->State().Contains(dbsBurningDone)) {
        // The wait processes messages, because a worker that synchronizes its events with the main
        // thread would stand still if that thread merely slept here.
        Delay(500, TProcessMessages::pmDefault);
        if (call.Progress && call.Progress->IsCancelled()) {
            burner->Cancel();
            call.Cancel();
            result = cFoCancelled;
            break;
        }
        if (burner->State().Contains(dbsCanceled)) {
            call.Cancel();
            result = cFoCancelled;
            break;
        }
        const uint32_t progress = burner->Progress();
        if (call.Progress)
            call.Progress->StepIt(static_cast<int>(progress) - static_cast<int>(lastProgress), burner->StatusMessage(),
                                  {});
        lastProgress = progress;
    }
    // The caller owns the burner: it goes once its worker is done, also after a cancellation.
    while (!burner->State().Contains(dbsBurningDone) && burner->State().Contains(dbsBusy))
        Delay(50, TProcessMessages::pmDefault);
    burner.reset();
    if (call.Progress)
        call.Progress->Close();
    // Reached after a cancellation too, so items already handled still enter the counters.
    std::lock_guard lock(outcome->Lock);
    if (call.Counters) {
        call.Counters->IncAffectedFiles(outcome->Affected);
        call.Counters->IncFailedFiles(outcome->Failed);
        call.Counters->SetLastErrorCode(outcome->LastError);
    }
    // A cancellation or a failed start takes precedence over the codes of single items.
    if (result != 0)
        return result;
    // A burn error, a failed or skipped item or a path never reported: the burn is not complete.
    if (outcome->LastError != 0)
        return outcome->LastError;
    // A folder reports its files one by one, so each queued path is looked for among them.
    for (const std::wstring& path : paths)
        if (!outcome->Reached.contains(PathKey(path)))
            return ERROR_GEN_FAILURE;
    return 0;
}

} // namespace zub
