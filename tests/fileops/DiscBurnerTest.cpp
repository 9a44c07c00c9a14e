/*
 * Drives TZubDiscBurner against a scripted disc service, so media checks, scans, image building,
 * writes and cancelling run without a drive. The fixture's fState plays the recorder and keeps
 * what was written, fLog takes the burner's events from the main thread and the worker, and
 * fPromptAnswer stands in for the user at the insert-disc prompt. A burning test typically scripts
 * fState, makes a burner, runs it through BurnAll and then reads the log and the discs. The form
 * test at the end shows the real insert-disc form and closes it from a timer.
 */
#include "FileOpsFixture.h"

#include "fileops/BurnerImageItems.h"
#include "fileops/InsertDiscPrompt.h"
#include "fileops/ZubDiscBurner.h"
#include "platform/runtime/MainThread.h"
#include "support/DialogTimer.h"
#include "support/FakeDiscService.h"
#include "support/PumpUntil.h"
#include "ui/InsertDiscForm.h"

#include <dbt.h>

#include <atomic>

namespace zub {

using enum TDiscBurnerState;
using enum TBurnDiscStatus;

namespace {

/// What the burner's events told, in order, with the thread each came on.
struct TEventLog {
    // Guards the three lists below, because the worker appends while the main thread reads.
    std::mutex Lock;
    std::vector<std::wstring> Names;
    std::vector<std::pair<std::wstring, int32_t>> Items;
    std::vector<std::pair<std::wstring, int32_t>> Errors;

    void Add(const std::wstring& pName)
    {
        std::lock_guard lock(Lock);
        // The thread is part of the recorded name, so one comparison of strings checks both the
        // order of the events and where each was raised.
        Names.push_back(pName + (TMainThread::IsCurrent() ? L"@main" : L"@worker"));
    }
    // Returns a copy, so the caller can search it without the lock while the worker goes on
    // adding.
    std::vector<std::wstring> Snapshot()
    {
        std::lock_guard lock(Lock);
        return Names;
    }
};

class TDiscBurnerTest : public ::testing::Test {
protected:
    // The handlers capture the fixture, so a burner must not outlive it; the tests keep theirs in
    // locals. Burners of the same test share one fState and one fLog, and what an earlier one left
    // there is still present for the next.
    std::unique_ptr<TZubDiscBurner> MakeBurner(bool pSilent = true)
    {
        auto burner = std::make_unique<TZubDiscBurner>(pSilent, TFakeDiscService::Factory(fState),
                                                       [this](const TInsertDiscRequest& pRequest) {
                                                           fPrompts.push_back(pRequest);
                                                           // fPromptAnswer is looked up at each prompt, so a
                                                           // test may replace it after the burner was made.
                                                           return fPromptAnswer(pRequest);
                                                       });
        TZubDiscBurner& b = *burner;
        b.SetOnJobStarted([this] { fLog.Add(L"JobStarted"); });
        b.SetOnImageFileStarted([this] { fLog.Add(L"ImageFileStarted"); });
        b.SetOnBurningStarted([this] { fLog.Add(L"BurningStarted"); });
        b.SetOnJobSucceeded([this] { fLog.Add(L"JobSucceeded"); });
        b.SetOnDiscSucceeded([this] { fLog.Add(L"DiscSucceeded"); });
        b.SetOnCancel([this] { fLog.Add(L"Cancel"); });
        b.SetOnBeforeTerminate([this] { fLog.Add(L"BeforeTerminate"); });
        b.SetOnAfterTerminate([this] { fLog.Add(L"AfterTerminate"); });
        b.SetOnBurningItem([this](const std::wstring& pPath, int32_t pCode) {
            // Add takes fLog.Lock itself and has to return before the lock below is taken:
            // std::mutex is not recursive, and locking it twice on one thread is undefined
            // behaviour.
            fLog.Add(L"Item");
            std::lock_guard lock(fLog.Lock);
            fLog.Items.emplace_back(pPath, pCode);
        });
        b.SetOnError([this](const std::wstring& pMessage, int32_t pCode) {
            fLog.Add(L"Error");
            std::lock_guard lock(fLog.Lock);
            fLog.Errors.emplace_back(pMessage, pCode);
        });
        return burner;
    }
    /// Queues the paths, burns, and waits until the job has ended.
    void BurnAll(TZubDiscBurner& pBurner, const std::vector<std::wstring>& pPaths)
    {
        pBurner.AddPaths(pPaths);
        pBurner.Burn();
        // Events marked @main are raised while this thread waits here, so it has to pump and not
        // just block. AfterTerminate is the last event of a job, which makes it the sign that the
        // results can be read. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(PumpUntil([this] {
            const auto names = fLog.Snapshot();
            return std::ranges::find(names, L"AfterTerminate@worker") != names.end();
        }));
    }
    // An index past the last disc gives an empty map, so a disc that was not written shows up as a
    // failed expectation and not as an access out of range.
    std::map<std::wstring, uint64_t> Disc(size_t pIndex)
    {
        std::lock_guard lock(fState.Lock);
        return pIndex < fState.Discs.size() ? fState.Discs[pIndex] : std::map<std::wstring, uint64_t>();
    }
    static std::wstring Key(const std::wstring& pPath) { return fake_disc::TImageTree::Key(pPath); }

    TFakeDiscState fState;
    TEventLog fLog;
    std::vector<TInsertDiscRequest> fPrompts;
    // Refuses by default: a test that does not expect the prompt is cancelled by it and does not
    // loop.
    std::function<bool(const TInsertDiscRequest&)> fPromptAnswer = [](const TInsertDiscRequest&) { return false; };
    TScriptedDialogs fDialogs;
};

} // namespace

