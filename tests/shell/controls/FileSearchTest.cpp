#include "shell/controls/FileSearch.h"

#include "foundation/files/FileFixture.h"
#include "foundation/files/PathChecks.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellFixture.h"
#include "shell/controls/HostFind.h"
#include "shell/controls/SteppingClock.h"
#include "support/PauseBreaker.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <sstream>

namespace zub {

namespace {

using namespace std::chrono_literals;

/// The targets alive now, asked from the main thread and the worker: a call that reaches a freed one is counted,
/// never made.
class TLiveTargets {
public:
    void Add(const void* pTarget)
    {
        const std::lock_guard lock(fLock);
        fLive.insert(pTarget);
    }
    void Remove(const void* pTarget)
    {
        const std::lock_guard lock(fLock);
        fLive.erase(pTarget);
    }
    bool Contains(const void* pTarget)
    {
        const std::lock_guard lock(fLock);
        return fLive.contains(pTarget);
    }

private:
    std::mutex fLock;
    std::set<const void*> fLive;
};
TLiveTargets& LiveTargets()
{
    static TLiveTargets live;
    return live;
}
std::atomic<int> gCallsAfterFree = 0;
/// How long a report that the worker queues is held before it reaches the list, and whether one is held now: kept
/// apart from the list, which may be gone when the hold ends.
std::atomic<int> gReportHoldMs = 0;
std::atomic<bool> gHoldingReport = false;

/// A list that keeps what the search hands it, and checks that it is only ever called on the main thread, but for
/// the queueing of a report, which it may hold for a while.
class TRecordingTarget final : public IFileSearchTarget {
public:
    TRecordingTarget() { LiveTargets().Add(this); }
    ~TRecordingTarget() override { LiveTargets().Remove(this); }

    void BeginAdding() override
    {
        Check(), ++Updates;
        fUpdateStart = GetTickCount64();
    }
    void EndAdding() override
    {
        Check();
        LongestUpdate = std::max(LongestUpdate, GetTickCount64() - fUpdateStart);
    }
    bool ContainsPath(const std::wstring& pPath) override { return Check(), Paths.contains(pPath); }
    void AddPath(const std::wstring& pPath) override
    {
        Check();
        EXPECT_TRUE(Paths.insert(pPath).second) << ToUtf8(pPath);
        if (AddMs > 0)
            Sleep(static_cast<DWORD>(AddMs));
    }
    int RowCount() override { return Check(), static_cast<int>(Paths.size()) + ExtraRows; }
    void Resort() override { Check(), ++Sorts; }
    void SearchProgress(const std::wstring& pPath) override { Check(), Progress.push_back(pPath); }
    void QueueForTarget(std::function<void()> pWork) override
    {
        if (!TMainThread::IsCurrent()) {
            if (const int hold = gReportHoldMs; hold > 0) {
                gHoldingReport = true;
                Sleep(static_cast<DWORD>(hold));
                gHoldingReport = false;
            }
            // Only a search whose termination returned while this call ran finds the list freed here.
            if (!LiveTargets().Contains(this)) {
                ++gCallsAfterFree;
                return;
            }
        }
        fQueue.Queue([this, work = std::move(pWork)] {
            if (!LiveTargets().Contains(this))
                ++gCallsAfterFree;
            else
                work();
        });
    }

    std::set<std::wstring> Paths;
    int ExtraRows = 0;
    /// How long each row takes the list: a loaded machine's list view.
    int AddMs = 0;
    int Updates = 0;
    ULONGLONG LongestUpdate = 0;
    int Sorts = 0;
    std::vector<std::wstring> Progress;

private:
    void Check() const
    {
        EXPECT_TRUE(TMainThread::IsCurrent());
        EXPECT_TRUE(LiveTargets().Contains(this));
    }
    TQueueTarget fQueue;
    ULONGLONG fUpdateStart = 0;
};

/// A tree of a few thousand files: sizes, extensions and dates vary, dot names are hidden (as the host shows them),
/// and one hidden folder holds files of its own.
class FolderSearchTest : public testing::Test {
protected:
    static constexpr int cFolders = 30;
    static constexpr int cFilesPerFolder = 100;

