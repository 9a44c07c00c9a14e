#include "ntfs/volume/DeviceIOMftEnumerator.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"
#include "support/ImageVolumeDevice.h"
#include "support/TestDrive.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace zub {
namespace {

using namespace test;

/// The device of an image as the readers get it under Wine: the strict double behind the stand-in.
std::unique_ptr<IVolumeDevice> ImageDevice(const std::wstring& pImage, std::shared_ptr<TImageDeviceLog> pLog)
{
    return std::make_unique<TNtfsStandInDevice>(
        std::make_unique<TImageVolumeDevice>(pImage, ImageSectorSize(pImage), std::move(pLog)));
}

/// Every device opened while it lives, such as the change journal's, reads the image.
class TImageOpener {
public:
    TImageOpener(std::wstring pImage, std::shared_ptr<TImageDeviceLog> pLog)
    {
        SetVolumeDeviceOpener([pImage = std::move(pImage), pLog = std::move(pLog)](std::wstring_view) {
            return ImageDevice(pImage, pLog);
        });
    }
    ~TImageOpener() { SetVolumeDeviceOpener(nullptr); }
};

/// Reads the image with both readers and compares them with each other and with ntfsls; the runs of its table.
size_t ExpectReadersAgreeWithNtfsLs(const THostVolume& pVolume, const char* pWhat)
{
    size_t runs = 0;
    [&] {
        auto log = std::make_shared<TImageDeviceLog>();
        const TImageOpener opener(pVolume.WindowsPath(), log);
        TReadFileMftEnumerator raw(L"N:\\", ImageDevice(pVolume.WindowsPath(), log));
        ASSERT_TRUE(raw.IsInitialized()) << pWhat << ": error " << raw.GetLastErrorCode();
        auto rawItems = ReadAll(raw);
        const TListing ours = ListingOf(rawItems);
        const TListing theirs = NtfsLsListing(pVolume.HostPath());
        ASSERT_FALSE(theirs.empty()) << pWhat;
        EXPECT_EQ(ours, theirs) << pWhat << "\n" << Differences(ours, theirs);
        EXPECT_EQ(log->Misaligned, 0) << pWhat << ": a read that Windows would refuse";
        EXPECT_EQ(log->Outstanding, 0) << pWhat;

        TDeviceIOMftEnumerator control(L"N:\\", {.includeHardlinks = true}, ImageDevice(pVolume.WindowsPath(), log));
        ASSERT_TRUE(control.IsInitialized()) << pWhat;
        auto controlItems = ReadAll(control);
        std::sort(rawItems.begin(), rawItems.end());
        std::sort(controlItems.begin(), controlItems.end());
        std::vector<TReadItem> onlyRaw, onlyControl;
        std::set_difference(rawItems.begin(), rawItems.end(), controlItems.begin(), controlItems.end(),
                            std::back_inserter(onlyRaw));
        std::set_difference(controlItems.begin(), controlItems.end(), rawItems.begin(), rawItems.end(),
                            std::back_inserter(onlyControl));
        EXPECT_TRUE(onlyRaw.empty() && onlyControl.empty())
            << pWhat << ": the two readers differ in " << onlyRaw.size() << " and " << onlyControl.size() << " items"
            << (onlyRaw.empty()
                    ? ""
                    : ", first raw record " + std::to_string(onlyRaw[0].Record) + " size " +
                          std::to_string(onlyRaw[0].Size) + " compressed " + std::to_string(onlyRaw[0].CompressedSize))
            << (onlyControl.empty() ? ""
                                    : ", first control record " + std::to_string(onlyControl[0].Record) + " size " +
                                          std::to_string(onlyControl[0].Size) + " compressed " +
                                          std::to_string(onlyControl[0].CompressedSize));

        // The file list alone: one name a record, as the enumeration gives it, across many answers.
        TDeviceIOMftEnumerator listing(L"N:\\", {}, ImageDevice(pVolume.WindowsPath(), log));
        ASSERT_TRUE(listing.IsInitialized()) << pWhat;
        std::set<std::tuple<int64_t, int64_t, std::u16string, bool>> names;
        std::set<int64_t> rawRecords, listedRecords;
        for (const auto& item : rawItems) {
            names.emplace(item.Record, item.Parent, item.Name, item.Folder);
            rawRecords.insert(item.Record);
        }
        while (listing.Next()) {
            const PMftItemData item = listing.GetItemEntry(0);
            ASSERT_TRUE(item && listing.GetNumberOfHardlinks() == 1) << pWhat;
            const int64_t record = listing.GetCurrentMftRecordNumber();
            EXPECT_EQ(item->MftRecordNumber(), record) << pWhat;
            listedRecords.insert(record);
            if (record == 5)
                EXPECT_EQ(item->Name(), u".") << pWhat << ": the root as the file system lists it";
            else
                EXPECT_TRUE(names.contains({record, item->ParentMftRecordNumber(), item->Name(), item->IsFolder()}))
                    << pWhat << ": record " << record << " listed as "
                    << ToUtf8(std::wstring(item->Name().begin(), item->Name().end()));
        }
        EXPECT_EQ(listedRecords, rawRecords) << pWhat;

        // Single records: every item comes back under its own number, and a freed number answers a lower neighbour.
        for (size_t i = 0; i < rawItems.size(); i += std::max<size_t>(1, rawItems.size() / 40)) {
            PMftItemData item = nullptr;
            ASSERT_TRUE(control.GetMFTEntry(rawItems[i].Record, item)) << pWhat << " record " << rawItems[i].Record;
            EXPECT_EQ(item->MftRecordNumber(), rawItems[i].Record) << pWhat;
            EXPECT_EQ(item->MftFileSizeData.Size, rawItems[i].Size) << pWhat;
        }
        EXPECT_EQ(log->Misaligned, 0) << pWhat;
        runs = raw.MftDataRuns().size();
    }();
    return runs;
}

TEST(ReadersTest, SampleVolumesWrittenByWindowsReadAsNtfsLsListsThem)
{
    for (const wchar_t* name : {L"attribute-list", L"compressed", L"differing-times", L"fragmented-table",
                                L"huge-clusters", L"short-names"}) {
        const auto volume = THostVolume::Sample(name);
        if (volume->HostPath().empty())
            GTEST_SKIP() << "the sample volumes are not here";
        const size_t runs = ExpectReadersAgreeWithNtfsLs(*volume, ToUtf8(name).c_str());
        if (std::wstring_view(name) == L"fragmented-table") {
            EXPECT_EQ(runs, 6u) << "the table in six runs";
        }
    }
}

TEST(ReadersTest, GeneratedVolumesOfEveryGeometryReadAsNtfsLsListsThem)
{
    const std::string variety = "dir \\Docs\n"
                                "file \\Docs\\a.txt size=3000\n"
                                "file \\Docs\\s.txt text=\"x\"\n"
                                "stream \\Docs\\s.txt Zone size=100\n"
                                "dir \\Packed compressed\n"
                                "file \\Packed\\big.bin size=300K\n"
                                "file \"\\Smile 😀\\Ünïcödé name.txt\" size=17\n"
                                // A lone surrogate, which Windows allows in a name and UTF-8 cannot hold.
                                "file \"\\Smile 😀\\Lone \xed\xa0\x80 half.txt\" size=9\n"
                                "deep \\Deep 30 name=A-folder-name-long-enough-\n"
                                "random 300 seed=3 under=\\Random\n";
    const struct {
        const char* what;
        const wchar_t* options;
    } geometries[] = {
        {"512-byte clusters", L"-c 512"},
        {"64 KiB clusters", L"-c 65536"},
        {"4096-byte sectors and records", L"-s 4096 -c 4096"},
    };
    for (const auto& [what, options] : geometries) {
        const auto volume = THostVolume::Generate(L"geometry", options, variety);
        ExpectReadersAgreeWithNtfsLs(*volume, what);
        EXPECT_TRUE(NtfsLsListing(volume->HostPath()).contains(L"\\Smile 😀\\Lone \xD800 half.txt")) << what;
    }
}

TEST(ReadersTest, TwoHundredHardLinksAreReadWhole)
{
    std::string description = "file \\Linked\\target.txt size=10\n";
    for (int i = 0; i < 200; ++i)
        description += "link \\Linked\\target.txt \\Linked\\name" + std::to_string(i) + ".txt\n";
    const auto volume = THostVolume::Generate(L"links", L"-c 512", description);
    ExpectReadersAgreeWithNtfsLs(*volume, "links");

    TReadFileMftEnumerator raw(L"N:\\", ImageDevice(volume->WindowsPath(), std::make_shared<TImageDeviceLog>()));
    EXPECT_EQ(raw.RingSize(), 1u) << "a table below 256 KiB needs one read slot";
    const auto items = ReadAll(raw);
    const auto linked =
        std::count_if(items.begin(), items.end(), [](const TReadItem& pItem) { return pItem.Links == 201; });
    EXPECT_EQ(linked, 201);
}

TEST(ReadersTest, AReadErrorMidFillFailsTheReadAndATruncatedImageEndsIt)
{
    const auto volume = THostVolume::Generate(L"failing", L"-c 4096", "random 3000 seed=5\n");
    auto log = std::make_shared<TImageDeviceLog>();
    {
        TReadFileMftEnumerator raw(L"N:\\", ImageDevice(volume->WindowsPath(), log));
        ASSERT_TRUE(raw.IsInitialized());
        const auto runs = raw.MftDataRuns();
        log->FailFrom = static_cast<uint64_t>(runs.front().Lcn) * raw.BytesPerCluster() + uint64_t{600} * 1024;
        EXPECT_THROW(ReadAll(raw), EOSError);
    }
    EXPECT_EQ(log->Outstanding, 0) << "reads outstanding when the reader went";

    // A volume whose image ends inside its table: the reader stops with an error, it neither hangs nor crashes.
    const auto truncated = THostVolume::Generate(L"truncated", L"-c 4096", "random 3000 seed=6\n");
    TReadFileMftEnumerator probe(L"N:\\", ImageDevice(truncated->WindowsPath(), std::make_shared<TImageDeviceLog>()));
    ASSERT_TRUE(probe.IsInitialized());
    const uint64_t cut =
        static_cast<uint64_t>(probe.MftDataRuns().front().Lcn) * probe.BytesPerCluster() + uint64_t{200} * 1024;
    ASSERT_EQ(RunOnHost({L"/usr/bin/truncate", L"-s", std::to_wstring(cut), truncated->HostPath()}).ExitCode, 0u);
    TReadFileMftEnumerator cutReader(L"N:\\",
                                     ImageDevice(truncated->WindowsPath(), std::make_shared<TImageDeviceLog>()));
    if (cutReader.IsInitialized()) {
        EXPECT_THROW(ReadAll(cutReader), EOSError);
    }
}

class ReadersOnDriveTest : public TDriveTest {
protected:
    ReadersOnDriveTest() : TDriveTest(L"basic", TDriveNeed::Raw) {}
};

TEST_F(ReadersOnDriveTest, TheDrivesOwnDeviceReadsAsItsImage)
{
    // The drive's raw device through Windows' calls, with the stand-in answering what Wine does not.
    TReadFileMftEnumerator raw(Drive().Root());
    ASSERT_TRUE(raw.IsInitialized()) << raw.GetLastErrorCode();
    auto items = ReadAll(raw);
    TListing ours = ListingOf(items);
    // Other tests write below \tests while this one reads: the host's tool does not walk it at all, since a folder
    // that changes under it may end its walk of everything after it.
    TListing theirs = NtfsLsListing(Drive().HostImage(), L"tests");
    std::erase_if(ours, [](const auto& pEntry) { return pEntry.first.starts_with(L"\\tests"); });
    // Their files also make the table grow between the two reads, and it never shrinks: the table's own size is
    // only held to that.
    ASSERT_TRUE(ours.contains(L"\\$MFT") && theirs.contains(L"\\$MFT"));
    EXPECT_LE(ours[L"\\$MFT"], theirs[L"\\$MFT"]);
    EXPECT_GT(ours[L"\\$MFT"], 0);
    ours.erase(L"\\$MFT");
    theirs.erase(L"\\$MFT");
    EXPECT_EQ(ours, theirs) << Differences(ours, theirs);
    EXPECT_TRUE(ours.contains(L"\\Ünïcödé\\日本語のファイル.txt"));

    int64_t last = -1;
    EXPECT_TRUE(TMft::GetLastUsedMftRecordNumber(Drive().Root(), last));
    EXPECT_GT(last, 100);
    EXPECT_FALSE(TMft::GetLastUsedMftRecordNumber(L"Q:\\", last));
    EXPECT_EQ(last, -1);

    TDeviceIOMftEnumerator listing(Drive().Root(), {});
    EXPECT_EQ(MftReferenceToRecordNumber(listing.GetRootFRN()), cRootMftRecordNumber);
}

/// The volume data as the device answers it.
TNtfsVolumeData VolumeDataOf(IVolumeDevice& pDevice)
{
    std::vector<uint8_t> output(TNtfsVolumeData::cSize);
    DWORD returned = 0;
    if (pDevice.Control(fsctl::cGetNtfsVolumeData, {}, output, returned) != 0)
        return {};
    return TNtfsVolumeData::Decode(TByteView(output.data(), returned)).value_or(TNtfsVolumeData{});
}

/// The number of the highest record in use, as the device answers a request far past the table's end.
int64_t HighestRecordInUse(IVolumeDevice& pDevice)
{
    std::vector<uint8_t> input(8), output(file_record_output::cHeaderSize + size_t{64} * 1024);
    PutLittleEndian(input, 0, int64_t{1} << 40);
    DWORD returned = 0;
    if (pDevice.Control(fsctl::cGetNtfsFileRecord, input, output, returned) != 0)
        return -1;
    return TByteView(output.data(), returned).I64(0);
}

class GrowingTableTest : public TDriveTest {};

TEST_F(GrowingTableTest, AFileCreatedAfterTheTableGrewIsAnswered)
{
    // Other tests write on the drive meanwhile, so its table may grow between the two questions: a device that
    // sees it grow is asked again.
    std::unique_ptr<IVolumeDevice> device;
    TNtfsVolumeData known;
    bool shorter = false;
    for (int attempt = 0; attempt < 10 && !shorter; ++attempt) {
        device = OpenVolumeDevice(Drive().Root());
        known = VolumeDataOf(*device);
        ASSERT_GT(known.MftValidDataLength, 0);
        ASSERT_GT(known.BytesPerFileRecordSegment, 0u);
        shorter = HighestRecordInUse(*device) < known.MftValidDataLength / known.BytesPerFileRecordSegment;
    }
    ASSERT_TRUE(shorter) << "the records in use lie within the table the device knows";
    const int64_t knownLength = known.MftValidDataLength;

    // Creates files until a fresh look at the volume shows a longer table.
    int64_t grownLength = knownLength;
    for (int i = 0; i < 4000 && grownLength == knownLength; ++i) {
        const std::wstring path = Scratch() + L"\\grow" + std::to_wstring(i) + L".txt";
        TFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE) << "error " << GetLastError();
        if (i % 50 == 49)
            grownLength = VolumeDataOf(*OpenVolumeDevice(Drive().Root())).MftValidDataLength;
    }
    ASSERT_GT(grownLength, knownLength) << "the table never grew";

    // The device that knew only the shorter table answers the new records, not their lower neighbour.
    EXPECT_GE(HighestRecordInUse(*device), knownLength / known.BytesPerFileRecordSegment);
}

} // namespace
} // namespace zub