TEST_F(TDiscBurnerTest, TheMediumIsJudgedByTypeAndState)
{
    // The first two rows differ only in the media type, which shows that status 2 on a blank disc
    // is not enough by itself. The other rows keep type 2 and vary the status, and the last one
    // also clears the blank flags.
    const struct {
        int32_t type, status;
        bool blank;
        TBurnDiscStatus result;
        const wchar_t* info;
    } cases[] = {
        {17, 2, true, bdDiscNotWritable, L"No media inserted or media not supported."}, // BD-ROM
        {1, 2, true, bdDiscReady, L"The media is ready"},                               // CD-ROM
        {2, 0x400 | 0x800, true, bdDiscNotWritable, L"The media is damaged."},
        {2, 0x2000, true, bdDiscNotWritable, L"The media is write-protected."},
        {2, 0, true, bdDiscNotWritable, L"No media inserted or media not supported."},
        {2, 4, false, bdDiscNotBlank, L"The media is not empty."},
    };
    for (const auto& [type, status, blank, result, info] : cases) {
        fState.Recorders[0].MediaType = type;
        fState.Recorders[0].Status = status;
        fState.Recorders[0].PhysicallyBlank = fState.Recorders[0].HeuristicallyBlank = blank;
        auto burner = MakeBurner();
        EXPECT_EQ(burner->WritableDiscReady(), result) << type << " " << status;
        EXPECT_EQ(burner->AdvancedDiscInfo(), info) << type << " " << status;
    }
    EXPECT_EQ(TZubDiscBurner::BurnProgressStatusToString(TBurnProgressStatus::bpsError), L"bpsError");
}

TEST_F(TDiscBurnerTest, ScanningMeasuresTheDiscAndEstimatesTheDiscsNeeded)
{
    // The two blank flags disagree here on purpose of the scan: the disc still has a name and a
    // used part to measure.
    fState.Recorders[0].HeuristicallyBlank = false;
    fState.Recorders[0].PhysicallyBlank = true;
    // The size is the used part plus the free part: 100 + 900 blocks of 2048 bytes are 2,048,000
    // bytes, of which 1,843,200 are free.
    fState.SessionStartBlock = 100;
    fState.FreeBlocks = 900;
    auto burner = MakeBurner();
    burner->ScanDisc();
    EXPECT_EQ(burner->DiscSize(), int64_t{1000} * 2048);
    EXPECT_EQ(burner->FreeSpace(), int64_t{900} * 2048);
    EXPECT_EQ(burner->DiscName(), L"Old disc");
    const struct {
        int64_t required;
        int estimate;
    } estimates[] = {{0, -1}, {burner->DiscSize() + 1, 2}, {2 * burner->DiscSize(), 3}};
    // With nothing required there is no estimate, told as -1. One byte more than a disc needs two,
    // and exactly two discs' worth already counts as three, so an exact multiple is not rounded
    // down.
    for (const auto& [required, estimate] : estimates) {
        burner->SetRequiredSpace(required);
        EXPECT_EQ(burner->EstimatedDiscCount(), estimate) << required;
    }
}

