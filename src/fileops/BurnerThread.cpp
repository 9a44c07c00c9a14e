/*
 * Runs one burn job on a worker thread: set up the service objects, fill a file system image from
 * the queued paths, then write the image to the disc. Execute waits for an event, lets BurnOneDisc
 * take these stages in order and ends after that one job. The queue and the progress record are
 * shared with other threads under fLock, while the owner's flags tell them whether the job is
 * busy, done or cancelled. Owner events go to the main thread through OnMain, except the item
 * event, which is raised on the worker. A failed stage calls Error, whose fFailed mark keeps the
 * later stages from running.
 */
#include "fileops/BurnerThread.h"

#include "fileops/BurnerImageItems.h"
#include "fileops/DiscBurnerTexts.h"
#include "fileops/ZubDiscBurner.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/files/Directories.h"
#include "foundation/messages/MessageManager.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zub {

using enum TDiscBurnerState;
using enum TBurnMediaTask;
namespace texts = burner_texts;

namespace {

// The code for failures that carry no result of the service.
constexpr int32_t cSetUpError = 10000;

/// The texts of the write actions the service reports; the formatting action (1) leaves the text as it is.
const wchar_t* ActionText(uint32_t pAction)
{
    switch (pAction) {
    case 0:
        return texts::cValidating;
    case 2:
        return texts::cInitializing;
    case 3:
        return texts::cOptimizing;
    case 5:
        return texts::cLeadOut;
    case 6:
        return texts::cCompleted;
    case 7:
        return texts::cVerifying;
    // Besides action 1 this covers action 4, whose text UpdateProgress builds itself because it
    // contains the percentage.
    default:
        return nullptr;
    }
}

} // namespace

TZubBurnerThread::TZubBurnerThread(TZubDiscBurner& pOwner) : fOwner(pOwner)
{
    Reset();
}

TZubBurnerThread::~TZubBurnerThread()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    TerminateAndWait();
}

// Brings the queue, the progress and the status back to their starting values. The root path and
// the mark set by StartOnce are left as they are.
void TZubBurnerThread::Reset()
{
    std::lock_guard lock(fLock);
    fBurnProgressData = {};
    fProgress = 0;
    fInitialized = false;
    fCancelFired = false;
    fPathList.clear();
    fFileSystem = disc_service::cFileSystemUdf;
    fStatus = TBurnProgressStatus::bpsJobSucceeded;
    fDiscReady = false;
}

void TZubBurnerThread::AddPath(const std::wstring& pPath)
{
    std::lock_guard lock(fLock);
    fPathList.push_back(pPath);
}

void TZubBurnerThread::AddPaths(const std::vector<std::wstring>& pPaths)
{
    std::lock_guard lock(fLock);
    fPathList.insert(fPathList.end(), pPaths.begin(), pPaths.end());
}

size_t TZubBurnerThread::QueuedCount() const
{
    std::lock_guard lock(fLock);
    return fPathList.size();
}

// Copies the first path without removing it. It stays queued until it has been dealt with, so a
// path that did not go onto the disc is still counted by QueuedCount. New paths go to the back and
// do not move it.
std::wstring TZubBurnerThread::TakeFront()
{
    std::lock_guard lock(fLock);
    return fPathList.empty() ? std::wstring() : fPathList.front();
}

void TZubBurnerThread::StartOnce()
{
    // Later calls do nothing, even when the worker has already ended, because the mark is not
    // taken back.
    if (fStartedOnce)
        return;
    fStartedOnce = true;
    Start();
}

std::wstring TZubBurnerThread::StatusMessage() const
{
    std::lock_guard lock(fLock);
    return fBurnProgressData.fStatusMessage;
}

void TZubBurnerThread::SetRootPath(const std::wstring& pValue)
{
    // "D:\Backup" and "\Backup" lead to the same folder, as a disc image has no drive letters. A
    // leading backslash may remain, since empty parts are skipped when the folders are made.
    const std::wstring drive = TPath::ExtractDrivePart(pValue);
    fRootPath =
        TPath::IncludeTrailingPathDelimiter(drive.empty() ? pValue : TPath::ExtractFullPathWithoutDrive(pValue));
}

