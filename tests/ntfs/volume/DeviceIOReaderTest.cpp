/*
 * Runs the MFT readers against a device that answers from tables in memory, and checks what
 * becomes of large, free, damaged and refused records and of the USN file list. A test fills the
 * tables, moves the device into the reader and keeps a reference, through which it changes the
 * answers between calls. The readers also open devices through a global opener, so each test sets
 * one before it constructs a reader and resets it right after.
 */
#include "ntfs/volume/DeviceIOMftEnumerator.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"

#include "ntfs/format/RecordBuilder.h"

#include <gtest/gtest.h>

#include <map>

namespace zub {
namespace {

using test::TRecordBuilder;

/// A file system that answers single records from a table of built records, as Windows does: the nearest record in
/// use at or below the one asked for, with ERROR_MORE_DATA for an output that is too small; everything else fails
/// with a chosen error.
class TRecordDevice : public IVolumeDevice {
public:
    // Record number to the bytes of the record, already fixed up.
    std::map<int64_t, std::vector<uint8_t>> Records;
    // When not zero, every record request fails with it, ahead of FailingRecords and Records.
    DWORD RecordError = 0;
    /// Records whose request fails with its own error.
    std::map<int64_t, DWORD> FailingRecords;
    int MoreDataAnswers = 0;
    /// Wants more room for a record however much it is given, as a broken or hostile driver may.
    bool AlwaysMoreData = false;
    // The largest output offered in a record request, including requests that were refused, so a
    // test can check how far a caller let its buffer grow.
    size_t LargestOutput = 0;
    /// The volume's file list as the USN enumeration gives it, record number to name, two entries an answer.
    std::map<int64_t, std::u16string> Listed;
    int EnumerationAnswers = 0;

