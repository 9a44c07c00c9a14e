/*
 * Judges the media in the disc recorders, asks for a disc when none is ready, measures it and
 * hands the job to a worker thread. Burn is the main path: it finds a ready recorder, has ScanDisc
 * measure the disc, copies the settings to the worker, starts it if needed and signals it. Paths
 * are queued in the same worker beforehand. Busy, done and cancelled are bits of one atomic value,
 * and Reset must clear a cancel before Burn will run again.
 */
#include "fileops/ZubDiscBurner.h"

#include "fileops/BurnerThread.h"
#include "fileops/DiscBurnerTexts.h"
#include "fileops/InsertDiscPrompt.h"
#include "foundation/dialogs/Dialog.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/MainThread.h"

#include <cmath>

namespace zub {

using enum TDiscBurnerState;
using enum TBurnDiscStatus;
namespace texts = burner_texts;

namespace {

/// The physical media types a data disc can be written to: CD, DVD, HD DVD and Blu-ray, recordable or rewritable
/// (CD-ROM counts, as the service reports some blank CDs so).
bool IsSupportedMediaType(int32_t pType)
{
    // A number not listed here is refused, also one that the service may add later.
    constexpr int32_t cSupported[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18, 19};
    return std::ranges::find(cSupported, pType) != std::end(cSupported);
}

/// The first refusing row of the medium's state flags, or null when the medium may be written.
const wchar_t* RefusedMediaStatus(int32_t pStatus)
{
    // The order decides the text: 0x4800 holds both 0x800 and 0x4000 and gives cNotEmpty, the
    // earlier row. The last mask spans 0x400 to 0x8000; as the rows above catch the other five
    // bits, it is reached only for 0x8000.
    const struct {
        int32_t mask;
        const wchar_t* text;
    } rows[] = {
        {0x400, texts::cDamaged},         {0x800, texts::cNotEmpty},
        {0x2000, texts::cWriteProtected}, {0x1000, texts::cSessionNotWritable},
        {0x4000, texts::cFinalized},      {0xFC00, texts::cNoMedia},
    };
    // No flag at all is a refusal too. A status of 0x3 passes, having a flag set but none within
    // 0xFC00.
    if (pStatus == 0)
        return texts::cNoMedia;
    for (const auto& [mask, text] : rows)
        if (pStatus & mask)
            return text;
    return nullptr;
}

// The enum value is the bit position, so a state of value 3 gives 8; values must stay below 64.
uint64_t Bit(TDiscBurnerState pState)
{
    return uint64_t{1} << static_cast<int>(pState);
}

} // namespace

TZubDiscBurner::TZubDiscBurner(bool pSilentMode, TDiscServiceFactory pServices, TInsertDiscPrompt pPrompt)
    : fServices(std::move(pServices)), fPrompt(std::move(pPrompt))
{
    SetSilentMode(pSilentMode);
    if (!fPrompt)
        fPrompt = ShowInsertDiscForm;
    // Only a failure to make the service is translated; errors from the recorder calls below reach
    // the caller as they are.
    try {
        fService = fServices();
    } catch (const EComError& error) {
        throw EZubDiscBurnerIMAPIException(error.Result(), error.Message());
    }
    // Leaves the silent mode set above alone and creates the first worker, so paths can be queued
    // at once.
    Reset();
    if (fService->IsSupportedEnvironment()) {
        for (const std::wstring& id : fService->RecorderIds())
            fRecorders.push_back(fService->CreateRecorder(id));
        // Without a ready disc the first recorder becomes the current one, so that
        // WritableDiscReady has a medium to judge. The pointer is borrowed from fRecorders.
        if (!FindReadyRecorder() && !fRecorders.empty())
            fDiscRecorder = fRecorders.front().get();
    }
}

TZubDiscBurner::~TZubDiscBurner()
{
    // A thread cannot wait for its own end, so here the worker is handed on instead of being
    // destroyed. The shared_ptr keeps the lambda copyable, which a unique_ptr would not.
    if (fWorker && fWorker->Started() && TThread::Current() == fWorker.get()) {
        // Destroyed from the worker's own end: the worker leaves its loop and goes on the main thread.
        TMainThread::Queue([worker = std::shared_ptr<TZubBurnerThread>(std::move(fWorker))] {});
        return;
    }
    if (fWorker)
        fWorker->Terminate();
    // The worker was given a reference to this object, and the event members declared after
    // fWorker would be destroyed before it. Resetting it here ends it while they still exist.
    fWorker.reset();
}

bool TZubDiscBurner::Has(TDiscBurnerState pState) const
{
    return (fState.load() & Bit(pState)) != 0;
}

void TZubDiscBurner::SetFlag(TDiscBurnerState pState, bool pValue)
{
    // One atomic step per change, so that two threads setting different states cannot undo each
    // other's bit.
    if (pValue)
        fState.fetch_or(Bit(pState));
    else
        fState.fetch_and(~Bit(pState));
}

TDiscBurnerStates TZubDiscBurner::State() const
{
    return TDiscBurnerStates::FromMask(fState.load());
}

void TZubDiscBurner::Raise(const TBurnerNotifyEvent& pEvent) const
{
    if (pEvent)
        pEvent();
}

void TZubDiscBurner::ShowMessage(const std::wstring& pText, bool pError)
{
    Raise(fOnBeforeShowMessage);
    TDialog::Show(pText, pError ? TZubDialogType::dtError : TZubDialogType::dtInformation, {TZubDialogButton::dbOk},
                  TZubDialogResult::drOk);
    Raise(fOnAfterShowMessage);
}

// A worker that is running or not yet started is kept, so queued paths stay with the worker that
// Burn starts later.
void TZubDiscBurner::EnsureWorker()
{
    // A worker whose job has ended is gone; the next job gets a new one.
    if (fWorker && fWorker->Started() && fWorker->Finished())
        fWorker.reset();
    if (!fWorker)
        fWorker = std::make_unique<TZubBurnerThread>(*this);
}

// Silent mode, finalizing, root path and disc name survive; only the states and figures of the
// last job are cleared.
void TZubDiscBurner::Reset()
{
    SetFlag(dbsCanceled, false);
    SetFlag(dbsBurningDone, false);
    SetFlag(dbsBusy, false);
    fDiscSize = fFreeSpace = fRequiredSpace = 0;
    fDiscCount = fDiscsBurned = 0;
    EnsureWorker();
    fWorker->Reset();
}

void TZubDiscBurner::AddPath(const std::wstring& pPath)
{
    EnsureWorker();
    fWorker->AddPath(pPath);
}

void TZubDiscBurner::AddPaths(const std::vector<std::wstring>& pPaths)
{
    EnsureWorker();
    fWorker->AddPaths(pPaths);
}

uint32_t TZubDiscBurner::Progress() const
{
    return fWorker ? fWorker->Progress() : 0;
}

std::wstring TZubDiscBurner::StatusMessage() const
{
    return fWorker ? fWorker->StatusMessage() : std::wstring();
}

int TZubDiscBurner::EstimatedDiscCount() const noexcept
{
    if (fRequiredSpace <= 0 || fDiscSize <= 0)
        return -1;
    // Whole discs plus one for the rest: 10,000 bytes required on discs of 4,000 give trunc(2.5) +
    // 1 = 3.
    return static_cast<int>(std::trunc(static_cast<double>(fRequiredSpace) / static_cast<double>(fDiscSize))) + 1;
}

std::wstring TZubDiscBurner::BurnProgressStatusToString(TBurnProgressStatus pState)
{
    return std::wstring(EnumName(pState));
}

void TZubDiscBurner::EjectMedia()
{
    if (fDiscRecorder)
        fDiscRecorder->EjectMedia();
}

TBurnDiscStatus TZubDiscBurner::GetDiscStatus(IDiscRecorder& pRecorder)
{
    const std::unique_ptr<IDiscDataFormat> format = fService->CreateDataFormat(pRecorder);
    // Before each test the text is set to the reason that its failure would have, so every return
    // leaves AdvancedDiscInfo matching the status.
    fAdvancedDiscInfo = texts::cNoMedia;
    if (!format->IsCurrentMediaSupported(pRecorder) || !IsSupportedMediaType(format->CurrentPhysicalMediaType()))
        return bdDiscNotWritable;
    fAdvancedDiscInfo = texts::cNotWritable;
    if (const wchar_t* refused = RefusedMediaStatus(format->CurrentMediaStatus())) {
        fAdvancedDiscInfo = refused;
        return bdDiscNotWritable;
    }
    fAdvancedDiscInfo = texts::cNotEmpty;
    // Either sign of blankness is enough; the disc is turned down only when both are missing.
    if (!format->MediaPhysicallyBlank() && !format->MediaHeuristicallyBlank())
        return bdDiscNotBlank;
    fAdvancedDiscInfo = texts::cReady;
    return bdDiscReady;
}

// Takes the first recorder with a ready disc. When there is none, the current recorder stays and
// fAdvancedDiscInfo describes the last one tried, which is what AskForDisc then shows.
bool TZubDiscBurner::FindReadyRecorder()
{
    for (const std::unique_ptr<IDiscRecorder>& recorder : fRecorders)
        if (GetDiscStatus(*recorder) == bdDiscReady) {
            fDiscRecorder = recorder.get();
            return true;
        }
    return false;
}

// Looks at the current recorder only; a ready disc in another drive is found by FindReadyRecorder,
// which ScanDisc and Burn turn to next.
TBurnDiscStatus TZubDiscBurner::WritableDiscReady()
{
    if (fRecorders.empty()) {
        if (!SilentMode())
            ShowMessage(texts::cNoBurnerDevice, true);
        return bdNoDevice;
    }
    if (!fDiscRecorder)
        return bdDiscNotWritable;
    return GetDiscStatus(*fDiscRecorder);
}

bool TZubDiscBurner::AskForDisc()
{
    return fPrompt({.DiscsBurned = fDiscsBurned,
                    .EstimatedDiscCount = EstimatedDiscCount(),
                    .AdvancedDiscInfo = fAdvancedDiscInfo});
}

// True means that a recorder is ready or that the burner was cancelled; false means that the
// prompt was declined. All recorders are judged again after each prompt.
bool TZubDiscBurner::WaitForWritableDisc()
{
    for (;;) {
        if (FindReadyRecorder() || Canceled())
            return true;
        if (!AskForDisc())
            return false;
    }
}

void TZubDiscBurner::ScanDisc()
{
    const TBurnDiscStatus status = WritableDiscReady();
    if (status == bdNoDevice)
        throw EZubDiscBurnerIMAPIException(3, texts::cNoBurnerDevice);
    if (status != bdDiscReady && !WaitForWritableDisc()) {
        SetFlag(dbsCanceled, true);
        return;
    }
    const std::unique_ptr<IDiscDataFormat> format = fService->CreateDataFormat(*fDiscRecorder);
    const std::unique_ptr<IDiscImage> image = fService->CreateImage();
    image->ChooseImageDefaultsForMediaType(format->CurrentPhysicalMediaType());
    // Importing the file system already on the disc lets the new image carry on from it.
    if (!format->MediaHeuristicallyBlank()) {
        image->SetMultisessionInterfaces(format->MultisessionInterfaces());
        image->ImportFileSystem();
        // A name set by the caller wins over the one on the disc.
        if (fDiscName.empty()) {
            fDiscName = image->ImportedVolumeName();
            // Trims both ends: "  DATA " becomes "DATA". With blanks only, the first erase gets
            // npos and empties the name; the second search then gives npos, and npos + 1 wraps to
            // 0, which is valid for an empty string.
            fDiscName.erase(0, fDiscName.find_first_not_of(L' '));
            fDiscName.erase(fDiscName.find_last_not_of(L' ') + 1);
        }
    }
    // Blocks of 2048 bytes: a start block of 1,000 with 4,000 free gives 10,240,000 bytes in all
    // and 8,192,000 free. The cast comes first because 2,097,152 blocks already pass the 32-bit
    // range.
    fDiscSize = (static_cast<int64_t>(image->SessionStartBlock()) + image->FreeMediaBlocks()) * 2048;
    fFreeSpace = static_cast<int64_t>(image->FreeMediaBlocks()) * 2048;
}

void TZubDiscBurner::Burn()
{
    if (fRecorders.empty()) {
        if (!SilentMode())
            ShowMessage(texts::cNoBurnerDevice, true);
        Raise(fOnCancel);
        return;
    }
    EnsureWorker();
    if (WritableDiscReady() != bdDiscReady && !BurningDone()) {
        // Needs no break: declining the prompt calls Cancel, which sets the state that ends the
        // loop.
        while (!FindReadyRecorder() && !Canceled()) {
            Raise(fOnBeforeShowMessage);
            const bool again = AskForDisc();
            Raise(fOnAfterShowMessage);
            if (!again) {
                Cancel();
                Raise(fOnCancel);
            }
        }
    }
    if (Canceled())
        return;
    try {
        // Must come before the settings are copied, as it can change the current recorder and fill
        // an empty fDiscName from the disc.
        ScanDisc();
        fWorker->SetRootPath(fRootPath);
        fWorker->SetPreserveDirectoryLevel(fPreserveDirectoryLevel);
        fWorker->SetVolumeName(fDiscName);
        fWorker->SetFinalizeDisc(Finalize());
        fWorker->SetDiscRecorderString(fDiscRecorder->ActiveDiscRecorder());
    } catch (const std::exception&) {
        // A failed scan ends as a cancel; OnCancel is not raised on this path.
        Cancel();
        return;
    }
    if (!fWorker->Started()) {
        // These two handlers run on the worker, so it gets them before it starts.
        fWorker->SetOnBeforeTerminate(fOnBeforeTerminate);
        fWorker->SetOnAfterTerminate(fOnAfterTerminate);
        fWorker->StartOnce();
    }
    fWorker->DoEvent();
}

void TZubDiscBurner::Cancel()
{
    // The state is set before the signal, so that a worker woken by it already finds the cancel.
    SetFlag(dbsCanceled, true);
    if (fWorker)
        fWorker->DoEvent();
}

void TZubDiscBurner::DoBurnError(const std::wstring& pMessage, int32_t pCode)
{
    // The states change before the handler runs, so a handler that asks finds the burner idle and
    // done. Message and code are kept only for the length of that call.
    SetFlag(dbsBusy, false);
    SetFlag(dbsBurningDone, true);
    fErrorMessage = pMessage;
    fErrorCode = pCode;
    if (fOnError)
        fOnError(fErrorMessage, fErrorCode);
    fErrorMessage.clear();
    fErrorCode = 0;
}

void TZubDiscBurner::DoJobSucceeded()
{
    // Cleared first, so that Busy is already false inside the handler; dbsBurningDone is not
    // touched here.
    SetFlag(dbsBusy, false);
    Raise(fOnJobSucceeded);
}

void TZubDiscBurner::DoDiscSucceeded()
{
    // The job ends with this disc: the caller burns what is left with a new job, prompting for the next disc then.
    Raise(fOnDiscSucceeded);
}

} // namespace zub
