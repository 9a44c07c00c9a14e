/*
 * Runs the read-ahead over generated volumes and checks that it hands out what a plain reader
 * yields, in the same order. A reader works on a logged image device, a read-ahead fills batches
 * from that reader on its own thread, and the test drains them with Next until an empty batch
 * marks the end. File names outlive their batches in blocks that can be taken over, while folder
 * names do not. The shared log lets a test inject a read error and count the reads still
 * outstanding.
 */
#include "ntfs/volume/MftReadAhead.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"

#include "platform/runtime/Exception.h"
#include "support/ImageVolumeDevice.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using namespace test;

std::unique_ptr<TReadFileMftEnumerator> Reader(const THostVolume& pVolume, std::shared_ptr<TImageDeviceLog> pLog)
{
    // Kept in a local because both the device and the sector size lookup need the path.
    const std::wstring image = pVolume.WindowsPath();
    return std::make_unique<TReadFileMftEnumerator>(
        L"N:\\", std::make_unique<TNtfsStandInDevice>(
                     std::make_unique<TImageVolumeDevice>(image, ImageSectorSize(image), std::move(pLog))));
}

/// Every item the read-ahead hands out, as the readers' comparison has them.
std::vector<TReadItem> ReadAhead(TMftReadAhead& pItems)
{
    // Names are copied into strings of their own, so the list does not depend on batches that are
    // gone.
    std::vector<TReadItem> items;
    for (auto batch = pItems.Next(); !batch.empty(); batch = pItems.Next())
        for (const TMftHandedItem& item : batch)
            items.push_back({item.MftRecordNumber(), item.ParentMftRecordNumber, std::u16string(item.Name()),
                             item.IsFolder(), item.Sizes.Size, item.Sizes.CompressedSize, item.Sizes.ADSSize,
                             item.NumberOfHardlinks});
    return items;
}

/// The name that pHandle finds in the blocks taken over.
std::u16string_view NameIn(const TMftReadAhead::TNames& pNames, uint32_t pHandle, size_t pLength)
{
    // An empty name has no characters to find, so its handle is not looked at.
    if (pLength == 0)
        return {};
    const size_t block = pHandle >> TMftReadAhead::cNameBlockBits;
    // A handle outside the blocks yields a text that differs from the expected name, so the
    // comparison fails instead of reading past the vector.
    if (block >= pNames.Blocks.size())
        return u"(no such block)";
    // The high bits of a handle choose the block and the low bits the character in it: handle 5 is
    // character 5 of block 0. The mask works only while the block length is a power of two.
    return {pNames.Blocks[block].get() + (pHandle & (TMftReadAhead::cNameBlockLength - 1)), pLength};
}