bool TZubBurnerThread::Canceled() const
{
    return fOwner.Has(dbsCanceled);
}

void TZubBurnerThread::OnMain(const std::function<void()>& pWork)
{
    // An exception from an event handler is written to the message log and goes no further, so a
    // faulty handler does not end the burn.
    try {
        TMainThread::Synchronize(pWork);
    } catch (const std::exception& error) {
        TMessageManager::Write(error, {});
    }
}

void TZubBurnerThread::Error(int32_t pCode, std::wstring pMessage, bool pRaiseOnError)
{
    fFailed = true;
    fStatus = TBurnProgressStatus::bpsError;
    // The lambda captures the parameters by reference, which requires that Synchronize return
    // after the work has run and not before.
    OnMain([&] {
        if (pRaiseOnError) {
            fOwner.DoBurnError(pMessage, pCode);
            return;
        }
        // Without the error event the two flags are set here directly, so that a caller polling
        // for the end of the job still sees it.
        fOwner.SetFlag(dbsBusy, false);
        fOwner.SetFlag(dbsBurningDone, true);
    });
}

uint32_t TZubBurnerThread::CountItems() const
{
    // The list is copied and the lock released before the folders are walked: a large tree takes
    // time, and StatusMessage needs the same lock meanwhile.
    std::vector<std::wstring> paths;
    {
        std::lock_guard lock(fLock);
        paths.assign(fPathList.begin(), fPathList.end());
    }
    // Two files and a folder with 5 files at any depth and 2 direct subfolders count as 2 + 5 + 2
    // = 9. The sum is the divisor for the progress of the image stage.
    int64_t count = 0;
    for (const std::wstring& path : paths) {
        if (!IsDirectoryPath(path)) {
            ++count;
            continue;
        }
        try {
            // Its files at any depth, and the folders directly below it.
            count += CountFolderItems(path, false) + static_cast<int64_t>(GetSubFolders(path, false).size());
        } catch (const EException&) {
            // An unreadable folder is reported when it is added; it counts as one path meanwhile.
            ++count;
        }
    }
    return static_cast<uint32_t>(count);
}

void TZubBurnerThread::Execute()
{
    NameForDebugger(L"Disc burner");
    while (!Terminated()) {
        // The time limit lets the loop look at Terminated() every half second, even when no job is
        // ever signalled.
        if (fEvent.WaitFor(500) != TWaitResult::wrSignaled)
            continue;
        // The wait may also end because the thread is being stopped; no disc must be started then.
        if (Terminated())
            break;
        // One disc is one job: after it, with paths left or not, the job ends and a new Burn starts the next.
        try {
            BurnOneDisc();
        } catch (const std::exception& error) {
            // Even a thread without COM ends its job, so that no caller waits for it.
            Error(cSetUpError, ExceptionMessage(error));
            fOwner.SetFlag(dbsBusy, false);
            if (fOnBeforeTerminate)
                fOnBeforeTerminate();
        }
        break;
    }
    // Runs on every normal way out of the loop, also when the thread is terminated without having
    // had a job.
    if (fOnAfterTerminate)
        fOnAfterTerminate();
}