    // Raw reads fail, so whatever a reader gets from this device has come through Control.
    DWORD Read(uint64_t, std::span<uint8_t>) override { return ERROR_NOT_SUPPORTED; }
    std::unique_ptr<IPendingRead> BeginRead(uint64_t, std::span<uint8_t>) override
    {
        throw EOSError(ERROR_NOT_SUPPORTED);
    }
    DWORD ControlMftFile(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD&) override
    {
        return ERROR_NOT_SUPPORTED;
    }
    void CancelControl() override {}
    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override
    {
        pReturned = 0;
        if (pCode == fsctl::cGetNtfsVolumeData) {
            // A valid length of 128 * 1024 at 1024 bytes a record makes 128 records, numbers 0 to
            // 127, and the record numbers in these tests stay below that.
            TNtfsVolumeData data;
            data.BytesPerSector = 512;
            data.BytesPerCluster = 4096;
            data.BytesPerFileRecordSegment = 1024;
            data.MftValidDataLength = int64_t{128} * 1024;
            data.MftStartLcn = 4;
            data.Encode(pOutput);
            pReturned = TNtfsVolumeData::cSize;
            return 0;
        }
        if (pCode == fsctl::cEnumUsnData)
            return Enumerate(pInput, pOutput, pReturned);
        if (pCode != fsctl::cGetNtfsFileRecord)
            return ERROR_INVALID_FUNCTION;
        // Noted before any answer is chosen, so that failing requests count too.
        LargestOutput = std::max(LargestOutput, pOutput.size());
        if (AlwaysMoreData) {
            ++MoreDataAnswers;
            return ERROR_MORE_DATA;
        }
        if (RecordError)
            return RecordError;
        // Looks up the number asked for, not the one that would be answered, so a request for a
        // free neighbour above a failing record does not fail.
        if (const auto failing = FailingRecords.find(TByteView(pInput).I64(0)); failing != FailingRecords.end())
            return failing->second;
        // Finds the first record above the number and steps back one. With 30 and 40 in the table,
        // a request for 35 finds 40 and steps back to 30, while a request for 40 ends on 40
        // itself.
        auto found = Records.upper_bound(TByteView(pInput).I64(0));
        // Nothing lies at or below the number, and stepping back from the beginning of a map is
        // undefined.
        if (found == Records.begin())
            return ERROR_FILE_NOT_FOUND;
        --found;
        // The answer is the record number in 8 bytes, the length in 4 and then the record, so a
        // record of 1024 bytes needs 1036.
        if (pOutput.size() < 12 + found->second.size()) {
            ++MoreDataAnswers;
            return ERROR_MORE_DATA;
        }
        // Gives the number of the record found, which is how the caller can tell a lower neighbour
        // from the record it wanted.
        PutLittleEndian(pOutput, 0, found->first);
        PutLittleEndian(pOutput, 8, static_cast<uint32_t>(found->second.size()));
        std::memcpy(pOutput.data() + 12, found->second.data(), found->second.size());
        pReturned = static_cast<DWORD>(12 + found->second.size());
        return 0;
    }

private:
    DWORD Enumerate(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned)
    {
        const auto request = TMftEnumData::Decode(TByteView(pInput));
        if (!request)
            return ERROR_INVALID_PARAMETER;
        // The first entry at or after the requested start, so a start that is not in the list
        // itself still goes on with the next one.
        auto entry = Listed.lower_bound(MftReferenceToRecordNumber(request->StartFileReferenceNumber));
        if (entry == Listed.end())
            return ERROR_HANDLE_EOF;
        // Counted only when entries are given; the answer that ends the list is not.
        ++EnumerationAnswers;
        // The first 8 bytes are kept for the start of the next request and written last, when it
        // is known.
        size_t used = 8;
        for (int i = 0; i < 2 && entry != Listed.end(); ++i, ++entry) {
            TUsnRecord usn;
            // The record number fills the low 48 bits of a file reference and the sequence number,
            // here 1, the 16 bits above.
            usn.FileReferenceNumber = static_cast<uint64_t>(entry->first) | uint64_t{1} << 48;
            usn.ParentFileReferenceNumber = 5;
            usn.FileAttributes = 0x20;
            usn.FileName = entry->second;
            usn.Encode(pOutput.subspan(used));
            used += usn.EncodedLength();
        }
        // The next request begins at the first entry not given yet. After the last entry it begins
        // at 2 to the power of 40, above every listed number, and so meets the end of the list.
        PutLittleEndian(pOutput, 0, entry == Listed.end() ? uint64_t{1} << 40 : static_cast<uint64_t>(entry->first));
        pReturned = static_cast<DWORD>(used);
        return 0;
    }
};

// Copies character by character, which is enough because decimal digits are ASCII.
std::u16string ToU16(int64_t pNumber)
{
    const std::string text = std::to_string(pNumber);
    return std::u16string(text.begin(), text.end());
}

// Takes the record by value, so the temporary from Build can be changed in place and handed on.
std::vector<uint8_t> FixedUp(std::vector<uint8_t> pRecord)
{
    FixupFileRecord(pRecord);
    return pRecord;
}

TEST(DeviceIOReaderTest, SingleRecordsComeFromTheFileSystemAsItAnswers)
{
    auto device = std::make_unique<TRecordDevice>();
    // Stays valid after the move below, because the device itself does not move and the reader
    // then owns it.
    TRecordDevice& records = *device;
    records.Records[5] = FixedUp(TRecordBuilder(1024, 3).StandardInformation(0x16).FileName(5, u".").Build());
    records.Records[30] = FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"thirty.txt").Build());
    records.Records[40] = FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"file.txt").Build());
    records.Records[41] = FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"DOSONLY~1", 2).Build());
    // A record larger than the first output makes the reader ask again with more room.
    records.Records[60] = FixedUp(TRecordBuilder(4096).StandardInformation(0x20).FileName(5, u"large").Build());
    // The change journal that the reader opens for itself gets a volume without one.
    SetVolumeDeviceOpener([](std::wstring_view) { return std::make_unique<TRecordDevice>(); });
    TDeviceIOMftEnumerator reader(L"C:\\", {}, std::move(device));
    SetVolumeDeviceOpener(nullptr);
    ASSERT_TRUE(reader.IsInitialized());

    PMftItemData item = nullptr;
    ASSERT_TRUE(reader.GetMFTEntry(40, item));
    EXPECT_EQ(item->Name(), u"file.txt");
    EXPECT_FALSE(reader.GetMFTEntry(41, item)) << "a record with only a DOS name";
    // A failed call clears the pointer, so the item of the call before is not left in it.
    EXPECT_EQ(item, nullptr);
    ASSERT_TRUE(reader.GetMFTEntry(35, item)) << "a record not in use answers its lower neighbour";
    EXPECT_EQ(item->MftRecordNumber(), 30);
    ASSERT_TRUE(reader.GetMFTEntry(5, item));
    // The root is stored as "." with itself as parent, but the reader gives it the name of the
    // drive and parent 0.
    EXPECT_EQ(item->Name(), u"C:");
    EXPECT_EQ(item->ParentMftRecordNumber(), 0);
    // With its 12 bytes of header this record needs 4108 bytes.
    ASSERT_TRUE(reader.GetMFTEntry(60, item));
    EXPECT_EQ(item->Name(), u"large");
    EXPECT_GT(records.MoreDataAnswers, 0);

    records.RecordError = ERROR_ACCESS_DENIED;
    EXPECT_FALSE(reader.GetMFTEntry(40, item));
    EXPECT_EQ(reader.GetLastErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
}

