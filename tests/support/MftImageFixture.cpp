/*
 * Fills an image on a worker thread while the calling thread serves its main-thread calls, and
 * turns the filled image into paths. The listing and lookup functions share one walk over the
 * folder and file dictionaries, made under a single read lock, and differ only in what they keep
 * of each entry's path, record and size.
 */
#include "support/MftImageFixture.h"

#include "ntfs/index/ImagePaths.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/TextCase.h"
#include "support/PumpUntil.h"

#include <atomic>
#include <thread>

namespace zub::test {

// Leaves pCount untouched for a drive without a count.
bool TFakeImageOwner::TryGetCount(const std::wstring& pDriveName, int64_t& pCount) const
{
    const auto found = Counts.find(pDriveName);
    if (found == Counts.end())
        return false;
    pCount = found->second;
    return true;
}

void FillOnWorker(IMftImage& pImage, const ITerminate* pStop)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        // An exception leaving the thread's function would end the whole program. It is dropped
        // here, and done is set either way.
        try {
            pImage.Fill(pStop);
        } catch (...) {
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(60000));
    worker.join();
    // PumpUntil returns as soon as done is set, so calls queued just before that may still be
    // waiting.
    TMainThread::RunPending();
}

namespace {

// Calls pVisit with path, record and size while the read lock is held; an image without
// dictionaries has no entries.
template <class TVisit>
void VisitEntries(const IMftImage& pImage, TVisit pVisit)
{
    const TImageReadLock reading = pImage.LockForReading();
    const TFolderDictionary* folders = pImage.GetFolders();
    const TFileDictionary* files = pImage.GetFiles();
    if (!folders || !files)
        return;
    const std::wstring& drive = pImage.GetDriveName();
    for (const auto& [record, folder] : *folders) {
        // An empty path marks a broken chain of parents: folder record 57 is then listed as "?57".
        std::wstring path = record == cRootMftRecordNumber ? drive : GetImagePath(*folders, drive, record);
        pVisit(path.empty() ? L"?" + std::to_wstring(record) : path, record, int64_t{0});
    }
    for (const auto& [parent, list] : *files)
        for (const TFileItem file : list) {
            std::wstring folder = GetImagePath(*folders, drive, parent);
            const std::wstring name(AsWideText(file.Name()));
            // A folder's path already ends in "\", but the substitute doesn't: "a.txt" in the lost
            // folder 57 becomes "?57\a.txt".
            pVisit(folder.empty() ? L"?" + std::to_wstring(parent) + L"\\" + name : folder + name,
                   file.MftRecordNumber(), file.Sizes().Size);
        }
}

} // namespace

std::map<std::wstring, int64_t> ImageListing(const IMftImage& pImage)
{
    std::map<std::wstring, int64_t> listing;
    VisitEntries(pImage, [&](const std::wstring& pPath, int64_t, int64_t pSize) { listing[pPath] = pSize; });
    return listing;
}

std::map<std::wstring, int64_t> ImageRecords(const IMftImage& pImage, const std::wstring& pFolder)
{
    std::map<std::wstring, int64_t> records;
    VisitEntries(pImage, [&](const std::wstring& pPath, int64_t pRecord, int64_t) {
        // The length test leaves out pFolder itself, which starts with its own path too.
        if (pPath.size() > pFolder.size() && StartsText(pPath, pFolder))
            records[AsciiUpperCase(pPath)] = pRecord;
    });
    return records;
}

int64_t RecordOf(const IMftImage& pImage, const std::wstring& pPath)
{
    int64_t found = -1;
    // The walk can't stop early, so the last match would win.
    VisitEntries(pImage, [&](const std::wstring& pEntry, int64_t pRecord, int64_t) {
        if (SameText(pEntry, pPath))
            found = pRecord;
    });
    return found;
}

} // namespace zub::test
