// The fill of a volume image: the whole file table read once into new dictionaries, which then replace the old.
#include "foundation/messages/Debug.h"
#include "foundation/process/ExceptionLog.h"
#include "ntfs/format/NameCopy.h"
#include "ntfs/index/FileDictionaryBuilder.h"
#include "ntfs/index/MftImage.h"
#include "ntfs/volume/MftReadAhead.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Utf.h"

#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cOutOfMemory = L"The application ran out of memory while searching drive ";
constexpr std::wstring_view cCloseOtherApplications =
    L"Please close other applications or upgrade your RAM and try again.";
constexpr std::wstring_view cFiles = L"files";
constexpr std::wstring_view cDirectories = L"directories";
/// How many items ahead of the one filed the fill asks for its folder's slot.
constexpr size_t cPrefetchAhead = 8;

/// Lack of memory during a fill, with the drive-specific text that the exception handler shows.
class EMftImageOutOfMemory : public std::bad_alloc {
public:
    explicit EMftImageOutOfMemory(const std::wstring& pMessage) : fMessage(ToUtf8(pMessage)) {}
    const char* what() const noexcept override { return fMessage.c_str(); }

private:
    std::string fMessage;
};

std::wstring Counted(uint64_t pCount, std::wstring_view pWord)
{
    return FormatFloat(L"#,##0", static_cast<double>(pCount)) + L" " + std::wstring(pWord);
}

/// How a fill ended.
enum class TFillOutcome { Filled, Stopped, Failed, OutOfMemory };

/// The folders met while the table is read, kept without an allocation each and filed once the reading has ended:
/// the folder dictionary asks the heap for a node per folder, and every allocation takes the heap's one lock, which
/// all threads of the program share with the reading thread (and a generated volume's device takes it for every
/// record).
class TFolderStaging {
public:
    explicit TFolderStaging(int pExpectedFolders) { fFolders.reserve(static_cast<size_t>(pExpectedFolders)); }

    void Add(const TMftHandedItem& pFolder)
    {
        const std::u16string_view name = pFolder.Name();
        fFolders.push_back(
            {pFolder.Common, pFolder.ParentMftRecordNumber, fNames.Store(name), static_cast<uint32_t>(name.size())});
    }
    /// Files every folder in the order met, so that a folder with several names keeps the one given last; the
    /// staging is empty afterwards.
    void FileInto(TFolderDictionary& pFolders)
    {
        TMftHardlinkData folder;
        for (const TStaged& staged : fFolders) {
            folder.MftCommonHardlinkData = staged.Common;
            folder.MftUniqueHardlinkData.parentMftRecordNumber = staged.Parent;
            CopyNameInto(folder.MftUniqueHardlinkData.Name, fNames.View(staged.Name, staged.NameLength));
            pFolders.AddOrSetValue(folder);
        }
        std::vector<TStaged>().swap(fFolders);
        fNames.Clear();
    }

private:
    struct TStaged {
        TMftCommonHardlinkData Common;
        int64_t Parent;
        uint32_t Name;
        uint32_t NameLength;
    };
    std::vector<TStaged> fFolders;
    TNameBlocks fNames;
};

/// Files the staged folders on a thread of its own while the calling thread lays out the files; Wait rethrows what
/// it met. The thread is always waited for before the dictionary goes.
class TFolderFiling {
public:
    TFolderFiling(TFolderStaging& pStaging, TFolderDictionary& pFolders)
        : fThread([this, &pStaging, &pFolders] {
              try {
                  pStaging.FileInto(pFolders);
              } catch (...) {
                  fFailure = std::current_exception();
              }
          })
    {
    }
    TFolderFiling(const TFolderFiling&) = delete;
    TFolderFiling& operator=(const TFolderFiling&) = delete;
    ~TFolderFiling()
    {
        if (fThread.joinable())
            fThread.join();
    }
    void Wait()
    {
        fThread.join();
        if (fFailure)
            std::rethrow_exception(fFailure);
    }

private:
    std::exception_ptr fFailure;
    std::thread fThread;
};

} // namespace

int TMftImage::ExpectedFolderCount(const TBaseMftEnumerator& pReader) const
{
    if (const int last = fLastFolderCount; last > 0)
        return last + last / 16 + 1;
    // About one record in ten is a folder on everyday volumes.
    return static_cast<int>(std::clamp<int64_t>(pReader.LastUsedRecordNumber() / 10 + 1, 1, 0x7FFFFFFF));
}