TEST_F(TDiscBurnerTest, WithoutRecorderNothingIsBurnt)
{
    fState.Recorders.clear();
    auto silent = MakeBurner(true);
    EXPECT_THROW(silent->ScanDisc(), EZubDiscBurnerIMAPIException);
    // ScanDisc throws without a recorder, but Burn turns the same condition into a Cancel event.
    // BurnAll would be wrong here, as it waits for an AfterTerminate that is not among the
    // expected events.
    silent->Burn();
    EXPECT_EQ(fLog.Snapshot(), std::vector<std::wstring>{L"Cancel@main"});
    EXPECT_TRUE(fDialogs.Asked.empty()) << "silent";
    // The second burner writes to the same log, which is why the silent one's events were compared
    // before it runs.
    auto loud = MakeBurner(false);
    loud->Burn();
    ASSERT_EQ(fDialogs.Asked.size(), 1u);
    EXPECT_NE(fDialogs.Asked[0].find(L"No burner device found"), std::wstring::npos);
}

TEST_F(TDiscBurnerTest, AJobRunsItsEventsInOrderOnTheirThreads)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "a");
    WriteBytes(scratch / L"Folder\\b.txt", "bb");
    std::vector<uint32_t> progress;
    auto burner = MakeBurner();
    // Both hooks append without a lock and refer to locals of this test, so progress is read only
    // after BurnAll has seen the job end.
    fState.AfterImageUpdate = [&] { progress.push_back(burner->Progress()); };
    fState.AfterWriteUpdate = [&](int) { progress.push_back(burner->Progress()); };
    burner->SetRootPath(L"X:\\Backup");
    burner->SetDiscName(L"Holiday");
    // Level -1 keeps just the last name of each queued path, so the files land directly below the
    // root path, whose drive letter does not appear on the disc.
    burner->SetPreserveDirectoryLevel(-1);
    EXPECT_EQ(burner->Progress(), 0u);
    BurnAll(*burner, {scratch / L"a.txt", scratch / L"Folder"});

    // There is one Item per queued path: the file gives the first, the folder the second.
    EXPECT_EQ(fLog.Snapshot(), (std::vector<std::wstring>{L"JobStarted@main", L"ImageFileStarted@main", L"Item@worker",
                                                          L"Item@worker", L"BurningStarted@main", L"JobSucceeded@main",
                                                          L"BeforeTerminate@worker", L"AfterTerminate@worker"}));
    EXPECT_TRUE(burner->BurningDone());
    EXPECT_FALSE(burner->Busy());
    EXPECT_EQ(burner->DiscsBurned(), 1u);
    ASSERT_EQ(fState.WriteThreads.size(), 1u);
    // The write has to run off the main thread, or the user interface would stand still for its
    // whole length.
    EXPECT_NE(fState.WriteThreads[0], TMainThread::Id());
    EXPECT_EQ(fState.VolumeNames, std::vector<std::wstring>{L"Holiday"});
    EXPECT_EQ(fState.FileSystems, 4);
    const auto disc = Disc(0);
    EXPECT_EQ(disc.at(Key(L"\\Backup\\a.txt")), 1u);
    EXPECT_EQ(disc.at(Key(L"\\Backup\\Folder\\b.txt")), 2u);
    // Two files of the image give 15 and 30 per cent; the write goes on from 30 to 100.
    EXPECT_EQ(progress, (std::vector<uint32_t>{15, 30, 30, 48, 65, 82, 100, 100}));
    // Placeholder
    EXPECT_EQ(burner->StatusMessage(), L"Burning completed");
}

