/*
 * Builds a small NTFS volume image whose file table is split into four scattered runs, and checks
 * that readers list it completely or refuse to load. TSplitTableVolume assembles boot sector,
 * attribute list and records in memory, places every record through TableLcn and writes the image
 * to a temporary file. The devices read that file, and a log shared between them records their
 * behaviour and can make reads fail. The volume has to outlive the readers made over it. The last
 * test checks MapContentRange alone, on runs written by hand.
 */
#include "ntfs/volume/DeviceIOMftEnumerator.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"

#include "ntfs/format/RecordBuilder.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "support/ImageVolumeDevice.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>

namespace zub {
namespace {

using test::TRecordBuilder;

// A cluster is one sector here, so a record of 1024 bytes takes two: record n occupies virtual
// clusters 2n and 2n + 1. That is what lets a run boundary cut a record in half.
constexpr uint32_t cCluster = 512;
constexpr uint32_t cRecord = 1024;
// 700 records need 1400 clusters, which has to equal the sum of the run lengths below: 301 + 477 +
// 333 + 289.
constexpr int64_t cRecords = 700;
constexpr int64_t cVolumeClusters = 6000;
constexpr int64_t cListLcn = 5900;

struct TRun {
    int64_t Length;
    int64_t Lcn;
};

/// The table in four runs of odd lengths, so that records 150 and 555 each lie half in one run and half in the
/// next, and the 256 KiB chunks of the raw reader end inside runs. Record 0 holds the first two runs; extension
/// record 3 the others; the attribute list that names it lies outside the record.
const TRun cFirstExtent[] = {{301, 100}, {477, 3000}};
const TRun cSecondExtent[] = {{333, 1600}, {289, 5000}};

// Encodes runs as NTFS stores them: a header byte with the size of the offset in its high half and
// of the length in its low half, then length and offset in little-endian order. Offsets count from
// the previous run, so the first extent gives 12 2D 01 64 for 301 clusters at 100 and 22 DD 01 54
// 0B for 477 clusters 2900 further on.
std::vector<uint8_t> MappingPairs(std::span<const TRun> pRuns)
{
    // Emits as few bytes as keep the sign readable. A length of 200 becomes C8 00, since C8 alone
    // would read as negative; an offset of -200 becomes 38 FF, because shifting a negative value
    // ends at -1 and not at 0.
    auto bytesOf = [](int64_t pValue, bool pSigned) {
        std::vector<uint8_t> bytes;
        do {
            bytes.push_back(static_cast<uint8_t>(pValue & 0xFF));
            pValue >>= 8;
        } while (pSigned ? !((pValue == 0 && !(bytes.back() & 0x80)) || (pValue == -1 && (bytes.back() & 0x80)))
                         : (pValue != 0 || (bytes.back() & 0x80)));
        return bytes;
    };
    std::vector<uint8_t> pairs;
    int64_t lcn = 0;
    for (const auto& run : pRuns) {
        const auto length = bytesOf(run.Length, false);
        const auto offset = bytesOf(run.Lcn - lcn, true);
        pairs.push_back(static_cast<uint8_t>(offset.size() << 4 | length.size()));
        pairs.insert(pairs.end(), length.begin(), length.end());
        pairs.insert(pairs.end(), offset.begin(), offset.end());
        lcn = run.Lcn;
    }
    return pairs;
}

std::u16string FileNameOf(int64_t pRecord)
{
    const std::string text = "f" + std::to_string(pRecord) + ".txt";
    return std::u16string(text.begin(), text.end());
}

/// The LCN of a cluster of the table.
int64_t TableLcn(int64_t pVcn)
{
    // pVcn shrinks by the length of each run passed and ends as the offset inside the matching
    // one: 1110 - 301 - 477 = 332 is below 333 and gives cluster 1932, while 1111 gives 5000. From
    // 1400 on the result is -1.
    for (const auto& extent : {std::span(cFirstExtent), std::span(cSecondExtent)})
        for (const auto& run : extent) {
            if (pVcn < run.Length)
                return run.Lcn + pVcn;
            pVcn -= run.Length;
        }
    return -1;
}

/// A small volume written byte by byte into a file of the test prefix, removed with the object. pChange may
/// spoil its bytes before they are written.
class TSplitTableVolume {
public:
    explicit TSplitTableVolume(const std::function<void(std::vector<uint8_t>&)>& pChange = nullptr)
    {
        // Zero-filled, so the records not built below (1, 2, 4 and 6 to 15) stay blank and must
        // not turn up as items.
        std::vector<uint8_t> volume(static_cast<size_t>(cVolumeClusters * cCluster));
        auto span = std::span(volume);
        std::memcpy(volume.data() + 3, "NTFS    ", 8);
        PutLittleEndian(span, 0x0B, uint16_t{512});
        volume[0x0D] = 1;
        PutLittleEndian(span, 0x28, cVolumeClusters);
        PutLittleEndian(span, 0x30, cFirstExtent[0].Lcn);
        PutLittleEndian(span, 0x38, int64_t{2});
        // As a signed byte this is -10, which NTFS reads as 2 to the power 10, or 1024 bytes per
        // record. It has to agree with cRecord.
        volume[0x40] = 0xF6;
        PutLittleEndian(span, 0x48, uint64_t{0x1234});

        // The attribute list: $STANDARD_INFORMATION, $FILE_NAME and the first $DATA in record 0, the rest in 3.
        const struct {
            uint32_t Type;
            int64_t Vcn;
            uint64_t Record;
        } entries[] = {{0x10, 0, 0}, {0x30, 0, 0}, {0x80, 0, 0}, {0x80, 778, 3}};
        std::vector<uint8_t> list(std::size(entries) * 0x20);
        for (size_t i = 0; i < std::size(entries); ++i) {
            PutLittleEndian(std::span(list), i * 0x20, entries[i].Type);
            PutLittleEndian(std::span(list), i * 0x20 + 4, uint16_t{0x20});
            PutLittleEndian(std::span(list), i * 0x20 + 8, entries[i].Vcn);
            PutLittleEndian(std::span(list), i * 0x20 + 0x10, entries[i].Record);
        }
        std::memcpy(volume.data() + cListLcn * cCluster, list.data(), list.size());

        std::map<int64_t, std::vector<uint8_t>> records;
        records[0] = TRecordBuilder(cRecord)
                         .StandardInformation(0x06)
                         .NonResident(0x20, u"", 0, 0, static_cast<int64_t>(list.size()),
                                      MappingPairs(std::vector<TRun>{{1, cListLcn}}))
                         .FileName(5, u"$MFT")
                         .NonResident(0x80, u"", 0, 777, cRecords * cRecord, MappingPairs(cFirstExtent))
                         .Build();
        // Names record 0 as its base, so it is not listed as a file. It lies at virtual cluster 6,
        // inside the first run, and can be found with the runs of record 0 alone. The size is 0
        // because NTFS keeps it in the first extent.
        records[3] = TRecordBuilder(cRecord)
                         .BaseRecord(0)
                         .NonResident(0x80, u"", 778, 1399, 0, MappingPairs(cSecondExtent))
                         .Build();
        records[5] = TRecordBuilder(cRecord, 3).StandardInformation(0x16).FileName(5, u".").Build();
        for (int64_t number = 16; number < cRecords; ++number)
            records[number] = TRecordBuilder(cRecord)
                                  .StandardInformation(0x20)
                                  .FileName(5, FileNameOf(number))
                                  .ResidentData(u"", static_cast<size_t>(number % 50))
                                  .Build();
        // Each half is placed on its own because the two need not be neighbours: record 150 goes
        // to clusters 400 and 3000.
        for (const auto& [number, bytes] : records)
            for (int64_t half = 0; half < 2; ++half)
                std::memcpy(volume.data() + TableLcn(number * 2 + half) * cCluster, bytes.data() + half * cCluster,
                            cCluster);
        if (pChange)
            pChange(volume);

        wchar_t folder[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, folder);
        static std::atomic<int> counter = 0;
        fPath = std::wstring(folder) + L"split-table-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter) + L".img";
        TFileHandle file(CreateFileW(fPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        EOSError::Check(file.IsValid() && WriteFile(file.Get(), volume.data(), static_cast<DWORD>(volume.size()),
                                                    &written, nullptr) != 0,
                        fPath);
    }
    // The tests declare the volume before the readers, so the readers and their devices are gone
    // by the time the file is deleted.
    ~TSplitTableVolume() { DeleteFileW(fPath.c_str()); }

    const std::wstring& Path() const noexcept { return fPath; }
    std::unique_ptr<IVolumeDevice> Device(std::shared_ptr<TImageDeviceLog> pLog) const
    {
        return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(fPath, 512, std::move(pLog)));
    }

private:
    std::wstring fPath;
};

/// Record number to name and size of every item a reader gives.
std::map<int64_t, std::pair<std::u16string, int64_t>> ItemsOf(IMftEnumerator& pReader)
{
    std::map<int64_t, std::pair<std::u16string, int64_t>> items;
    for (const auto& item : test::ReadAll(pReader))
        items[item.Record] = {item.Name, item.Size};
    return items;
}

TEST(SplitTableTest, RecordsThatCrossARunAndATableWithItsListOutsideRecordZeroReadWhole)
{
    const TSplitTableVolume volume;
    auto log = std::make_shared<TImageDeviceLog>();
    // The change journal that the control-code reader opens gets the same volume.
    SetVolumeDeviceOpener([&](std::wstring_view) { return volume.Device(log); });
    TReadFileMftEnumerator raw(L"N:\\", volume.Device(log));
    TDeviceIOMftEnumerator control(L"N:\\", {.includeHardlinks = true}, volume.Device(log));
    // Taken back before the first assertion, as the opener refers to locals and a failed ASSERT
    // leaves the test at once.
    SetVolumeDeviceOpener(nullptr);
    ASSERT_TRUE(raw.IsInitialized()) << raw.GetLastErrorCode();
    ASSERT_TRUE(control.IsInitialized()) << control.GetLastErrorCode();
    EXPECT_EQ(raw.MftDataRuns().size(), 4u) << "the runs of record 0 and of its extension";

    const auto items = ItemsOf(raw);
    // 684 files and two system records make 686; extension record 3 and the blank records do not
    // count.
    EXPECT_EQ(items.size(), static_cast<size_t>(2 + cRecords - 16)) << "$MFT, the root and every file";
    for (int64_t number = 16; number < cRecords; ++number) {
        const auto found = items.find(number);
        ASSERT_NE(found, items.end()) << "record " << number;
        EXPECT_EQ(found->second, std::make_pair(FileNameOf(number), number % 50)) << "record " << number;
    }
    EXPECT_EQ(items.at(0).second, cRecords * cRecord);
    EXPECT_EQ(ItemsOf(control), items) << "both readers agree";
    EXPECT_EQ(log->Misaligned, 0);
    EXPECT_EQ(log->Outstanding, 0);

    // Single records, the two that cross a run boundary among them, read by the stand-in from its own table.
    for (const int64_t number : {150, 555, 699}) {
        PMftItemData item = nullptr;
        ASSERT_TRUE(control.GetMFTEntry(number, item)) << number;
        EXPECT_EQ(item->MftRecordNumber(), number);
        EXPECT_EQ(item->Name(), FileNameOf(number));
    }
}

/// Answers the table's retrieval pointers without its last runs, as if they had been lost.
class TShortPointersDevice : public TNtfsStandInDevice {
public:
    using TNtfsStandInDevice::TNtfsStandInDevice;
    // Lets the base class answer first, then shortens a successful answer: the count at offset 0
    // becomes 2 and the returned length covers the header and two extents. The result stays 0, so
    // the error value gives the caller no hint.
    DWORD ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                         DWORD& pReturned) override
    {
        const DWORD error = TNtfsStandInDevice::ControlMftFile(pCode, pInput, pOutput, pReturned);
        if (error == 0 && pCode == fsctl::cGetRetrievalPointers && TByteView(pOutput.data(), pReturned).U32(0) > 2) {
            PutLittleEndian(pOutput, 0, uint32_t{2});
            pReturned = static_cast<DWORD>(retrieval_pointers::cHeaderSize + 2 * retrieval_pointers::cExtentSize);
        }
        return error;
    }
};

// Each case breaks another link to the last two runs: the list at cluster 5900, the signature of
// record 3 at cluster 106, or the device's own answer. The runs of record 0 stay readable, so a
// reader that did not notice would pass off part of the table as the whole.
TEST(SplitTableTest, RunsThatCannotAllBeFoundFailTheLoadRatherThanLeaveRecordsOut)
{
    auto log = std::make_shared<TImageDeviceLog>();
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        uint64_t failFrom;
        bool shortPointers;
        DWORD error;
    } cases[] = {
        {"the attribute list cannot be read", nullptr, cListLcn * cCluster, false, ERROR_CRC},
        {"the extension record is not a record",
         [](std::vector<uint8_t>& pVolume) { std::memcpy(pVolume.data() + TableLcn(6) * cCluster, "BAAD", 4); },
         ~uint64_t{0}, false, ERROR_FILE_CORRUPT},
        {"the retrieval pointers miss runs", nullptr, ~uint64_t{0}, true, ERROR_FILE_CORRUPT},
    };
    for (const auto& [what, change, failFrom, shortPointers, error] : cases) {
        const TSplitTableVolume volume(change);
        log->FailFrom = failFrom;
        std::unique_ptr<IVolumeDevice> device =
            shortPointers
                ? std::make_unique<TShortPointersDevice>(std::make_unique<TImageVolumeDevice>(volume.Path(), 512, log))
                : volume.Device(log);
        TReadFileMftEnumerator raw(L"N:\\", std::move(device));
        EXPECT_FALSE(raw.IsInitialized()) << what;
        EXPECT_EQ(raw.GetLastErrorCode(), static_cast<uint32_t>(error)) << what;
    }
}

TEST(SplitTableTest, AContentRangeMapsOntoThePiecesOfItsRuns)
{
    // A run gives its first virtual cluster, its place on the volume and its length; -1 marks
    // clusters 4 and 5 as sparse. The content ends at byte 11 * 512 = 5632, which 3072 + 2560 just
    // reaches and 3072 + 3072 exceeds. A range that touches a gap gives nothing at all: 1536 +
    // 1024 is refused although its first half is mapped.
    const std::vector<TDataRun> runs = {{0, 100, 3}, {3, 50, 1}, {4, -1, 2}, {6, 200, 5}};
    const struct {
        uint64_t offset, length;
        std::vector<TVolumeExtent> extents;
    } cases[] = {
        {0, 1024, {{uint64_t{100} * 512, 1024}}},
        // A record of 1024 bytes from byte 1024: half in the first run, half in the second.
        {1024, 1024, {{100 * 512 + 1024, 512}, {uint64_t{50} * 512, 512}}},
        {1024, 512, {{100 * 512 + 1024, 512}}},
        {1536, 512, {{uint64_t{50} * 512, 512}}},
        // Sparse, or past the last run: nothing.
        {2048, 512, {}},
        {1536, 1024, {}},
        {3072, 2560, {{uint64_t{200} * 512, 2560}}},
        {3072, 3072, {}},
    };
    for (const auto& [offset, length, extents] : cases)
        EXPECT_EQ(MapContentRange(runs, 512, offset, length), extents) << offset << " + " << length;
}

} // namespace
} // namespace zub
