#include "ntfs/volume/ChangeJournal.h"

#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace zub {
namespace {

constexpr uint64_t cJournalId = 0x1D0000000000042;

/// A volume's journal as a script: the wire bytes of real records (their USN is their offset in the sample), the
/// answers the journal gives before it is ready, and reads that block until a record comes or they are cancelled.
struct TJournalScript {
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<uint8_t> Records;
    /// Offsets of the records that are "written" so far.
    std::vector<size_t> Offsets;
    size_t Written = 0;
    int64_t LowestValidUsn = 0;
    /// What the query answers: 0 for an active journal, 1179 for none, 1178 while one is deleted, 1 for a volume
    /// without journals.
    DWORD State = 0;
    DWORD CreateAnswer = 0;
    int DroppedReads = 0;
    int Creations = 0;
    int DeletionWaits = 0;
    int Reads = 0;

    int64_t NextUsn() const
    {
        return Written < Offsets.size() ? static_cast<int64_t>(Offsets[Written]) : static_cast<int64_t>(Records.size());
    }
    void Write(size_t pCount)
    {
        {
            std::lock_guard lock(Lock);
            Written = std::min(Offsets.size(), Written + pCount);
        }
        Changed.notify_all();
    }
};

class TScriptedJournalDevice : public IVolumeDevice {
public:
    explicit TScriptedJournalDevice(std::shared_ptr<TJournalScript> pScript) : fScript(std::move(pScript)) {}

    DWORD Read(uint64_t, std::span<uint8_t>) override { return ERROR_NOT_SUPPORTED; }
    std::unique_ptr<IPendingRead> BeginRead(uint64_t, std::span<uint8_t>) override
    {
        throw EOSError(ERROR_NOT_SUPPORTED);
    }
    DWORD ControlMftFile(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD&) override
    {
        return ERROR_NOT_SUPPORTED;
    }
    void CancelControl() override
    {
        {
            std::lock_guard lock(fScript->Lock);
            fCancelled = true;
        }
        fScript->Changed.notify_all();
    }

    DWORD Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned) override
    {
        std::unique_lock lock(fScript->Lock);
        pReturned = 0;
        if (fCancelled)
            return ERROR_OPERATION_ABORTED;
        switch (pCode) {
        case fsctl::cQueryUsnJournal: {
            if (fScript->State != 0)
                return fScript->State;
            TUsnJournalData data{cJournalId,
                                 0,
                                 fScript->NextUsn(),
                                 fScript->LowestValidUsn,
                                 0x7FFFFFFFFFFF0000,
                                 uint64_t{32} * 1024 * 1024,
                                 uint64_t{8} * 1024 * 1024};
            data.Encode(pOutput);
            pReturned = TUsnJournalData::cSize;
            return 0;
        }
        case fsctl::cCreateUsnJournal:
            if (fScript->State == ERROR_INVALID_FUNCTION)
                return ERROR_INVALID_FUNCTION;
            ++fScript->Creations;
            if (fScript->CreateAnswer == 0 && fScript->State == TChangeJournal::cErrorJournalNotActive)
                fScript->State = 0;
            return fScript->CreateAnswer;
        case fsctl::cDeleteUsnJournal:
            ++fScript->DeletionWaits;
            // The deletion ends: the volume has no journal now.
            if (fScript->State == TChangeJournal::cErrorJournalDeleteInProgress)
                fScript->State = TChangeJournal::cErrorJournalNotActive;
            return 0;
        case fsctl::cReadUsnJournal:
            return ReadJournal(lock, pInput, pOutput, pReturned);
        default:
            return ERROR_INVALID_FUNCTION;
        }
    }

private:
    DWORD ReadJournal(std::unique_lock<std::mutex>& pLock, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                      DWORD& pReturned)
    {
        const auto request = TReadUsnJournalData::Decode(TByteView(pInput));
        if (!request || request->UsnJournalID != cJournalId)
            return ERROR_INVALID_PARAMETER;
        ++fScript->Reads;
        if (request->StartUsn < fScript->LowestValidUsn) {
            ++fScript->DroppedReads;
            return 1181;
        }
        auto first = [&] {
            return std::lower_bound(fScript->Offsets.begin(), fScript->Offsets.begin() + fScript->Written,
                                    static_cast<size_t>(request->StartUsn));
        };
        // A read that waits for bytes blocks until a record is written or the read is cancelled.
        if (request->BytesToWaitFor > 0)
            fScript->Changed.wait(pLock,
                                  [&] { return fCancelled || first() != fScript->Offsets.begin() + fScript->Written; });
        if (fCancelled)
            return ERROR_OPERATION_ABORTED;
        size_t used = 8;
        auto at = first();
        for (; at != fScript->Offsets.begin() + fScript->Written; ++at) {
            const size_t length = TByteView(fScript->Records).U32(*at);
            if (used + length > pOutput.size())
                break;
            std::memcpy(pOutput.data() + used, fScript->Records.data() + *at, length);
            used += length;
        }
        const int64_t next =
            at == fScript->Offsets.begin() + fScript->Written ? fScript->NextUsn() : static_cast<int64_t>(*at);
        PutLittleEndian(pOutput, 0, next);
        pReturned = static_cast<DWORD>(used);
        return 0;
    }

