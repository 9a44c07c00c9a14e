// Reading a volume's file table: the raw reader, the storage fill and the image fill that the search uses, beside
// their yardstick, reading the table's bytes alone in 256 KiB chunks through the same device; and what the filled
// image holds in memory, per entry and at its peak while filling. Warm: every time is the best of three after a
// first round; the image fill is the best of five, each round in turn with one of the yardstick that it is held to.
//
// Usage: bench_ntfs_fill [IMAGE]     without an image, on a generated volume of a million entries
#include "ntfs/index/MftImage.h"
#include "ntfs/index/MftStorage.h"
#include "ntfs/volume/MftReadAhead.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "support/ImageVolumeDevice.h"

#include "BenchSupport.h"
#include "HeapCounter.h"
#include "SyntheticVolume.h"

#include <cstdio>

namespace zub {
namespace {

constexpr uint32_t cChunk = 256 * 1024;
constexpr uint64_t cEntries = 1'000'000;

/// Reads the table's bytes alone, chunk by chunk, as a fill would but without parsing them; the bytes read.
uint64_t ReadTableAlone()
{
    TReadFileMftEnumerator reader(L"M:\\");
    auto device = OpenVolumeDevice(L"M:\\");
    TAlignedBuffer chunk(cChunk);
    uint64_t tableBytes = 0;
    const uint64_t valid = static_cast<uint64_t>(reader.MftValidDataLength());
    for (const auto& run : reader.MftDataRuns()) {
        const uint64_t runBytes = static_cast<uint64_t>(run.Length) * reader.BytesPerCluster();
        for (uint64_t done = 0; done < runBytes && tableBytes < valid; done += cChunk) {
            const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(cChunk, runBytes - done));
            device->Read(static_cast<uint64_t>(run.Lcn) * reader.BytesPerCluster() + done, chunk.Span(0, length));
            tableBytes += length;
        }
    }
    return tableBytes;
}

int Run(int pArgc, wchar_t** pArgv)
{
    if (pArgc == 2) {
        const std::wstring image = pArgv[1];
        SetVolumeDeviceOpener([image](std::wstring_view) {
            return std::make_unique<TNtfsStandInDevice>(
                std::make_unique<TImageVolumeDevice>(image, ImageSectorSize(image)));
        });
        std::printf("volume image %ls\n", image.c_str());
    } else {
        const auto shape = std::make_shared<TSyntheticVolumeShape>(cEntries);
        std::printf("generated volume: %llu entries, %.1f%% folders, names of %.1f characters on average\n",
                    static_cast<unsigned long long>(shape->Entries()), 100.0 * shape->Folders() / shape->Entries(),
                    static_cast<double>(shape->NameCharacters()) / shape->Entries());
        UseSyntheticVolume(shape);
    }

    uint64_t tableBytes = 0;
    const double yardstick = BestOfThree([&] { tableBytes = ReadTableAlone(); });
    size_t entries = 0;
    const double rawReader = BestOfThree([&] {
        TReadFileMftEnumerator reader(L"M:\\");
        entries = 0;
        while (reader.Next())
            for (int i = 0; i < reader.GetNumberOfHardlinks(); ++i)
                entries += reader.GetItemEntry(i) != nullptr;
    });
    // The reading thread of the fill with nothing to file: each batch is given back as soon as it is handed out.
    const double readAhead = BestOfThree([&] {
        TReadFileMftEnumerator reader(L"M:\\");
        TMftReadAhead items(reader);
        size_t handedOut = 0;
        for (auto batch = items.Next(); !batch.empty(); batch = items.Next())
            handedOut += batch.size();
        if (handedOut != entries)
            std::fprintf(stderr, "the read-ahead handed out %zu items of %zu\n", handedOut, entries);
    });
    const double storageFill = BestOfThree([&] {
        auto storage = TMftStorage::Create(L"M:\\", {});
        storage->Fill(false);
        if (storage->GetState() != TStorageState::ssFilled)
            std::fprintf(stderr, "the storage did not fill\n");
    });
    // The image fill, as the search has it; no owner, so nobody on a main thread is told. Its rounds take turns
    // with rounds of the yardstick, so that both meet the same load of a shared machine.
    // An image is released before the next round's clock starts: its release is no part of its fill.
    const auto fillImage = [] {
        auto image = TMftImage::Create(L"M:\\");
        image->Fill(nullptr);
        if (image->GetState() != TStorageState::ssFilled)
            std::fprintf(stderr, "the image did not fill\n");
        return image;
    };
    auto filledImage = fillImage();
    double imageFill = 1e300;
    double besideFill = 1e300;
    for (int round = 0; round < 5; ++round) {
        filledImage.reset();
        auto start = std::chrono::steady_clock::now();
        ReadTableAlone();
        besideFill = std::min(besideFill, MillisecondsSince(start));
        start = std::chrono::steady_clock::now();
        filledImage = fillImage();
        imageFill = std::min(imageFill, MillisecondsSince(start));
    }
    filledImage.reset();

    // Memory: the bytes that the filled image holds, and the most that its fill held at once.
    const size_t before = HeapFigures().Live;
    ResetHeapPeak();
    auto image = TMftImage::Create(L"M:\\");
    image->Fill(nullptr);
    const THeapFigures filled = HeapFigures();
    const double held = static_cast<double>(filled.Live - before);
    const double peak = static_cast<double>(filled.Peak - before);
    const auto filledEntries = static_cast<double>(image->FilledItemsCount());
    image.reset();
    SetVolumeDeviceOpener(nullptr);

    std::printf("table: %.1f MiB, %zu entries, %.0f in the image\n", tableBytes / 1048576.0, entries, filledEntries);
    {
        TTargetTable table("Fill (ms) beside reading the table alone in 256 KiB chunks");
        table.Note("read the table alone in 256 KiB chunks", yardstick, 0);
        table.Note("raw reader, every name", rawReader, yardstick);
        table.Note("the fill's reading thread, nothing filed", readAhead, yardstick);
        table.Note("storage fill (dictionaries, sub-folders)", storageFill, yardstick);
        table.Note("read the table alone, in turn with the fill", besideFill, 0);
        table.AtMost("image fill (the search's dictionaries)", imageFill, besideFill, 2.5);
    }
    TTargetTable memory("Memory of the filled image (bytes)");
    memory.Bound("held per entry", held / filledEntries, 128, "bytes");
    memory.AtMost("peak while filling, per entry", peak / filledEntries, held / filledEntries, 1.3);
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunBench(pArgc, pArgv, "bench_ntfs_fill [IMAGE]", 0, 1, zub::Run);
}
