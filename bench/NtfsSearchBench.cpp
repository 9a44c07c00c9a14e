// Searching the dictionaries of a volume image: one pass of the matcher per search text beside its yardstick, a loop
// of the shell's PathMatchSpecW over the same names, and a plain scan of them. Warm: every figure is the best of three
// after a first round.
//
// Usage: bench_ntfs_search IMAGE     (tools/bench.sh makes a million-entry volume and runs this on it)
#include "ntfs/index/NameBlocks.h"
#include "ntfs/search/ImageMatcher.h"
#include "ntfs/search/SearchText.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "support/ImageVolumeDevice.h"

#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <shlwapi.h>

namespace zub {
namespace {

struct TImage {
    TFolderDictionary Folders;
    TFileDictionary Files;
    /// The same names, each a string of its own, for the yardstick.
    std::vector<std::wstring> Names;
};

void Fill(const std::wstring& pImage, TImage& pInto)
{
    auto device =
        std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(pImage, ImageSectorSize(pImage)));
    TReadFileMftEnumerator reader(L"M:\\", std::move(device));
    while (reader.Next())
        for (int i = 0; i < reader.GetNumberOfHardlinks(); ++i)
            if (const PMftItemData item = reader.GetItemEntry(i)) {
                if (item->IsFolder())
                    pInto.Folders.AddOrSetValue(item->MftHardlinkData);
                else
                    pInto.Files.Add(*item);
                pInto.Names.emplace_back(AsWideText(item->Name()));
            }
    pInto.Files.Compact();
}

int Run(const std::wstring& pImage)
{
    TImage image;
    Fill(pImage, image);
    const size_t entries = image.Names.size();

    size_t scanned = 0;
    const double plainScan = BestOfThree([&] {
        scanned = 0;
        for (const auto& name : image.Names)
            scanned += name.size() > 3 && name[name.size() - 4] == L'.';
    });

    std::printf("%zu entries (%zu folders)\n", entries, image.Folders.Count());
    size_t walked = 0;
    const double walk = BestOfThree([&] {
        walked = 0;
        for (const auto& [parent, list] : image.Files)
            for (const TFileItem item : list)
                walked += item.Name().size();
    });
    TPatternList word(true, TPatternType::ptyInclude);
    word.Add(L"budget", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    size_t wordMatches = 0;
    const double wordOnly = BestOfThree([&] {
        wordMatches = 0;
        for (const auto& name : image.Names)
            wordMatches += word.Item(0)->MatchesString(name);
    });
    size_t copied = 0;
    const double copyOut = BestOfThree([&] {
        std::vector<TMftItemData> items;
        for (const auto& [parent, list] : image.Files)
            for (const TFileItem item : list)
                items.push_back(item.ToItemData(parent));
        copied = items.size();
    });
    std::printf("copying every file out alone: %.0f ms (%zu)\n", copyOut, copied);
    std::printf("walking the dictionaries: %.0f ms; the word's own test on every name: %.0f ms (%zu)\n", walk, wordOnly,
                wordMatches + walked * 0);
    std::printf("%-36s %9s %9s %10s %9s %8s\n", "search text", "matches", "ms", "PathMatch", "scan", "faster");
    const struct {
        const wchar_t* text;
        const wchar_t* yardstickMask;
    } cases[] = {
        {L"zzqqxy", L"*zzqqxy*"},
        {L"budget", L"*budget*"},
        {L"*.log", L"*.log"},
        {L"*", L"*"},
        {L"/^img_?[0-9]+[.]jpe?g$/", L"img*.jp*g"},
        {L"/\\img_?\\d+\\.jpe?g$/", L"img*.jp*g"},
        {L"Random\\*.txt", L"*.txt"},
    };
    for (const auto& [text, mask] : cases) {
        TPatternList includes(true, TPatternType::ptyInclude);
        std::vector<std::wstring> drives;
        ParseSearchText(text, {L"M:\\"}, includes, drives);
        size_t matches = 0;
        const double search = BestOfThree([&] {
            TMatchCounters counters;
            TImageMatcher matcher(image.Folders, L"M:\\", includes, nullptr, counters);
            std::vector<TMftItemData> results;
            matcher.SearchFiles(
                image.Files, [] { return false; }, results);
            matcher.SearchFolders([] { return false; }, results);
            matches = results.size();
        });
        size_t yardstickMatches = 0;
        const double yardstick = BestOfThree([&] {
            yardstickMatches = 0;
            for (const auto& name : image.Names)
                yardstickMatches += PathMatchSpecW(name.c_str(), mask) != FALSE;
        });
        std::printf("%-36ls %9zu %9.0f %10.0f %9.0f %8.1f\n", text, matches, search, yardstick, plainScan,
                    yardstick / search);
    }
    return scanned == ~size_t{0};
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunOnImage(pArgc, pArgv, "bench_ntfs_search", zub::Run);
}