void TZubBurnerThread::BurnOneDisc()
{
    fFailed = false;
    // Must outlive the service objects. They are held in members, which would survive this scope,
    // so they are released by hand further down before COM is closed for the thread.
    TComInitialization com(COINIT_MULTITHREADED);
    if (!fInitialized) {
        fOwner.SetFlag(dbsBusy, true);
        fStatus = TBurnProgressStatus::bpsJobStarted;
        OnMain([this] { fOwner.Raise(fOwner.fOnJobStarted); });
        try {
            fService = fOwner.fServices();
            {
                // CountItems takes fLock itself and walks folders, so it is called before the lock
                // is taken here.
                const uint32_t total = CountItems();
                std::lock_guard lock(fLock);
                fBurnProgressData.fTotalPaths = total;
                fBurnProgressData.fPathsAdded = 0;
            }
            PrepareBurn();
            OnMain([this] { ++fOwner.fDiscsBurned; });
            fInitialized = true;
        } catch (const std::exception&) {
            Error(cSetUpError, {});
        }
    }
    if (!fFailed && !Canceled()) {
        fStatus = TBurnProgressStatus::bpsImageFileStarted;
        OnMain([this] { fOwner.Raise(fOwner.fOnImageFileStarted); });
        try {
            FillImage();
        } catch (const EComError& error) {
            // A job that cannot fit gets its own message, unless the owner is silent, and then
            // ends without the burn error event, so the user is not told twice.
            if (error.Result() != disc_service::cImageSizeLimit) {
                Error(error.Result(), error.Message());
            } else {
                if (!fOwner.SilentMode())
                    OnMain([this] {
                        fOwner.ShowMessage(std::wstring(texts::cTooLarge) + L"\r\n" + texts::cBurningAborted, false);
                    });
                Error(error.Result(), error.Message(), false);
            }
        } catch (const std::exception& error) {
            Error(cSetUpError, ExceptionMessage(error));
        }
    }
    // A cancellation during set-up or filling ends here with the cancel event, and the disc is not
    // written.
    if (Canceled()) {
        fStatus = TBurnProgressStatus::bpsCanceled;
        OnMain([this] { fOwner.Raise(fOwner.fOnCancel); });
    } else if (!fFailed) {
        fStatus = TBurnProgressStatus::bpsBurningStarted;
        OnMain([this] { fOwner.Raise(fOwner.fOnBurningStarted); });
        try {
            WriteImage();
        } catch (const EComError& error) {
            Error(error.Result(), error.Message());
        } catch (const std::exception& error) {
            Error(cSetUpError, ExceptionMessage(error));
        }
    }
    // Released while COM is still initialised on this thread. The update callbacks held by the
    // image and the format refer to this object and go with them.
    fImage.reset();
    fFormat.reset();
    fRecorder.reset();
    fMultisession.reset();
    fService.reset();
    fInitialized = false;
    {
        // Paths that did not fit are discarded with the job. WriteImage has looked at them by now
        // to choose between its two success events.
        std::lock_guard lock(fLock);
        fPathList.clear();
    }
    // Cleared after the service objects are gone, since other threads take a job that is no longer
    // busy as finished.
    fOwner.SetFlag(dbsBusy, false);
    if (fOnBeforeTerminate)
        fOnBeforeTerminate();
}

void TZubBurnerThread::PrepareBurn()
{
    fRecorder = fService->CreateRecorder(fDiscRecorderString);
    {
        // A separate format object, used just to find out whether the disc already holds data, and
        // released before the real one is made. On a blank disc fMultisession stays null, which
        // selects the branch for a new file system below.
        const std::unique_ptr<IDiscDataFormat> probe = fService->CreateDataFormat(*fRecorder);
        if (!probe->MediaHeuristicallyBlank())
            fMultisession = probe->MultisessionInterfaces();
    }
    fFormat = fService->CreateDataFormat(*fRecorder);
    fFormat->SetClientName(ApplicationTitle());
    fFormat->SetForceMediaToBeClosed(fFinalizeDisc);
    fFormat->SetOnUpdate(
        [this](const TDiscWriteProgress& pProgress, bool pHasArguments) { WriteProgress(pProgress, pHasArguments); });
    fImage = fService->CreateImage();
    fImage->SetOnUpdate(
        [this](const std::wstring&, int32_t pCopied, int32_t pTotal) { ImageProgress(pCopied, pTotal); });
    // The general defaults of the recorder come first, then those for the medium in it, so the
    // more specific ones prevail.
    fImage->ChooseImageDefaults(*fRecorder);
    fImage->ChooseImageDefaultsForMediaType(fFormat->CurrentPhysicalMediaType());
    if (fMultisession) {
        // The import needs the multisession interfaces, so they are set first. Importing carries
        // the files of earlier sessions into the new image; without it they would no longer be
        // visible on the disc.
        fImage->SetMultisessionInterfaces(fMultisession);
        fImage->ImportFileSystem();
    } else {
        fImage->SetFileSystemsToCreate(fFileSystem);
    }
}