void TMftImage::Fill(const ITerminate* pTerminationIndicator)
{
    // One fill at a time: a fill started while another runs waits until that one has ended.
    std::unique_lock<TSlimLock> oneFill(fFillLock);
    const int filledBefore = fFilledItemsCount;
    fState = TStorageState::ssFilling;
    fFilledItemsCount = 0;
    TDebug::Write(L"<MFT enumeration start: " + fDriveName + L">");
    const auto stopped = [pTerminationIndicator] {
        return pTerminationIndicator && pTerminationIndicator->IsTerminating();
    };

    std::unique_ptr<TFolderDictionary> folders;
    std::unique_ptr<TFileDictionary> files;
    TFillOutcome outcome = TFillOutcome::Stopped;
    uint32_t error = 0;
    try {
        if (!stopped()) {
            fLastErrorCode = 0;
            auto reader = std::make_unique<TReadFileMftEnumerator>(fDriveName);
            if (!reader->IsInitialized())
                throw EOSError(reader->GetLastErrorCode() != 0 ? reader->GetLastErrorCode() : ERROR_UNRECOGNIZED_VOLUME,
                               fDriveName);
            const int expectedFolders = ExpectedFolderCount(*reader);
            folders = std::make_unique<TFolderDictionary>(expectedFolders);
            TFolderStaging folderItems(expectedFolders);
            TFileDictionaryBuilder fileLists(expectedFolders);
            bool complete = true;
            auto items = std::make_unique<TMftReadAhead>(*reader);
            for (auto batch = items->Next(); complete && !batch.empty(); batch = items->Next()) {
                int stored = 0;
                for (size_t at = 0; at < batch.size(); ++at) {
                    const TMftHandedItem& item = batch[at];
                    // The folder's slot is asked of memory a few items ahead: parents rarely follow each other.
                    if (at + cPrefetchAhead < batch.size())
                        fileLists.Prefetch(batch[at + cPrefetchAhead].ParentMftRecordNumber);
                    if (stopped()) {
                        items->Stop();
                        complete = false;
                        break;
                    }
                    // A folder with several names is stored once.
                    if (item.IsFolder())
                        folderItems.Add(item);
                    else
                        fileLists.AddNamed(item);
                    ++stored;
                }
                fFilledItemsCount += stored;
            }
            // The reading thread and the reader's buffers go before the dictionary is laid out; the files' names
            // stay where the reading thread wrote them.
            if (complete)
                fileLists.AdoptNames(items->TakeNames());
            items.reset();
            reader.reset();
            if (complete) {
                // The folders go to their dictionary beside the layout of the files, but only once the file lists
                // have their heads: both ask the heap for a node each, and would meet at its lock.
                std::optional<TFolderFiling> filing;
                files = fileLists.Finish(stopped, [&] { filing.emplace(folderItems, *folders); });
                if (filing)
                    filing->Wait();
                outcome = files ? TFillOutcome::Filled : TFillOutcome::Stopped;
            }
        }
    } catch (const std::bad_alloc&) {
        outcome = TFillOutcome::OutOfMemory;
    } catch (const EOSError& failure) {
        outcome = TFillOutcome::Failed;
        error = failure.Code();
        TDebug::Write(L"<" + std::wstring(cClassName) + L".Fill: " + ExceptionMessage(failure) + L">");
    } catch (const std::exception& failure) {
        outcome = TFillOutcome::Failed;
        TDebug::Write(L"<" + std::wstring(cClassName) + L".Fill: " + ExceptionMessage(failure) + L">");
    }

    // The end step, however the fill ended. A stopped fill leaves the image as it was before; a failed one leaves
    // it without dictionaries and says why.
    if (outcome != TFillOutcome::Filled) {
        folders.reset();
        files.reset();
    }
    const uint64_t fileCount = files ? files->FileCount() : 0;
    const uint64_t folderCount = folders ? folders->Count() : 0;
    {
        const TImageWriteLock writing(fLock);
        if (outcome == TFillOutcome::Stopped) {
            fState = fFolders ? TStorageState::ssFilled : TStorageState::ssEmpty;
            fFilledItemsCount = fFolders ? filledBefore : 0;
        } else {
            fFolders.swap(folders);
            fFiles.swap(files);
            fFolderIndex.Invalidate();
            switch (outcome) {
            case TFillOutcome::Filled:
                fState = TStorageState::ssFilled;
                fLastFolderCount = static_cast<int>(folderCount);
                break;
            case TFillOutcome::OutOfMemory:
                fState = TStorageState::ssFailed;
                fLastErrorCode = cErrorZubOutOfMemory;
                break;
            default:
                fState = TStorageState::ssFailed;
                fLastErrorCode = error != 0 ? error : static_cast<uint32_t>(ERROR_FILE_CORRUPT);
                break;
            }
        }
    }
    // The old dictionaries go outside the lock: freeing a million entries takes a while.
    folders.reset();
    files.reset();
    OutputDebugStringW((L"<MFT enumeration finished: " + fDriveName + L" " + Counted(fileCount, cFiles) + L" and " +
                        Counted(folderCount, cDirectories) + L" had been processed.>")
                           .c_str());
    oneFill.unlock();
    if (fOnAfterFill) {
        try {
            TMainThread::Synchronize([this] { NotifyImageFilled(); });
        } catch (const EThread&) {
            // The program is ending: nobody is left to tell.
        }
    }
    if (outcome == TFillOutcome::OutOfMemory) {
        const std::wstring message =
            std::wstring(cOutOfMemory) + fDriveName + L"\r\n" + std::wstring(cCloseOtherApplications);
        TExceptionLogUtils::SetOutOfMemoryMessage(message);
        throw EMftImageOutOfMemory(message);
    }
}

} // namespace zub