    void SetUp() override
    {
        // Made from the host in one go: through the prefix a few thousand files take long.
        static const char* const cMaker = R"(
import os, sys
root = sys.argv[1]
extensions = ['.txt', '.log', '.doc', '.TXT', '']
old = 1590998400  # 2020-06-01 08:00 UTC
for folder in range(30):
    path = os.path.join(root, 'd%d' % (folder % 10))
    if folder >= 10:
        path = os.path.join(path, 's%d' % folder)
    os.makedirs(path, exist_ok=True)
    for file in range(100):
        number = folder * 100 + file
        name = ('.' if number % 97 == 0 else '') + 'file%d%s' % (number, extensions[number % 5])
        with open(os.path.join(path, name), 'wb') as out:
            out.write(b'x' * ((number * 37) % 2000))
        if number % 7 == 0:
            os.utime(os.path.join(path, name), (old, old))
os.makedirs(os.path.join(root, '.hidden', 'inner'))
with open(os.path.join(root, '.hidden', 'inner', 'secret.txt'), 'wb') as out:
    out.write(b'x' * 500)
)";
        Host({"/usr/bin/python3", "-c", cMaker, HostPath(fScratch.Path())});
        ASSERT_TRUE(PathExists(fScratch / L"d9\\s29\\file2999"));
    }

    /// Runs one search of the scratch folder to its end on a pool of its own.
    void Search(const TZubSearchOptions& pOptions, TRecordingTarget& pTarget, bool pOnlyNewFiles = false,
                const std::wstring& pFolder = {})
    {
        TWorkerThreadPool pool;
        auto search = std::make_shared<TZubFileSearch>(pOptions, pTarget, pFolder.empty() ? fScratch.Path() : pFolder,
                                                       pOnlyNewFiles);
        pool.AddWorkItem(search);
        ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }, 60s));
        PumpFor(50ms);
        EXPECT_TRUE(search->SearchComplete());
    }

    std::set<std::wstring> Find(const std::string& pConditions, bool pIncludeHidden) const
    {
        return FindBelow(fScratch.Path(), pConditions, pIncludeHidden);
    }

    TFileScratch fScratch;
};

} // namespace

TEST_F(FolderSearchTest, FindsWhatFindFinds)
{
    struct TCase {
        const char* name;
        std::function<void(TZubSearchOptions&)> set;
        std::string find;
        bool includeHidden;
    };
    const TCase cases[] = {
        {"everything", [](TZubSearchOptions&) {}, "-true", false},
        {"masks", [](TZubSearchOptions& o) { o.SetFilter(L"*.txt; *.log"); },
         "\\( -iname '*.txt' -o -iname '*.log' \\)", false},
        {"word", [](TZubSearchOptions& o) { o.SetFilter(L"file12"); }, "-iname '*file12*'", false},
        {"size",
         [](TZubSearchOptions& o) {
             o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
             o.SetMinFileSize(100);
             o.SetMaxFileSize(1500);
         },
         "-type f -size +99c -size -1501c", false},
        {"date",
         [](TZubSearchOptions& o) {
             o.SetFilesAndFolders(TFilesFolders::ffFilesOnly);
             o.SetLastWriteDateMax(44197); // 2021-01-01
         },
         "-type f ! -newermt 2021-01-01", false},
        {"hidden", [](TZubSearchOptions& o) { o.SetIncludeHidden(true); }, "-true", true},
        {"folders", [](TZubSearchOptions& o) { o.SetFilesAndFolders(TFilesFolders::ffFoldersOnly); }, "-type d", false},
    };
    for (const TCase& test : cases) {
        TZubSearchOptions options;
        test.set(options);
        TRecordingTarget target;
        Search(options, target);
        const std::set<std::wstring> expected = Find(test.find, test.includeHidden);
        EXPECT_GT(expected.size(), 10u) << test.name;
        EXPECT_EQ(target.Paths.size(), expected.size()) << test.name;
        EXPECT_TRUE(target.Paths == expected) << test.name;
        EXPECT_GE(target.Sorts, 1) << test.name;
    }
}