TEST(DeviceIOReaderTest, ADeviceThatAlwaysWantsMoreRoomMeetsABoundAndTheCallFails)
{
    TRecordDevice device;
    device.Records[40] = FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"file.txt").Build());
    device.AlwaysMoreData = true;
    std::vector<uint8_t> output;
    DWORD returned = 0;
    // Record number 40 as 8 little-endian bytes; the other seven are zero.
    const uint8_t input[8] = {40};
    // Starts at 100 bytes and may go to 1000. Doubling 800 would pass the bound, so the last
    // attempt is cut to it, and the refusal there becomes the result.
    EXPECT_EQ(ControlWithGrowingOutput(device, false, fsctl::cGetNtfsFileRecord, input, output, returned, 100, 1000),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(device.MoreDataAnswers, 5) << "100, 200, 400, 800, then the bound of 1000";
    EXPECT_EQ(device.LargestOutput, 1000u);

    // Through the reader: the record fails with the device's answer after a bounded growth, and the next one,
    // once the device behaves, reads again.
    auto owned = std::make_unique<TRecordDevice>();
    TRecordDevice& records = *owned;
    records.Records = device.Records;
    SetVolumeDeviceOpener([](std::wstring_view) { return std::make_unique<TRecordDevice>(); });
    TDeviceIOMftEnumerator reader(L"C:\\", {}, std::move(owned));
    SetVolumeDeviceOpener(nullptr);
    ASSERT_TRUE(reader.IsInitialized());
    records.AlwaysMoreData = true;
    PMftItemData item = nullptr;
    EXPECT_FALSE(reader.GetMFTEntry(40, item));
    EXPECT_EQ(reader.GetLastErrorCode(), static_cast<uint32_t>(ERROR_MORE_DATA));
    // Only limits are checked here, one MiB and fewer than 20 attempts, so the reader remains free
    // in its first size and its steps.
    EXPECT_LE(records.LargestOutput, size_t{1} << 20);
    EXPECT_LT(records.MoreDataAnswers, 20);
    records.AlwaysMoreData = false;
    ASSERT_TRUE(reader.GetMFTEntry(40, item));
    EXPECT_EQ(item->Name(), u"file.txt");
}

TEST(DeviceIOReaderTest, NoDeviceLeavesBothReadersUninitialisedWithAnError)
{
    // An opener that answers no device, for the reader and for the journal it opens.
    SetVolumeDeviceOpener([](std::wstring_view) { return std::unique_ptr<IVolumeDevice>(); });
    // No device is passed in, so this reader has to ask the opener as well, and gets a null
    // pointer.
    TDeviceIOMftEnumerator control(L"C:\\", {});
    TReadFileMftEnumerator raw(L"C:\\");
    SetVolumeDeviceOpener(nullptr);
    for (TBaseMftEnumerator* reader :
         {static_cast<TBaseMftEnumerator*>(&control), static_cast<TBaseMftEnumerator*>(&raw)}) {
        EXPECT_FALSE(reader->IsInitialized());
        EXPECT_EQ(reader->GetLastErrorCode(), static_cast<uint32_t>(ERROR_INVALID_HANDLE));
    }
    // An uninitialised reader must refuse the call and return false.
    PMftItemData item = nullptr;
    EXPECT_FALSE(control.GetMFTEntry(5, item));
}