void TZubBurnerThread::FillImage()
{
    std::unique_ptr<IDiscDirectoryItem> root = TMediaItem::CreateDirectoryItemSubItems(fImage->Root(), fRootPath);
    std::vector<std::wstring> names;
    if (QueuedCount() == 0)
        throw EZubDiscBurnerBurnException(texts::cNoPaths);
    // Called directly on the worker and not through OnMain, so the handler has to guard whatever
    // it shares with other threads.
    const auto report = [this](const std::wstring& pPath, int32_t pCode) {
        if (fOwner.fOnBurningItem)
            fOwner.fOnBurningItem(pPath, pCode);
    };
    const auto dropFront = [this] {
        std::lock_guard lock(fLock);
        fPathList.pop_front();
    };
    // Counts the attempts that ended at the size limit. It is not reset by a success in between;
    // the comparison is with a queue that shrinks as paths succeed.
    size_t failures = 0;
    while (QueuedCount() > 0 && !Canceled()) {
        const std::wstring path = TakeFront();
        try {
            if (IsDirectoryPath(path)) {
                TZubBurnerImageDirectoryItem(path, fPreserveDirectoryLevel).AddToFileSystem(*root);
                dropFront();
                report(path, 0);
                continue;
            }
            if (fPreserveDirectoryLevel < 0) {
                // At a negative level the files land in one folder, where names must differ. After
                // "C:\A\x.txt", the file "D:\B\X.TXT" is reported as already existing and left
                // out. At other levels the folders keep such files apart.
                const std::wstring name = LocaleLowerCase(TPath::ExtractFileName(path));
                if (std::ranges::find(names, name) != names.end()) {
                    report(path, ERROR_ALREADY_EXISTS);
                    dropFront();
                    continue;
                }
                TZubBurnerImageFileItem(path, fPreserveDirectoryLevel).AddToFileSystem(*root);
                // Remembered after the file was added, so a file that failed does not block a
                // later one of the same name.
                names.push_back(name);
            } else {
                TZubBurnerImageFileItem(path, fPreserveDirectoryLevel).AddToFileSystem(*root);
            }
            dropFront();
            report(path, 0);
        } catch (const EZubCommonDiscBurnerImageExeption& error) {
            // The failure belongs to this one source: it is reported and dropped, and the burn
            // goes on with the rest.
            report(path, error.Result());
            dropFront();
        } catch (const EComError& error) {
            report(path, error.Result());
            if (error.Result() != disc_service::cImageSizeLimit)
                throw;
            // The path would not fit: it waits behind the others until every queued path has failed so.
            if (failures >= QueuedCount()) {
                if (fImage->FileCount() > 0)
                    return;
                throw;
            }
            ++failures;
            std::lock_guard lock(fLock);
            // A single path cannot change places. It is tried once more, and then the test above
            // ends the loop with a count of 1.
            if (fPathList.size() > 1) {
                fPathList.push_back(fPathList.front());
                fPathList.pop_front();
            }
        }
    }
}

void TZubBurnerThread::WriteImage()
{
    // Set before the stream is made, because the stream is the result of the image as it stands at
    // that moment.
    fImage->SetVolumeName(fVolumeName);
    const TComPtr<IUnknown> stream = fImage->CreateResultImageStream();
    // Blocks until the service has finished; WriteProgress is called meanwhile, and that is also
    // where a cancellation takes effect.
    fFormat->Write(stream);
    fOwner.SetFlag(dbsBurningDone, true);
    // Leftover paths mean that this disc succeeded but the job as a whole did not get everything
    // on it.
    const bool pathsLeft = QueuedCount() > 0;
    fStatus = pathsLeft ? TBurnProgressStatus::bpsDiscSucceeded : TBurnProgressStatus::bpsJobSucceeded;
    OnMain([this, pathsLeft] {
        if (pathsLeft)
            fOwner.DoDiscSucceeded();
        else
            fOwner.DoJobSucceeded();
    });
}