TEST_F(FolderSearchTest, KeepsTheMainThreadFreeAndHandsOverInBatches)
{
    // The main thread's own timer keeps firing while the walk goes on.
    static std::vector<ULONGLONG> ticks;
    ticks.clear();
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { ticks.push_back(GetTickCount64()); });
    const TSteppingClock clock;
    TRecordingTarget target;
    TZubSearchOptions options;
    Search(options, target);
    KillTimer(nullptr, timer);
    ASSERT_GT(ticks.size(), 2u);
    ULONGLONG longestGap = 0;
    for (size_t index = 1; index < ticks.size(); ++index)
        longestGap = std::max(longestGap, ticks[index] - ticks[index - 1]);
    EXPECT_LT(longestGap, 1000u);

    // About one tick of the stepping clock per entry: a few thousand entries give a handful of batches.
    const int entries = cFolders * cFilesPerFolder;
    EXPECT_LE(target.Updates, entries / 400 + 2);
    EXPECT_GE(target.Updates, 2);
    EXPECT_LE(target.Sorts, entries / 1000 + 2);
}

TEST_F(FolderSearchTest, ASlowListGetsItsRowsInSlicesWithTheMessagesBetween)
{
    // The walk finds the rows long before the list has taken the first of them: one hand-over of them all would hold
    // the main thread for the whole time.
    TRecordingTarget target;
    target.AddMs = 2;
    TZubSearchOptions options;
    options.SetFilter(L"*.log");
    Search(options, target);
    const std::set<std::wstring> expected = Find("-iname '*.log'", false);
    ASSERT_GT(expected.size(), 500u);
    EXPECT_TRUE(target.Paths == expected);
    EXPECT_GE(target.Updates, 3);
    EXPECT_LT(target.LongestUpdate, TZubFileSearch::cHandOverSlice * 3);
    EXPECT_GE(target.Sorts, 1);
    EXPECT_LT(target.Sorts, target.Updates) << "sorted when a hand-over is in, not after each slice";
}

TEST_F(FolderSearchTest, ReportsProgressAtMostEveryInterval)
{
    // Nothing matches, so nothing is handed over that could renew the interval.
    const TSteppingClock clock;
    TRecordingTarget target;
    TZubSearchOptions options;
    options.SetFilter(L"no-such-name");
    Search(options, target);
    EXPECT_TRUE(target.Paths.empty());
    EXPECT_EQ(target.Sorts, 0);
    const int entries = cFolders * cFilesPerFolder;
    EXPECT_LE(static_cast<int>(target.Progress.size()), entries / 400 + 2);
    EXPECT_GE(target.Progress.size(), 2u);
    for (const std::wstring& path : target.Progress)
        EXPECT_TRUE(path.starts_with(fScratch.Path())) << ToUtf8(path);
}

TEST_F(FolderSearchTest, LargeListsAreSortedOnlyAtTheEnd)
{
    const TSteppingClock clock;
    TRecordingTarget target;
    target.ExtraRows = TZubFileSearch::cMaxRowsToResort;
    Search(TZubSearchOptions(), target);
    EXPECT_EQ(target.Sorts, 1);
}

TEST_F(FolderSearchTest, OnlyNewFilesSkipsRowsTheListHas)
{
    TZubSearchOptions options;
    options.SetRecursiveSearch(false);
    options.SetFilter(L"file1*");
    TRecordingTarget target;
    const std::wstring folder = fScratch / L"d1";
    target.Paths.insert(folder + L"\\file100.txt");
    Search(options, target, true, folder);
    EXPECT_TRUE(target.Paths.contains(folder + L"\\file101.log"));
    EXPECT_FALSE(target.Paths.contains(folder + L"\\s11\\"));
    EXPECT_FALSE(target.Paths.contains(folder + L"\\s11\\file1100.txt"));
}

TEST_F(FolderSearchTest, FollowsLinksButNeverBackIntoTheWalk)
{
    MakeHostLink(fScratch.Path(), fScratch / L"d2\\up");
    MakeHostLink(fScratch / L"d3", fScratch / L"d2\\over");
    TRecordingTarget target;
    Search(TZubSearchOptions(), target);
    EXPECT_TRUE(target.Paths.contains(fScratch / L"d2\\up\\"));
    EXPECT_FALSE(target.Paths.contains(fScratch / L"d2\\up\\d1\\"));
    EXPECT_TRUE(target.Paths.contains(fScratch / L"d2\\over\\file300.txt"));
}

