// Reading a volume's file table: the raw reader and the storage fill beside their yardstick, reading the table's
// bytes alone in 256 KiB chunks. Warm: every figure is the best of three after a first round that fills the cache.
//
// Usage: bench_ntfs_fill IMAGE     (tools/bench.sh makes a million-entry volume and runs this on it)
#include "ntfs/index/MftStorage.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "platform/runtime/Utf.h"
#include "support/ImageVolumeDevice.h"

#include "BenchSupport.h"

#include <chrono>
#include <cstdio>
#include <psapi.h>

namespace zub {
namespace {

constexpr uint32_t cChunk = 256 * 1024;

std::unique_ptr<IVolumeDevice> Device(const std::wstring& pImage)
{
    return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(pImage, ImageSectorSize(pImage)));
}

size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

int Run(const std::wstring& pImage)
{
    uint64_t tableBytes = 0;
    size_t entries = 0;
    const double yardstick = BestOfThree([&] {
        TReadFileMftEnumerator reader(L"M:\\", Device(pImage));
        auto device = Device(pImage);
        TAlignedBuffer chunk(cChunk);
        tableBytes = 0;
        const uint64_t valid = static_cast<uint64_t>(reader.MftValidDataLength());
        for (const auto& run : reader.MftDataRuns()) {
            const uint64_t runBytes = static_cast<uint64_t>(run.Length) * reader.BytesPerCluster();
            for (uint64_t done = 0; done < runBytes && tableBytes < valid; done += cChunk) {
                const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(cChunk, runBytes - done));
                device->Read(static_cast<uint64_t>(run.Lcn) * reader.BytesPerCluster() + done, chunk.Span(0, length));
                tableBytes += length;
            }
        }
    });
    const double rawReader = BestOfThree([&] {
        TReadFileMftEnumerator reader(L"M:\\", Device(pImage));
        entries = 0;
        while (reader.Next())
            for (int i = 0; i < reader.GetNumberOfHardlinks(); ++i)
                entries += reader.GetItemEntry(i) != nullptr;
    });
    SetVolumeDeviceOpener([&](std::wstring_view) { return Device(pImage); });
    const size_t before = PeakWorkingSet();
    const double storageFill = BestOfThree([&] {
        auto storage = TMftStorage::Create(L"M:\\", {});
        storage->Fill(false);
        if (storage->GetState() != TStorageState::ssFilled)
            std::fprintf(stderr, "the storage did not fill\n");
    });
    const size_t peak = PeakWorkingSet();
    SetVolumeDeviceOpener(nullptr);

    std::printf("table: %.1f MiB, %zu entries\n", tableBytes / 1048576.0, entries);
    std::printf("%-44s %10s %10s %8s\n", "work", "ms", "yardstick", "ratio");
    std::printf("%-44s %10.0f %10s %8s\n", "read the table alone in 256 KiB chunks", yardstick, "", "");
    std::printf("%-44s %10.0f %10.0f %8.2f\n", "raw reader, every name", rawReader, yardstick, rawReader / yardstick);
    std::printf("%-44s %10.0f %10.0f %8.2f\n", "storage fill (dictionaries, sub-folders)", storageFill, yardstick,
                storageFill / yardstick);
    std::printf("peak working set %.0f MiB (%.0f before the storage)\n", peak / 1048576.0, before / 1048576.0);
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunOnImage(pArgc, pArgv, "bench_ntfs_fill", zub::Run);
}
