// Searching a volume image filled by the product's own fill: one pass of the matcher per search text beside its
// yardstick, a loop of the shell's PathMatchSpecW over the same names (and, for comparison, a plain scan of them).
// Warm: every figure is the best of three after a first round; a search's results are released outside its time,
// as the program keeps them until the next search.
//
// Usage: bench_ntfs_search [IMAGE]     without an image, on a generated volume of a million entries
#include "ntfs/index/MftImage.h"
#include "ntfs/search/ImageMatcher.h"
#include "ntfs/search/SearchText.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "support/ImageVolumeDevice.h"

#include "BenchSupport.h"
#include "SearchBenchSupport.h"
#include "SyntheticVolume.h"

#include <algorithm>
#include <cstdio>
#include <shlwapi.h>

namespace zub {
namespace {

constexpr uint64_t cEntries = 1'000'000;

int Run(int pArgc, wchar_t** pArgv)
{
    if (pArgc == 2) {
        const std::wstring image = pArgv[1];
        SetVolumeDeviceOpener([image](std::wstring_view) {
            return std::make_unique<TNtfsStandInDevice>(
                std::make_unique<TImageVolumeDevice>(image, ImageSectorSize(image)));
        });
    } else
        UseSyntheticVolume(std::make_shared<TSyntheticVolumeShape>(cEntries));
    const auto image = FilledImage(L"M:\\");
    SetVolumeDeviceOpener(nullptr);
    const TImageReadLock reading = image->LockForReading();
    const TFolderDictionary& folders = *image->GetFolders();
    const TFileDictionary& files = *image->GetFiles();
    // The same names, each a string of its own, for the yardstick.
    std::vector<std::wstring> names;
    names.reserve(files.FileCount() + folders.Count());
    for (const auto& [parent, list] : files)
        for (const TFileItem item : list)
            names.emplace_back(AsWideText(item.Name()));
    for (const auto& [record, folder] : folders)
        names.emplace_back(AsWideText(folder.Name()));
    std::printf("%zu entries (%zu folders)\n", names.size(), folders.Count());

    size_t scanned = 0;
    const double plainScan = BestOfThree([&] {
        scanned = 0;
        for (const auto& name : names)
            scanned += name.size() > 3 && name[name.size() - 4] == L'.';
    });
    const TPatternList& defaultExcludes = DefaultExcludes();
    std::printf("default excludes: %d patterns\n", defaultExcludes.Count());

    const struct {
        const wchar_t* text;
        const wchar_t* yardstickMask;
        bool excludes;
        double faster;
    } cases[] = {
        {L"zzqqxy", L"*zzqqxy*", false, 10},
        {L"budget", L"*budget*", false, 10},
        {L"*.log", L"*.log", false, 10},
        {L"/^img_?[0-9]+[.]jpe?g$/", L"img*.jp*g", false, 3},
        {L"/\\\\img_?\\d+\\.jpe?g$/", L"img*.jp*g", false, 3},
        {L"Random\\*.txt", L"*.txt", false, 3},
        {L"budget", L"*budget*", true, 3},
        {L"*", L"*", false, 1},
    };
    TTargetTable table("Searches (ms) beside a loop of PathMatchSpecW over the same names");
    table.Note("a plain scan of the names", plainScan, 0);
    const auto searchAll = [&](const char* pStage) {
        for (const auto& [text, mask, excludes, faster] : cases) {
            TPatternList includes(true, TPatternType::ptyInclude);
            std::vector<std::wstring> drives;
            ParseSearchText(text, {L"M:\\"}, includes, drives);
            size_t matches = 0;
            const auto searchOnce = [&](std::vector<TMftItemData>& results) {
                TMatchCounters counters;
                TImageMatcher matcher(folders, L"M:\\", includes, excludes ? &defaultExcludes : nullptr, counters);
                matcher.ReserveResults(&files, true, results);
                matcher.SearchFiles(
                    files, [] { return false; }, results);
                matcher.SearchFolders([] { return false; }, results);
                matches = results.size();
            };
            const double search = BestOfThreeSearches(searchOnce);
            size_t yardstickMatches = 0;
            const double yardstick = BestOfThree([&] {
                yardstickMatches = 0;
                for (const auto& name : names)
                    yardstickMatches += PathMatchSpecW(name.c_str(), mask) != FALSE;
            });
            char work[96];
            std::snprintf(work, sizeof work, "%ls%s%s (%zu)", text, excludes ? " + default excludes" : "", pStage,
                          matches);
            table.Faster(work, search, yardstick, faster);
        }
    };
    searchAll("");
    // A drive in use: 1,000 renames scattered over as many folders, straight in the image, as nothing else runs.
    std::vector<std::pair<int64_t, std::u16string>> renamed;
    const size_t every = std::max<size_t>(1, files.Count() / 1000);
    for (size_t folder = 0; const auto& [parent, list] : files)
        if (folder++ % every == 0 && !list.empty() && renamed.size() < 1000)
            renamed.emplace_back(parent, list[0].Name());
    for (const auto& [parent, name] : renamed)
        image->GetFiles()->RenameFile(parent, name, name + u"~");
    std::printf("renamed %zu entries; %zu of %zu folders still laid out\n", renamed.size(), files.LaidOutCount(),
                files.Count());
    searchAll(" after 1,000 changes");
    return scanned == ~size_t{0};
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunBench(pArgc, pArgv, "bench_ntfs_search [IMAGE]", 0, 1, zub::Run);
}
