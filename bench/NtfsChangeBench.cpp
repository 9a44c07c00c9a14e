// Applying directory changes to a volume image: 10,000 creations, renames or removals coalesced and applied, with
// the folders they touched read again as the product does after every batch, on a volume of a million entries
// beside the same on a volume of 20,000. The file system's answers (record numbers, folder listings) come from a
// model of the disk made from the image itself, so that only the image's own work is measured; records are re-read
// from the volume. The folder index that the change items keep is built once per fill, by the first batch that
// needs it: that is measured apart. The targets hold where the monitor reports every change (Windows); where it
// misses some (Wine), every folder a batch touched is read again, and those figures are shown beside them. Each
// figure is the fastest of three rounds, the two volumes taking turns.
//
// Usage: bench_ntfs_changes [LARGE-IMAGE SMALL-IMAGE]     without images, on generated volumes
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "support/ImageVolumeDevice.h"

#include "BenchSupport.h"
#include "SearchBenchSupport.h"
#include "SyntheticVolume.h"

#include <array>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace zub {
namespace {

constexpr size_t cChanges = 10000;

struct TFile {
    std::wstring Path;
    int64_t Record;
    int64_t Parent;
};

/// The disk as the change item asks it: record numbers by path, and the listing of each folder.
struct TDiskModel {
    std::unordered_map<std::wstring, int64_t> Records;
    std::unordered_map<std::wstring, std::vector<TDiskEntry>> Listings;
    size_t FoldersRead = 0;
};

TFileChangeMonitorData Change(const std::wstring& pPath, const std::wstring& pOldPath, TDirectoryChangeAction pEvent,
                              const IMftImageRef& pImage)
{
    TFileChangeMonitorData change;
    change.Newpath = pPath;
    change.OldPath = pOldPath;
    change.Event = pEvent;
    change.Image = pImage;
    return change;
}

/// Files spread over the whole volume, every n-th one.
std::vector<TFile> Sample(const TMftImage& pImage, size_t pCount)
{
    std::vector<TFile> all;
    const TImageReadLock reading = pImage.LockForReading();
    for (const auto& [parent, list] : *pImage.GetFiles()) {
        const std::wstring folder = pImage.GetPath(parent);
        if (folder.empty() || parent == cRootMftRecordNumber)
            continue;
        for (const TFileItem file : list)
            if (file.NumberOfHardlinks() == 1)
                all.push_back({folder + std::wstring(AsWideText(file.Name())), file.MftRecordNumber(), parent});
    }
    std::vector<TFile> sample;
    const size_t step = std::max<size_t>(all.size() / pCount, 1);
    for (size_t index = 0; index < all.size() && sample.size() < pCount; index += step)
        sample.push_back(all[index]);
    return sample;
}

/// The listings of the sampled files' folders as the image holds them now: their files and their sub-folders.
void ListFolders(const TMftImage& pImage, const std::vector<TFile>& pFiles, TDiskModel& pDisk)
{
    const TImageReadLock reading = pImage.LockForReading();
    std::unordered_multimap<int64_t, int64_t> children;
    for (const auto& [record, folder] : *pImage.GetFolders())
        children.emplace(folder.ParentMftRecordNumber(), record);
    for (const TFile& file : pFiles) {
        auto [listing, added] = pDisk.Listings.try_emplace(FolderPart(file.Path));
        if (!added)
            continue;
        if (const auto list = pImage.GetFiles()->Find(file.Parent))
            for (const TFileItem item : *list)
                listing->second.push_back({std::wstring(AsWideText(item.Name())), item.MftRecordNumber(), false});
        const auto [first, last] = children.equal_range(file.Parent);
        for (auto child = first; child != last; ++child)
            listing->second.push_back(
                {std::wstring(AsWideText(pImage.GetFolders()->Find(child->second)->Name())), child->second, true});
    }
}

/// The model's entry of pPath, renamed or removed (pNewName empty).
void ChangeListing(TDiskModel& pDisk, const std::wstring& pPath, const std::wstring& pNewName)
{
    auto& listing = pDisk.Listings[FolderPart(pPath)];
    const std::wstring name = LastPathComponent(pPath);
    for (auto entry = listing.begin(); entry != listing.end(); ++entry)
        if (entry->Name == name) {
            if (pNewName.empty())
                listing.erase(entry);
            else
                entry->Name = pNewName;
            return;
        }
}

/// ms of a batch's two phases: coalescing, which finds in the image what removals take away, and applying.
struct TPhases {
    double Coalesce = 0;
    double Apply = 0;
};

double Apply(const std::shared_ptr<TMftImage>& pImage, const std::vector<TFileChangeMonitorData>& pEvents,
             TDiskModel& pDisk, TPhases* pPhases = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    TFileChangeMonitorWorkItem item(L"M:\\", pImage, static_cast<int>(pEvents.size()) - 1, {});
    item.SetRecordNumberOfPath([&](const std::wstring& pPath) {
        const auto found = pDisk.Records.find(pPath);
        return found == pDisk.Records.end() ? int64_t{-1} : found->second;
    });
    item.SetDiskFolderReader([&](const std::wstring& pFolder, std::vector<TDiskEntry>& pEntries) {
        const auto found = pDisk.Listings.find(pFolder);
        if (found == pDisk.Listings.end())
            return false;
        ++pDisk.FoldersRead;
        pEntries = found->second;
        return true;
    });
    item.Coalesce(pEvents);
    const double coalesced = MillisecondsSince(start);
    item.Apply();
    const double total = MillisecondsSince(start);
    if (pPhases)
        *pPhases = {coalesced, total - coalesced};
    return total;
}

/// The figures of one volume.
struct TMeasured {
    /// ms for creations, renames, removals.
    std::array<double, 3> Times{};
    size_t Entries = 0;
    size_t FoldersRead = 0;
    /// ms of the first batch after the fill, which builds the folder index: one change that needs a look-up.
    double IndexBuild = 0;
    TPhases Removals;
};

/// The three kinds of change on one volume, each from the image as filled.
TMeasured Measure(bool pEveryTouchedFolder)
{
    using enum TDirectoryChangeAction;
    TMeasured measured;
    auto image = FilledImage(L"M:\\");
    image->SetReadTouchedFoldersAgain(pEveryTouchedFolder);
    measured.Entries = static_cast<size_t>(image->FilledItemsCount());
    const std::vector<TFile> files = Sample(*image, cChanges);
    std::array<double, 3>& times = measured.Times;
    TDiskModel disk;
    ListFolders(*image, files, disk);
    for (const TFile& file : files)
        disk.Records[FolderPart(file.Path)] = file.Parent;

    measured.IndexBuild = Apply(image, {Change(L"M:\\gone\\gone.txt", {}, dcDelete, image)}, disk);

    // Creations: the sampled files leave the image first, then come back through their creation.
    std::vector<TFileChangeMonitorData> events;
    for (const TFile& file : files) {
        const std::wstring name = LastPathComponent(file.Path);
        image->RemoveFileEntry(file.Parent, std::u16string(name.begin(), name.end()));
        disk.Records[file.Path] = file.Record;
        events.push_back(Change(file.Path, {}, dcFileCreate, image));
    }
    times[0] = Apply(image, events, disk);

    // Renames within their folders.
    events.clear();
    for (const TFile& file : files) {
        const std::wstring renamed = file.Path + L".renamed";
        disk.Records.erase(file.Path);
        disk.Records[renamed] = file.Record;
        ChangeListing(disk, file.Path, LastPathComponent(renamed));
        events.push_back(Change(renamed, file.Path, dcFileRename, image));
    }
    times[1] = Apply(image, events, disk);

    // Removals: the items are gone from the disk and are found in the image by their paths.
    events.clear();
    for (const TFile& file : files) {
        disk.Records.erase(file.Path + L".renamed");
        ChangeListing(disk, file.Path + L".renamed", {});
        events.push_back(Change(file.Path + L".renamed", {}, dcDelete, image));
    }
    times[2] = Apply(image, events, disk, &measured.Removals);
    if (image->GetFiles()->FileCount() + files.size() + image->GetFolders()->Count() > measured.Entries + 16)
        std::fprintf(stderr, "the removals did not all apply\n");
    measured.FoldersRead = disk.FoldersRead;
    return measured;
}

/// pInto keeps the faster figure of each kind.
void KeepFaster(TMeasured& pInto, const TMeasured& pMeasured)
{
    for (size_t kind = 0; kind < pInto.Times.size(); ++kind)
        pInto.Times[kind] = std::min(pInto.Times[kind], pMeasured.Times[kind]);
    pInto.IndexBuild = std::min(pInto.IndexBuild, pMeasured.IndexBuild);
    pInto.Removals.Coalesce = std::min(pInto.Removals.Coalesce, pMeasured.Removals.Coalesce);
    pInto.Removals.Apply = std::min(pInto.Removals.Apply, pMeasured.Removals.Apply);
}

/// Makes the readers open pImage, or a generated volume of pEntries when there is no image.
void UseVolume(const wchar_t* pImage, uint64_t pEntries)
{
    if (!pImage) {
        UseSyntheticVolume(std::make_shared<TSyntheticVolumeShape>(pEntries));
        return;
    }
    const std::wstring image = pImage;
    SetVolumeDeviceOpener([image](std::wstring_view) {
        return std::make_unique<TNtfsStandInDevice>(
            std::make_unique<TImageVolumeDevice>(image, ImageSectorSize(image)));
    });
}

int Run(int pArgc, wchar_t** pArgv)
{
    const char* kinds[] = {"10,000 creations", "10,000 renames", "10,000 removals"};
    for (const bool everyTouched : {false, true}) {
        // Three rounds on each volume, taking turns so that both meet the same load of a shared machine, each on
        // a fresh fill; the fastest of each kind counts.
        TMeasured small;
        TMeasured large;
        for (int round = 0; round < 3; ++round) {
            UseVolume(pArgc == 3 ? pArgv[2] : nullptr, 20'000);
            const TMeasured smallRound = Measure(everyTouched);
            UseVolume(pArgc == 3 ? pArgv[1] : nullptr, 1'000'000);
            const TMeasured largeRound = Measure(everyTouched);
            if (round == 0) {
                small = smallRound;
                large = largeRound;
            }
            KeepFaster(small, smallRound);
            KeepFaster(large, largeRound);
        }
        SetVolumeDeviceOpener(nullptr);
        if (!everyTouched) {
            std::printf("%zu changes of each kind; volumes of %zu and %zu entries\n", cChanges, large.Entries,
                        small.Entries);
            std::printf("the folder index, built by the first batch after a fill that needs it: %.1f and %.1f ms\n",
                        large.IndexBuild, small.IndexBuild);
            std::printf("folders read again: %zu and %zu\n", large.FoldersRead, small.FoldersRead);
            std::printf(
                "the removals' phases: finding the entries %.1f and %.1f ms, taking them out %.1f and %.1f ms\n",
                large.Removals.Coalesce, small.Removals.Coalesce, large.Removals.Apply, small.Removals.Apply);
            TTargetTable table("Applying changes (ms) beside the same on a volume of 20,000 entries");
            for (int kind = 0; kind < 3; ++kind)
                table.AtMost(kinds[kind], large.Times[kind], small.Times[kind], 2);
        } else {
            std::printf("\nWhere the monitor misses changes (Wine), every folder a batch touched is read again "
                        "(%zu and %zu folders):\n",
                        large.FoldersRead, small.FoldersRead);
            for (int kind = 0; kind < 3; ++kind)
                std::printf("%-44s %10.1f %10.1f %8.2f\n", kinds[kind], large.Times[kind], small.Times[kind],
                            large.Times[kind] / std::max(small.Times[kind], 0.001));
        }
    }
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    if (pArgc == 2) {
        std::fprintf(stderr, "usage: bench_ntfs_changes [LARGE-IMAGE SMALL-IMAGE]\n");
        return 2;
    }
    return zub::RunBench(pArgc, pArgv, "bench_ntfs_changes [LARGE-IMAGE SMALL-IMAGE]", 0, 2, zub::Run);
}