TEST_F(TDiscBurnerTest, TheLevelLaysOutTheSourcePathsOnTheDisc)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"A\\B\\C\\file.txt";
    WriteBytes(file, "abc");
    // The scratch folder's place differs between machines, so two of the expected paths are
    // computed by helpers. The literal checks below pin what GetRelativePath itself returns.
    const struct {
        int level;
        std::wstring onDisc;
    } cases[] = {
        {-1, L"\\file.txt"},
        {0, L"\\" + TPath::RemoveDriveIndicatorChar(file)},
        {2, L"\\" + TMediaItem::GetRelativePath(file, 2)},
    };
    // Level 2 drops the root and the first two folders of the source.
    EXPECT_EQ(TMediaItem::GetRelativePath(L"C:\\A\\B\\C\\file.txt", 2), L"C\\file.txt");
    // Level 0 keeps the whole path and turns the drive into a folder: C:\A becomes C\A.
    EXPECT_EQ(TMediaItem::GetRelativePath(L"C:\\A\\B\\C\\file.txt", 0), L"C\\A\\B\\C\\file.txt");
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto burner = MakeBurner();
        burner->SetPreserveDirectoryLevel(cases[i].level);
        BurnAll(*burner, {file});
        // The old AfterTerminate has to go, or the next BurnAll would find it at once and return
        // before its own job has ended.
        fLog.Names.clear();
        // Each pass burns one disc into the shared fState, so case i is found at disc i.
        EXPECT_TRUE(Disc(i).contains(Key(cases[i].onDisc))) << cases[i].level;
    }
}