TEST_F(FolderSearchTest, StopsAtTerminationAndDropsWhatIsQueuedWithTheList)
{
    gCallsAfterFree = 0;
    // A report is due every few hundred entries, and each takes a while on its way to the list: the termination
    // comes during one.
    const TSteppingClock clock;
    auto target = std::make_unique<TRecordingTarget>();
    gReportHoldMs = 300;
    const TScopeGuard noHold([] { gReportHoldMs = 0; });
    TWorkerThreadPool pool;
    auto search = std::make_shared<TZubFileSearch>(TZubSearchOptions(), *target, fScratch.Path(), false);
    search->SetPause(true);
    pool.AddWorkItem(search);
    PumpFor(200ms);
    EXPECT_TRUE(target->Paths.empty());
    search->SetPause(false);
    ASSERT_TRUE(PumpUntil([&] { return !target->Paths.empty(); }, 30s));
    ASSERT_TRUE(PumpUntil([&] { return gHoldingReport.load(); }, 30s));

    pool.TerminateWorkItems();
    const size_t handedOver = target->Paths.size();
    target.reset();
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }, 10s));
    PumpFor(100ms);
    EXPECT_EQ(gCallsAfterFree, 0);
    EXPECT_LT(handedOver, static_cast<size_t>(cFolders * cFilesPerFolder));
}

TEST_F(FolderSearchTest, APauseHoldsOnlyTheWorkerWhileTheMainThreadGoesOn)
{
    // With the stepping clock a hand-over is due every few hundred entries. The pause comes while the main thread
    // does not pump, right after a call of the search has reached it: mostly a hand-over that waits for it.
    static int ticks = 0;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    const TSteppingClock clock;
    TRecordingTarget target;
    TWorkerThreadPool pool;
    auto search = std::make_shared<TZubFileSearch>(TZubSearchOptions(), target, fScratch.Path(), false);
    pool.AddWorkItem(search);
    for (int round = 1; round <= 4 && pool.WorkActive(); ++round) {
        WaitForSingleObject(TMainThread::WakeEvent(), 0);
        if (WaitForSingleObject(TMainThread::WakeEvent(), 10000) != WAIT_OBJECT_0)
            break;
        search->SetPause(true);
        const TPauseBreaker breaker([&search] { search->SetPause(false); }, 5000);
        const int before = ticks;
        PumpFor(300ms);
        // A main thread that waits on the paused search waits until the breaker ends the pause; one that goes on
        // dispatches its timer, if only a few times on a busy machine.
        EXPECT_FALSE(breaker.Fired()) << "round " << round << ": the main thread waited on the paused search";
        EXPECT_GE(ticks - before, 1) << "round " << round << ": the main thread dispatched nothing while paused";
        const size_t paused = target.Paths.size();
        PumpFor(150ms);
        EXPECT_EQ(target.Paths.size(), paused) << "round " << round << ": nothing is handed over while paused";
        search->SetPause(false);
    }
    ASSERT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }, 60s));
    PumpFor(50ms);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(search->SearchComplete());
    EXPECT_EQ(target.Paths, Find("-true", false)) << "the pauses lose nothing";
}

TEST(FolderSearchDesktopTest, WithoutFolderAndRecursionOnlyTheDesktopIsListed)
{
    const std::wstring desktop = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOP)->Path();
    ASSERT_FALSE(desktop.empty());
    const std::wstring name = L"search-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring path = TPath::IncludeTrailingPathDelimiter(desktop) + name;
    Touch(path);
    TZubSearchOptions options;
    options.SetRecursiveSearch(false);
    options.SetAutoWildcard(false);
    options.SetFilter(name);
    TRecordingTarget target;
    TWorkerThreadPool pool;
    pool.AddWorkItem(std::make_shared<TZubFileSearch>(options, target, std::wstring(), false));
    EXPECT_TRUE(PumpUntil([&] { return !pool.WorkActive(); }, 30s));
    DeleteFileW(path.c_str());
    EXPECT_EQ(target.Paths, std::set<std::wstring>{path});
}

} // namespace zub