TEST(DeviceIOReaderTest, AnExtensionThatCannotBeReadFailsTheItemAndAFreedOneIsSkipped)
{
    auto device = std::make_unique<TRecordDevice>();
    TRecordDevice& records = *device;
    // Record 71 is free (its request answers 70); 72 holds the second name.
    records.Records[70] = FixedUp(
        TRecordBuilder().StandardInformation(0x20).AttributeList({{0x30, 71}, {0x30, 72}}).FileName(5, u"a").Build());
    // BaseRecord ties this extension to record 70, whose attribute list refers to it.
    records.Records[72] = FixedUp(TRecordBuilder().BaseRecord(70).FileName(5, u"b").Build());
    SetVolumeDeviceOpener([](std::wstring_view) { return std::make_unique<TRecordDevice>(); });
    // With includeHardlinks the reader follows the attribute list into the extension records to
    // collect their names.
    TDeviceIOMftEnumerator reader(L"C:\\", {.includeHardlinks = true}, std::move(device));
    SetVolumeDeviceOpener(nullptr);
    ASSERT_TRUE(reader.IsInitialized());

    PMftItemData item = nullptr;
    ASSERT_TRUE(reader.GetMFTEntry(70, item));
    // One name from record 70 and one from 72. The request for 71 is answered with record 70
    // itself, whose name must not be counted again.
    EXPECT_EQ(reader.GetNumberOfHardlinks(), 2);

    // Unlike a free record, a refused one leaves it unknown which names are missing, so the whole
    // item fails instead of coming back with one name.
    records.FailingRecords[72] = ERROR_ACCESS_DENIED;
    EXPECT_FALSE(reader.GetMFTEntry(70, item)) << "an item without the names of its extension";
    EXPECT_EQ(reader.GetLastErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    records.FailingRecords.clear();
    EXPECT_TRUE(reader.GetMFTEntry(70, item)) << "the next item starts afresh";
}

TEST(DeviceIOReaderTest, TheFileListPassesOverFreedAndDamagedRecordsAndEndsOnARecordNotGiven)
{
    auto device = std::make_unique<TRecordDevice>();
    TRecordDevice& records = *device;
    records.Records[5] = FixedUp(TRecordBuilder(1024, 3).StandardInformation(0x16).FileName(5, u".").Build());
    for (const int64_t number : {30, 40, 50})
        records.Records[number] =
            FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"file" + ToU16(number)).Build());
    // Record 45's first attribute runs past the record.
    records.Records[45] = FixedUp(TRecordBuilder().StandardInformation(0x20).FileName(5, u"broken").Build());
    // The first attribute begins at 0x38 and has its length 4 bytes further on, so it now claims
    // 65535 bytes. The damage is done after the fixup and leaves the record header as it was.
    PutLittleEndian(std::span(records.Records[45]), 0x38 + 4, uint32_t{0xFFFF});
    records.FailingRecords[47] = ERROR_ACCESS_DENIED;
    // 35 was freed after the list was made: its request answers 30.
    for (const int64_t number : {5, 30, 35, 40, 45, 47, 50})
        records.Listed[number] = number == 5 ? u"." : u"file" + ToU16(number);
    SetVolumeDeviceOpener([](std::wstring_view) { return std::make_unique<TRecordDevice>(); });
    // With hardlinks wanted this reader fetches every listed record, while the one below takes the
    // list alone.
    TDeviceIOMftEnumerator full(L"C:\\", {.includeHardlinks = true}, std::move(device));
    auto listingDevice = std::make_unique<TRecordDevice>();
    const TRecordDevice& listingRecords = *listingDevice;
    // Copies of the tables, so each reader has its own device and the answers are counted
    // separately.
    listingDevice->Records = records.Records;
    listingDevice->Listed = records.Listed;
    listingDevice->FailingRecords = records.FailingRecords;
    TDeviceIOMftEnumerator listing(L"C:\\", {}, std::move(listingDevice));
    SetVolumeDeviceOpener(nullptr);
    ASSERT_TRUE(full.IsInitialized());
    ASSERT_TRUE(listing.IsInitialized());

    std::vector<int64_t> read;
    // Next returns false both at the end of the list and on an error, so the error code is checked
    // as well. Record 50 is readable but lies behind 47 and is not reached.
    while (full.Next())
        read.push_back(full.GetCurrentMftRecordNumber());
    EXPECT_EQ(read, (std::vector<int64_t>{5, 30, 40})) << "35 answered by 30 and 45 damaged: passed over; 47 ends it";
    EXPECT_EQ(full.GetLastErrorCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));

    // The list alone reads no record: every entry, with what the enumeration says of it, across several answers.
    std::vector<std::pair<int64_t, std::u16string>> listed;
    while (listing.Next()) {
        ASSERT_EQ(listing.GetNumberOfHardlinks(), 1);
        const PMftItemData item = listing.GetItemEntry(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->MftRecordNumber(), listing.GetCurrentMftRecordNumber());
        EXPECT_EQ(item->ParentMftRecordNumber(), 5);
        // The stored record 5 has attributes 0x16, so 0x20 for the root as well shows that the
        // value came from the enumeration.
        EXPECT_EQ(item->MftHardlinkData.MftCommonHardlinkData.Attributes, 0x20u);
        listed.emplace_back(item->MftRecordNumber(), item->Name());
    }
    // The root keeps its listed name "." here, and 35, 45 and 47 are present because their records
    // are not requested.
    EXPECT_EQ(listed, (std::vector<std::pair<int64_t, std::u16string>>(records.Listed.begin(), records.Listed.end())));
    // Seven entries come as 5 and 30, 35 and 40, 45 and 47, and then 50 alone.
    EXPECT_EQ(listingRecords.EnumerationAnswers, 4) << "two entries an answer";
}

} // namespace
} // namespace zub