void TZubBurnerThread::ImageProgress(int32_t pCopiedSectors, int32_t pTotalSectors)
{
    // Equal figures mark the end of one added file, which then counts as one path towards the
    // total. Calls in between merely refresh the progress.
    if (pCopiedSectors == pTotalSectors) {
        std::lock_guard lock(fLock);
        ++fBurnProgressData.fPathsAdded;
    }
    UpdateProgress(bmBURN_MEDIA_TASK_FILE_SYSTEM);
}

void TZubBurnerThread::WriteProgress(const TDiscWriteProgress& pProgress, bool pHasArguments)
{
    if (Canceled()) {
        // The service is asked once; its write then ends with its own error.
        if (!fCancelFired.exchange(true) && fFormat)
            fFormat->CancelWrite();
        return;
    }
    if (!pHasArguments)
        return;
    {
        // The block ends the lock before UpdateProgress, which takes fLock itself.
        std::lock_guard lock(fLock);
        TBurnProgressDataRecord& data = fBurnProgressData;
        data.fElapsedTime = static_cast<uint32_t>(pProgress.ElapsedTime);
        data.fRemainingTime = static_cast<uint32_t>(pProgress.RemainingTime);
        data.fTotalTime = static_cast<uint32_t>(pProgress.TotalTime);
        data.fCurrentAction = static_cast<uint32_t>(pProgress.CurrentAction);
        data.fStartLba = static_cast<uint32_t>(pProgress.StartLba);
        data.fSectorCount = static_cast<uint32_t>(pProgress.SectorCount);
        data.fLastWrittenLba = static_cast<uint32_t>(pProgress.LastWrittenLba);
        data.fLastReadLba = static_cast<uint32_t>(pProgress.LastReadLba);
    }
    UpdateProgress(bmBURN_MEDIA_TASK_WRITING);
}

void TZubBurnerThread::UpdateProgress(TBurnMediaTask pTask)
{
    std::lock_guard lock(fLock);
    TBurnProgressDataRecord& data = fBurnProgressData;
    data.fBurnMediaTask = pTask;
    // The image covers the first 30 per cent, the writing the rest; halves round to the even neighbour.
    if (pTask == bmBURN_MEDIA_TASK_FILE_SYSTEM) {
        // With 10 of 20 paths added this gives 50 * 0.3 = 15. A total of 0 would divide by zero
        // and gives 0 instead.
        data.fProgress = data.fTotalPaths == 0
                             ? 0
                             : static_cast<uint32_t>(std::nearbyint(data.fPathsAdded * 100.0 / data.fTotalPaths * 0.3));
        data.fStatusMessage = Format(texts::cProgress, static_cast<int>(data.fProgress));
    } else if (pTask == bmBURN_MEDIA_TASK_WRITING) {
        // Start 1000, last written 6000 and 10000 sectors give 5000 written, half of the disc's
        // share: 50 * 0.7 + 30 = 65. The subtraction is done in double, since unsigned values
        // would wrap if the last block lay before the start.
        const double written = static_cast<double>(data.fLastWrittenLba) - static_cast<double>(data.fStartLba);
        data.fProgress = data.fSectorCount == 0
                             ? 0
                             : static_cast<uint32_t>(std::nearbyint(written * 100.0 / data.fSectorCount * 0.7 + 30));
        // Action 4 shows the percentage, while the others have fixed texts. An action without a
        // text keeps the message shown before.
        if (data.fCurrentAction == 4)
            data.fStatusMessage = Format(texts::cProgress, static_cast<int>(data.fProgress));
        else if (const wchar_t* text = ActionText(data.fCurrentAction))
            data.fStatusMessage = text;
    }
    fProgress = data.fProgress;
}

} // namespace zub