TEST_F(TDiscBurnerTest, BadItemsAreReportedAndTheRestIsWritten)
{
    TFileScratch scratch;
    // At level -1 both files go to the root of the disc, where their names differ only in case and
    // therefore clash.
    WriteBytes(scratch / L"one\\Same.txt", "1");
    WriteBytes(scratch / L"two\\same.TXT", "2");
    WriteBytes(scratch / L"locked.txt", "locked");
    WriteBytes(scratch / L"last.txt", "3");
    // Another handle holds the file and shares nothing: it is there but cannot be read.
    const TFileHandle holder(
        CreateFileW((scratch / L"locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Without the open handle locked.txt would be readable and its case would test nothing.
    ASSERT_TRUE(holder);
    auto burner = MakeBurner();
    burner->SetPreserveDirectoryLevel(-1);
    BurnAll(*burner, {scratch / L"one\\Same.txt", scratch / L"two\\same.TXT", scratch / L"locked.txt",
                      scratch / L"missing.txt", scratch / L"last.txt"});
    // The first of the two clashing files wins and the second gets 183. The locked and the missing
    // file keep different codes, 5 and 2, and none of these failures stops the paths after it.
    EXPECT_EQ(fLog.Items, (std::vector<std::pair<std::wstring, int32_t>>{{scratch / L"one\\Same.txt", 0},
                                                                         {scratch / L"two\\same.TXT", 183},
                                                                         {scratch / L"locked.txt", 5},
                                                                         {scratch / L"missing.txt", 2},
                                                                         {scratch / L"last.txt", 0}}));
    const auto disc = Disc(0);
    // Five paths were queued and three failed, which leaves one\Same.txt and last.txt.
    EXPECT_EQ(disc.size(), 2u);
    EXPECT_TRUE(disc.contains(Key(L"\\last.txt")));
}

TEST_F(TDiscBurnerTest, AFolderTooLargeWaitsAndTheDiscTakesWhatFits)
{
    TFileScratch scratch;
    // The file takes 40 blocks, twice the 20 that are free below, while each small file fits
    // easily.
    WriteBytes(scratch / L"big\\data.bin", std::string(size_t{40} * 2048, 'x'));
    WriteBytes(scratch / L"small1\\a.txt", "a");
    WriteBytes(scratch / L"small2\\b.txt", "b");
    fState.FreeBlocks = 20;
    auto burner = MakeBurner();
    burner->SetPreserveDirectoryLevel(-1);
    BurnAll(*burner, {scratch / L"big", scratch / L"small1", scratch / L"small2"});
    // The code has its top bit set, so it is negative as the int32_t that the item event carries.
    constexpr int32_t cLimit = static_cast<int32_t>(0xC0AAB120);
    // The big folder comes up twice: it is passed over so that the small ones can use the disc,
    // then tried again once that disc is done. The free space is still 20 blocks, so the second
    // try fails as well.
    EXPECT_EQ(fLog.Items, (std::vector<std::pair<std::wstring, int32_t>>{{scratch / L"big", cLimit},
                                                                         {scratch / L"small1", 0},
                                                                         {scratch / L"small2", 0},
                                                                         {scratch / L"big", cLimit}}));
    const auto names = fLog.Snapshot();
    EXPECT_NE(std::ranges::find(names, L"DiscSucceeded@main"), names.end()) << "a path is left";
    EXPECT_EQ(std::ranges::find(names, L"JobSucceeded@main"), names.end());
    EXPECT_TRUE(Disc(0).contains(Key(L"\\small2\\b.txt")));
    EXPECT_FALSE(burner->Busy()) << "the job has ended";

    // Nothing fits at all: the job ends with the message and no disc.
    fLog.Names.clear();
    fLog.Items.clear();
    auto loud = MakeBurner(false);
    loud->SetPreserveDirectoryLevel(-1);
    BurnAll(*loud, {scratch / L"big"});
    // The one disc is that of the first job; this job has added none.
    EXPECT_EQ(fState.Discs.size(), 1u);
    // BurningDone tells that the job is over, not that a disc was written.
    EXPECT_TRUE(loud->BurningDone());
    ASSERT_FALSE(fDialogs.Asked.empty());
    EXPECT_NE(fDialogs.Asked.back().find(L"Burning of disc aborted."), std::wstring::npos);
}

TEST_F(TDiscBurnerTest, CancellingAWriteAsksTheServiceOnce)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "a");
    auto burner = MakeBurner();
    // The hook runs during the write, so Cancel arrives while the service is busy and has to be
    // passed on to it.
    fState.AfterWriteUpdate = [&](int pStep) {
        if (pStep == 1)
            burner->Cancel();
    };
    // A cancelled job also ends with AfterTerminate, so the usual wait works here too.
    BurnAll(*burner, {scratch / L"a.txt"});
    EXPECT_EQ(fState.CancelWrites, 1);
    EXPECT_TRUE(fState.Discs.empty());
    const auto names = fLog.Snapshot();
    EXPECT_EQ(std::ranges::find(names, L"JobSucceeded@main"), names.end());
    EXPECT_FALSE(burner->Busy());
}

TEST_F(TDiscBurnerTest, TheInsertDiscPromptIsAskedUntilAReadyDiscOrCancel)
{
    fState.Recorders[0].Status = 0x2000;
    int asked = 0;
    fPromptAnswer = [&](const TInsertDiscRequest&) {
        // The user inserts a blank disc after the second prompt.
        if (++asked == 2)
            fState.Recorders[0].Status = 2;
        return true;
    };
    // This burner is silent and still asks: the silent flag holds back message dialogs, not the
    // request for a disc.
    auto burner = MakeBurner();
    burner->ScanDisc();
    // A true answer means look again, not that the disc is good: after the first one the medium is
    // still write-protected, so a second prompt follows, and only then is the disc ready.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(burner->Canceled());
    EXPECT_EQ(fPrompts[0].AdvancedDiscInfo, L"The media is write-protected.");
    EXPECT_EQ(
        InsertDiscLines({.DiscsBurned = 1, .EstimatedDiscCount = 3, .AdvancedDiscInfo = L"Info"}),
        (std::vector<std::wstring>{L"1 disc(s) finished of 3 estimated disc(s).", L"Info",
                                   L"Please insert a writeable disc to continue or press \"Cancel\" to abort..."}));

    // The earlier answer left the status at 2, with which there would be no prompt to refuse.
    fState.Recorders[0].Status = 0x2000;
    fPromptAnswer = [](const TInsertDiscRequest&) { return false; };
    auto cancelled = MakeBurner();
    cancelled->ScanDisc();
    EXPECT_TRUE(cancelled->Canceled());
}

TEST(InsertDiscFormTest, ADeviceArrivalClosesTheFormAndCancelCancels)
{
    // Placeholder
    TInsertDiscForm form({L"The media is not writable", L"Please insert a writeable disc"});
    // The system sends the arrival: a device-change message of that kind cannot be posted.
    test::TDialogTimer arrival([](HWND pForm) { SendMessageW(pForm, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0); },
                               L"TZubForm");
    EXPECT_EQ(form.ShowModal(), mrOk);

    TInsertDiscForm again({L"Please insert a writeable disc"});
    test::TDialogTimer cancel(
        [](HWND pForm) {
            // Takes the form's first child button, so the test relies on that one being Cancel.
            const HWND button = FindWindowExW(pForm, nullptr, L"Button", nullptr);
            SendMessageW(button, BM_CLICK, 0, 0);
        },
        L"TZubForm");
    EXPECT_EQ(again.ShowModal(), mrCancel);
}

} // namespace zub
