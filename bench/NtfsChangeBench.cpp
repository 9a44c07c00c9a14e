// Applying directory changes to a volume image: 10,000 creations, renames or removals coalesced and applied, on a
// large volume beside the same on a volume of 20,000 entries. The file system's answers come from a table made
// from the image itself, so that only the image's own work is measured; records are re-read from the volume.
//
// Usage: bench_ntfs_changes LARGE-IMAGE SMALL-IMAGE     (tools/bench.sh makes both volumes)
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "support/ImageVolumeDevice.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace zub {
namespace {

constexpr size_t cChanges = 10000;

struct TFile {
    std::wstring Path;
    int64_t Record;
    int64_t Parent;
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

/// Fills an image of the drive M: on a worker thread, without a main thread to tell.
std::shared_ptr<TMftImage> Filled(const std::wstring& pVolume)
{
    SetVolumeDeviceOpener([pVolume](std::wstring_view) {
        return std::make_unique<TNtfsStandInDevice>(
            std::make_unique<TImageVolumeDevice>(pVolume, ImageSectorSize(pVolume)));
    });
    auto image = TMftImage::Create(L"M:\\");
    std::thread([&] { image->Fill(nullptr); }).join();
    return image;
}

/// Files spread over the whole volume, every n-th one.
std::vector<TFile> Sample(const TMftImage& pImage, size_t pCount)
{
    std::vector<TFile> all;
    const TImageReadLock reading = pImage.LockForReading();
    for (const auto& [parent, list] : *pImage.GetFiles()) {
        const std::wstring folder = pImage.GetPath(parent);
        if (folder.empty() || parent == 5)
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

double Apply(const std::shared_ptr<TMftImage>& pImage, const std::vector<TFileChangeMonitorData>& pEvents,
             const std::map<std::wstring, int64_t>& pDisk)
{
    const auto start = std::chrono::steady_clock::now();
    TFileChangeMonitorWorkItem item(L"M:\\", pImage, static_cast<int>(pEvents.size()) - 1, {});
    item.SetRecordNumberOfPath([&](const std::wstring& pPath) {
        const auto found = pDisk.find(pPath);
        return found == pDisk.end() ? int64_t{-1} : found->second;
    });
    item.Coalesce(pEvents);
    item.Apply();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The three kinds of change on one volume, each from the image as filled: ms for creations, renames, removals.
std::array<double, 3> Measure(const std::wstring& pVolume, size_t& pEntries)
{
    using enum TDirectoryChangeAction;
    auto image = Filled(pVolume);
    pEntries = static_cast<size_t>(image->FilledItemsCount());
    const std::vector<TFile> files = Sample(*image, cChanges);
    std::array<double, 3> times{};

    // Creations: the sampled files leave the image first, then come back through their creation.
    std::map<std::wstring, int64_t> disk;
    std::vector<TFileChangeMonitorData> events;
    for (const TFile& file : files) {
        const std::wstring name = LastPathComponent(file.Path);
        image->RemoveFileEntry(file.Parent, std::u16string(name.begin(), name.end()));
        disk[file.Path] = file.Record;
        disk[FolderPart(file.Path)] = file.Parent;
        events.push_back(Change(file.Path, {}, dcFileCreate, image));
    }
    times[0] = Apply(image, events, disk);

    // Renames within their folders.
    disk.clear();
    events.clear();
    for (const TFile& file : files) {
        const std::wstring renamed = file.Path + L".renamed";
        disk[renamed] = file.Record;
        disk[FolderPart(file.Path)] = file.Parent;
        events.push_back(Change(renamed, file.Path, dcFileRename, image));
    }
    times[1] = Apply(image, events, disk);

    // Removals: the items are gone from the disk and are found in the image by their paths.
    disk.clear();
    events.clear();
    for (const TFile& file : files) {
        disk[FolderPart(file.Path)] = file.Parent;
        events.push_back(Change(file.Path + L".renamed", {}, dcDelete, image));
    }
    times[2] = Apply(image, events, disk);
    if (image->GetFiles()->FileCount() + files.size() + image->GetFolders()->Count() > pEntries + 16)
        std::fprintf(stderr, "the removals did not all apply\n");
    SetVolumeDeviceOpener(nullptr);
    return times;
}

int Run(const std::wstring& pLarge, const std::wstring& pSmall)
{
    size_t largeEntries = 0, smallEntries = 0;
    const auto small = Measure(pSmall, smallEntries);
    const auto large = Measure(pLarge, largeEntries);
    std::printf("%zu changes of each kind; volumes of %zu and %zu entries\n", cChanges, largeEntries, smallEntries);
    std::printf("%-30s %10s %10s %8s\n", "work", "ms", "yardstick", "ratio");
    const char* kinds[] = {"creations", "renames", "removals"};
    for (int kind = 0; kind < 3; ++kind)
        std::printf("%-30s %10.0f %10.0f %8.2f\n", kinds[kind], large[kind], small[kind], large[kind] / small[kind]);
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    if (pArgc != 3) {
        std::fprintf(stderr, "usage: bench_ntfs_changes LARGE-IMAGE SMALL-IMAGE\n");
        return 2;
    }
    try {
        return zub::Run(pArgv[1], pArgv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