    std::shared_ptr<TJournalScript> fScript;
    bool fCancelled = false;
};

class JournalTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream in(std::filesystem::path(test::SamplesFolder() + L"\\journal\\records-v2.bin"), std::ios::binary);
        fScript->Records.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (fScript->Records.empty())
            GTEST_SKIP() << "the sample journal is not here";
        for (size_t at = 0; at + 60 <= fScript->Records.size();) {
            // Records never cross a 4 KiB page of the journal; the rest of a page is zeros.
            const uint32_t length = TByteView(fScript->Records).U32(at);
            if (length < 60) {
                at = (at / 4096 + 1) * 4096;
                continue;
            }
            fScript->Offsets.push_back(at);
            at += length;
        }
        fScript->Written = fScript->Offsets.size();
        SetVolumeDeviceOpener(
            [script = fScript](std::wstring_view) { return std::make_unique<TScriptedJournalDevice>(script); });
    }
    void TearDown() override { SetVolumeDeviceOpener(nullptr); }

    std::shared_ptr<TJournalScript> fScript = std::make_shared<TJournalScript>();
};

TEST_F(JournalTest, ReadsEveryRecordAcrossManyBuffers)
{
    TChangeJournal journal(L"C:\\", true);
    ASSERT_TRUE(journal.Opened());
    journal.MoveFirst();
    std::vector<TUsnRecord> records;
    try {
        for (;;)
            records.push_back(journal.MoveNext());
    } catch (const EChangeJournalException& error) {
        EXPECT_NE(error.Message().find(L"No more records"), std::wstring::npos);
    }
    ASSERT_EQ(records.size(), fScript->Offsets.size());
    EXPECT_EQ(records.size(), 188u);
    EXPECT_GT(fScript->Reads, 10) << "the 1000-byte buffer holds a few records a read";
    EXPECT_EQ(records[0].FileName, u"SPP");
    EXPECT_NE(TChangeJournal::GetTimeStampAsString(records[0]).find(L"2020"), std::wstring::npos);
    EXPECT_EQ(TUsnRecord::ReasonToString(0x80000100, u", "), u"FILE_CREATE, CLOSE");
}