TEST(MftReadAheadTest, HandsOutTheReadersItemsInTheirOrder)
{
    // With folders of long names, more than a batch has room for: such a batch goes out early.
    std::string description = "random 24000 seed=8\nfile \\Linked\\target.txt size=10\n";
    // The file ends up with 41 names, and each of them is an item of its own.
    for (int i = 0; i < 40; ++i)
        description += "link \\Linked\\target.txt \\Linked\\name" + std::to_string(i) + ".txt\n";
    // Each name has 201 to 203 characters, about 142000 for all 700 folders.
    for (int i = 0; i < 700; ++i)
        description += "dir \\Long\\" + std::to_string(i) + std::string(200, 'd') + "\n";
    const auto volume = THostVolume::Generate(L"ahead", L"-c 4096", description);
    auto log = std::make_shared<TImageDeviceLog>();
    const auto direct = Reader(*volume, log);
    const std::vector<TReadItem> expected = ReadAll(*direct);
    // With fewer items the batches would not have to be reused, and the order across reuse would
    // go untested.
    ASSERT_GT(expected.size(), (TMftReadAhead::cBatches + 4) * TMftReadAhead::cBatchItems)
        << "more items than the batches hold at once";

    const auto reader = Reader(*volume, log);
    TMftReadAhead items(*reader);
    EXPECT_EQ(ReadAhead(items), expected);
    EXPECT_TRUE(items.Next().empty()) << "the end stays the end";

    // The names stay where the reading thread wrote them, for whoever takes the blocks over, and each handle finds
    // its name there.
    const auto namedReader = Reader(*volume, log);
    TMftReadAhead named(*namedReader);
    struct THanded {
        const char16_t* Data;
        uint32_t Handle;
        size_t Length;
    };
    std::vector<THanded> handed;
    size_t shortBatches = 0;
    for (auto batch = named.Next(); !batch.empty(); batch = named.Next()) {
        // Counts batches that are not full, which can include the last one.
        shortBatches += batch.size() < TMftReadAhead::cBatchItems;
        for (const TMftHandedItem& item : batch) {
            // A folder's name lies in its batch.
            if (item.IsFolder()) {
                // The item is pushed only below, so the size of handed is still this item's index.
                ASSERT_EQ(item.Name(), expected[handed.size()].Name) << "item " << handed.size();
            }
            // A folder's pointer is dropped because its batch may be reused; a file's pointer is
            // kept to be checked after the loop.
            handed.push_back({item.IsFolder() ? nullptr : item.NameData, item.NameHandle, item.NameLength});
        }
    }
    // One short batch could be merely the last, so at least two are needed to prove an early one.
    EXPECT_GT(shortBatches, 1u) << "batches that went out early for their folders' names";
    // From here names owns the blocks, and the pointers in handed are good only as long as it
    // lives.
    const TMftReadAhead::TNames names = named.TakeNames();
    EXPECT_TRUE(named.Next().empty()) << "the end, once the names are taken";
    ASSERT_EQ(handed.size(), expected.size());
    size_t stored = 0;
    for (size_t at = 0; at < handed.size(); ++at) {
        if (expected[at].Folder)
            continue;
        ASSERT_EQ(std::u16string_view(handed[at].Data, handed[at].Length), expected[at].Name) << "item " << at;
        // The same name must be found by pointer and by handle.
        ASSERT_EQ(NameIn(names, handed[at].Handle, handed[at].Length), expected[at].Name) << "item " << at;
        stored += handed[at].Length;
    }
    EXPECT_EQ(names.Stored, stored) << "only the files' names are kept";
    // With a single block the handles' block part would always be zero.
    EXPECT_GT(names.Blocks.size(), 1u);

    // Stopped after the first batch: the reading thread ends, and the rest is not handed out.
    const auto stoppedReader = Reader(*volume, log);
    TMftReadAhead stopped(*stoppedReader);
    EXPECT_EQ(stopped.Next().size(), TMftReadAhead::cBatchItems);
    stopped.Stop();
    size_t more = 0;
    for (auto batch = stopped.Next(); !batch.empty(); batch = stopped.Next())
        more += batch.size();
    // Some batches may still arrive after the stop, so the count is only held below the full
    // remainder.
    EXPECT_LT(more, expected.size() - TMftReadAhead::cBatchItems);
}

TEST(MftReadAheadTest, AReadErrorArrivesAfterTheItemsReadBeforeIt)
{
    const auto volume = THostVolume::Generate(L"ahead-failing", L"-c 4096", "random 3000 seed=5\n");
    auto log = std::make_shared<TImageDeviceLog>();
    {
        const auto reader = Reader(*volume, log);
        ASSERT_TRUE(reader->IsInitialized());
        // Set only now, because the offset comes from the data runs of an initialized reader. A
        // first run at cluster 4 with 4096-byte clusters would give 16384 + 614400 = 630784.
        log->FailFrom =
            static_cast<uint64_t>(reader->MftDataRuns().front().Lcn) * reader->BytesPerCluster() + uint64_t{600} * 1024;
        TMftReadAhead items(*reader);
        // Declared outside the try block so that the count survives the exception.
        size_t handedOut = 0;
        try {
            for (auto batch = items.Next(); !batch.empty(); batch = items.Next())
                handedOut += batch.size();
            ADD_FAILURE() << "the read error was not reported";
        } catch (const EOSError& error) {
            // The error met on the reading thread is thrown by Next on this one, with its code
            // kept.
            EXPECT_EQ(error.Code(), static_cast<uint32_t>(ERROR_CRC));
        }
        EXPECT_GT(handedOut, 0u) << "the records before the damage";
    }
    // Checked after the block, when the read-ahead and then its reader have been destroyed.
    EXPECT_EQ(log->Outstanding, 0) << "reads outstanding when the reader went";

    // A read-ahead that goes while its thread waits for a free batch ends that thread.
    log->FailFrom = ~uint64_t{0};
    {
        const auto reader = Reader(*volume, log);
        TMftReadAhead items(*reader);
        EXPECT_FALSE(items.Next().empty());
    }
    EXPECT_EQ(log->Outstanding, 0);
}

} // namespace
} // namespace zub