TEST_F(JournalTest, OpeningCreatesAMissingJournalAndWaitsOutADeletion)
{
    fScript->State = TChangeJournal::cErrorJournalNotActive;
    TChangeJournal created(L"C:\\", true);
    EXPECT_TRUE(created.Opened());
    EXPECT_EQ(fScript->Creations, 1);

    fScript->State = TChangeJournal::cErrorJournalDeleteInProgress;
    TChangeJournal waited(L"C:\\", true);
    EXPECT_TRUE(waited.Opened());
    EXPECT_EQ(fScript->DeletionWaits, 1);
    EXPECT_EQ(fScript->Creations, 2) << "after the deletion a new journal is made";

    // A creation that fails for another reason raises at once instead of trying for ever.
    fScript->State = TChangeJournal::cErrorJournalNotActive;
    fScript->CreateAnswer = ERROR_ACCESS_DENIED;
    EXPECT_THROW(TChangeJournal(L"C:\\", true), EChangeJournalException);
    EXPECT_EQ(fScript->Creations, 3);

    // A volume that knows no journal control codes is no journal drive.
    fScript->State = ERROR_INVALID_FUNCTION;
    TChangeJournal fat(L"C:\\", false);
    EXPECT_THROW(fat.SetOpened(true), EChangeJournalException);
}

TEST_F(JournalTest, ARecordWhoseLengthsLeaveTheAnswerIsAReadError)
{
    // The third record's name claims more bytes than the record holds.
    PutLittleEndian(std::span(fScript->Records), fScript->Offsets[2] + 56, uint16_t{0x4000});
    TChangeJournal journal(L"C:\\", true);
    journal.MoveFirst();
    journal.MoveNext();
    journal.MoveNext();
    EXPECT_THROW(journal.MoveNext(), EChangeJournalReadException);
}

TEST_F(JournalTest, PropertiesKeepTheirRulesWhileOpened)
{
    TChangeJournal journal(L"C:\\", true);
    EXPECT_THROW(journal.SetFilter(0x100), EChangeJournalException);
    EXPECT_EQ(journal.MaxSize(), 32 * 1024 * 1024);
    journal.SetMaxSize(1024);
    EXPECT_EQ(journal.MaxSize(), 32 * 1024 * 1024) << "the journal only grows";
    EXPECT_EQ(fScript->Creations, 0);
}

/// Collects what the listener delivers, on its thread.
struct TDelivered {
    std::mutex Lock;
    std::condition_variable Arrived;
    std::vector<TUsnRecord> Records;

    bool WaitFor(size_t pCount)
    {
        std::unique_lock lock(Lock);
        return Arrived.wait_for(lock, std::chrono::seconds(10), [&] { return Records.size() >= pCount; });
    }
};

TEST_F(JournalTest, TheListenerDeliversNewRecordsRecoversAndClosesPromptlyWhileBlocked)
{
    fScript->Written = 100;
    TDelivered delivered;
    auto journal = std::make_unique<TChangeJournal>(L"C:\\", true);
    // Only records written after the listener started are new.
    journal->SetOnNewRecordEvent([&](const TChangeJournalInfo& pInfo) {
        std::lock_guard lock(delivered.Lock);
        delivered.Records.push_back(pInfo.USNRecord);
        delivered.Arrived.notify_all();
    });
    fScript->Write(30);
    ASSERT_TRUE(delivered.WaitFor(30));
    EXPECT_EQ(delivered.Records.front().Usn, static_cast<int64_t>(fScript->Offsets[100]));

    // Records that the journal dropped meanwhile: the listener goes on from the journal's next USN.
    {
        std::lock_guard lock(fScript->Lock);
        fScript->LowestValidUsn = static_cast<int64_t>(fScript->Offsets[120]);
    }
    journal->SetEventStartUSN(static_cast<int64_t>(fScript->Offsets[1]));
    for (int wait = 0; wait < 100 &&
                       [&] {
                           std::lock_guard lock(fScript->Lock);
                           return fScript->DroppedReads == 0;
                       }();
         ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The listener rests briefly after a failed read, then asks for the journal's next USN.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fScript->Write(10);
    ASSERT_TRUE(delivered.WaitFor(40));
    EXPECT_EQ(delivered.Records.back().Usn, static_cast<int64_t>(fScript->Offsets[139]));

    // Closing while the listener blocks in a read cancels the read and joins the thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    journal.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace zub
