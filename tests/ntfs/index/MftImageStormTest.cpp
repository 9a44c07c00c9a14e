// A seeded storm of real changes on a mounted test drive: afterwards the image that followed it equals a fresh fill,
// also when its events are replayed late, in Windows' form of a move, or after changes were lost; and so does an
// image that followed the storm's own log as Windows reports it, with only the folders of missed changes read again.
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/volume/VolumeDevice.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "support/MftImageFixture.h"
#include "support/PumpUntil.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

namespace zub {
namespace {

using namespace test;
using enum TDirectoryChangeAction;

/// Creations, renames, moves, links, replacements and removals of files and folders below one folder, drawn from
/// a seed. Only what succeeded is remembered, and logged as the changes that Windows reports for it: a move between
/// folders as the removal, then the creation; a replaced file as its removal first.
class TStorm {
public:
    /// pFolderRenames: folders are renamed and moved too.
    TStorm(std::wstring pBase, unsigned pSeed, bool pFolderRenames)
        : fBase(std::move(pBase)), fRandom(pSeed), fFolderRenames(pFolderRenames)
    {
    }

    void Run(int pOperations, const std::function<void(int, const TStorm&)>& pEach = {})
    {
        for (int index = 0; index < pOperations; ++index) {
            Step();
            if (pEach)
                pEach(index, *this);
        }
    }
    int Succeeded() const noexcept { return fSucceeded; }
    /// The changes of the operations run so far; read it on the storm's thread, or after the storm.
    const std::vector<TFileChangeMonitorData>& Log() const noexcept { return fLog; }

private:
    size_t Pick(size_t pCount) { return std::uniform_int_distribution<size_t>(0, pCount - 1)(fRandom); }
    std::wstring AnyFolder() { return fFolders.empty() || Pick(4) == 0 ? fBase : fFolders[Pick(fFolders.size())]; }
    std::wstring NewName(const wchar_t* pPrefix) { return pPrefix + std::to_wstring(++fCounter); }
    static std::wstring Name(const std::wstring& pPath) { return LastPathComponent(pPath); }
    void Reroot(const std::wstring& pFrom, const std::wstring& pTo)
    {
        for (auto* list : {&fFiles, &fFolders})
            for (auto& path : *list)
                if (path == pFrom || path.starts_with(pFrom + L"\\"))
                    path = pTo + path.substr(pFrom.size());
    }
    bool Empty(const std::wstring& pFolder) const
    {
        for (const auto* list : {&fFiles, &fFolders})
            for (const auto& path : *list)
                if (path.starts_with(pFolder + L"\\"))
                    return false;
        return true;
    }

    void Logged(TDirectoryChangeAction pEvent, const std::wstring& pPath, const std::wstring& pOldPath = {})
    {
        fLog.push_back({pPath, pOldPath, pEvent, nullptr});
    }
    /// pFrom became pTo, a file or a folder.
    void LoggedMove(const std::wstring& pFrom, const std::wstring& pTo, bool pFolder)
    {
        if (FolderPart(pFrom) == FolderPart(pTo))
            Logged(pFolder ? dcFolderRename : dcFileRename, pTo, pFrom);
        else {
            Logged(dcDelete, pFrom);
            Logged(pFolder ? dcFolderCreate : dcFileCreate, pTo);
        }
    }

    void Step()
    {
        const int kind = static_cast<int>(Pick(100));
        bool done = false;
        if (kind < 28 || fFiles.size() < 5) {
            const std::wstring path = AnyFolder() + L"\\" + NewName(L"f") + L".txt";
            const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if ((done = file != INVALID_HANDLE_VALUE)) {
                DWORD written = 0;
                WriteFile(file, "storm", 5, &written, nullptr);
                CloseHandle(file);
                fFiles.push_back(path);
                Logged(dcFileCreate, path);
            }
        } else if (kind < 36) {
            const std::wstring path = AnyFolder() + L"\\" + NewName(L"d");
            if ((done = CreateDirectoryW(path.c_str(), nullptr))) {
                fFolders.push_back(path);
                Logged(dcFolderCreate, path);
            }
        } else if (kind < 48) {
            std::wstring& file = fFiles[Pick(fFiles.size())];
            const std::wstring target = FolderPart(file) + NewName(L"r") + L".txt";
            if ((done = MoveFileW(file.c_str(), target.c_str()))) {
                LoggedMove(file, target, false);
                file = target;
            }
        } else if (kind < 60) {
            std::wstring& file = fFiles[Pick(fFiles.size())];
            const std::wstring target = AnyFolder() + L"\\" + Name(file);
            if (target != file && (done = MoveFileW(file.c_str(), target.c_str()))) {
                LoggedMove(file, target, false);
                file = target;
            }
        } else if (kind < 66) {
            const std::wstring& file = fFiles[Pick(fFiles.size())];
            const std::wstring link = AnyFolder() + L"\\" + NewName(L"l") + L".txt";
            if ((done = CreateHardLinkW(link.c_str(), file.c_str(), nullptr))) {
                fFiles.push_back(link);
                Logged(dcFileCreate, link);
            }
        } else if (kind < 72) {
            const size_t from = Pick(fFiles.size()), to = Pick(fFiles.size());
            if (from != to &&
                (done = MoveFileExW(fFiles[from].c_str(), fFiles[to].c_str(), MOVEFILE_REPLACE_EXISTING)) &&
                // Two links of one file: the host's rename then leaves both as they were.
                GetFileAttributesW(fFiles[from].c_str()) == INVALID_FILE_ATTRIBUTES) {
                Logged(dcDelete, fFiles[to]);
                LoggedMove(fFiles[from], fFiles[to], false);
                fFiles.erase(fFiles.begin() + static_cast<std::ptrdiff_t>(from));
            }
        } else if (kind < 88) {
            const size_t index = Pick(fFiles.size());
            if ((done = DeleteFileW(fFiles[index].c_str()))) {
                Logged(dcDelete, fFiles[index]);
                fFiles.erase(fFiles.begin() + static_cast<std::ptrdiff_t>(index));
            }
        } else if (!fFolders.empty() && kind < 96 && !fFolderRenames) {
            done = true;
        } else if (!fFolders.empty() && kind < 93) {
            const std::wstring folder = fFolders[Pick(fFolders.size())];
            const std::wstring target = ExcludeDelimiter(FolderPart(folder)) + L"\\" + NewName(L"g");
            if ((done = MoveFileW(folder.c_str(), target.c_str()))) {
                LoggedMove(folder, target, true);
                Reroot(folder, target);
            }
        } else if (!fFolders.empty() && kind < 96) {
            const std::wstring folder = fFolders[Pick(fFolders.size())];
            const std::wstring into = AnyFolder();
            const std::wstring target = into + L"\\" + Name(folder);
            if (into != folder && !into.starts_with(folder + L"\\") && target != folder &&
                (done = MoveFileW(folder.c_str(), target.c_str()))) {
                LoggedMove(folder, target, true);
                Reroot(folder, target);
            }
        } else if (!fFolders.empty()) {
            const size_t index = Pick(fFolders.size());
            if (Empty(fFolders[index]) && (done = RemoveDirectoryW(fFolders[index].c_str()))) {
                Logged(dcDelete, fFolders[index]);
                fFolders.erase(fFolders.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        fSucceeded += done ? 1 : 0;
    }

    std::wstring fBase;
    std::mt19937 fRandom;
    std::vector<std::wstring> fFiles, fFolders;
    std::vector<TFileChangeMonitorData> fLog;
    bool fFolderRenames;
    int fCounter = 0;
    int fSucceeded = 0;
};

/// Records the monitor's changes of what an image holds, from its thread.
class TRecorder {
public:
    TDirectoryChangeEvent Handler()
    {
        return [this](TPathDataObject&, TDirectoryChangeAction pAction, const std::wstring& pNew,
                      const std::wstring& pOld) {
            if (pAction == dcFolderModified && pNew.size() <= 3)
                ++fLost;
            if (pAction == dcFileCreate || pAction == dcFolderCreate || pAction == dcDelete ||
                pAction == dcFileRename || pAction == dcFolderRename) {
                std::lock_guard guard(fLock);
                fEvents.push_back({pNew, pOld, pAction, nullptr});
            }
        };
    }
    std::vector<TFileChangeMonitorData> Events() const
    {
        std::lock_guard guard(fLock);
        return fEvents;
    }

    /// Reports of lost changes.
    int Lost() const noexcept { return fLost; }

private:
    mutable TSlimLock fLock;
    std::vector<TFileChangeMonitorData> fEvents;
    std::atomic<int> fLost = 0;
};

/// A move between folders as Windows reports it: the removal, then the creation.
std::vector<TFileChangeMonitorData> InWindowsForm(const std::vector<TFileChangeMonitorData>& pEvents)
{
    std::vector<TFileChangeMonitorData> events;
    for (const auto& event : pEvents) {
        const bool rename = event.Event == dcFileRename || event.Event == dcFolderRename;
        if (rename && !event.OldPath.empty() && FolderPart(event.OldPath) != FolderPart(event.Newpath)) {
            TFileChangeMonitorData removal, creation;
            removal.Newpath = event.OldPath;
            removal.Event = dcDelete;
            creation.Newpath = event.Newpath;
            creation.Event = event.Event == dcFileRename ? dcFileCreate : dcFolderCreate;
            events.push_back(std::move(removal));
            events.push_back(std::move(creation));
        } else
            events.push_back(event);
    }
    return events;
}

/// Applies the events from pFirst on to the image in batches, long after they happened.
void Replay(const IMftImageRef& pImage, const std::vector<TFileChangeMonitorData>& pEvents, size_t pBatch,
            size_t pFirst = 0)
{
    auto& list = pImage->GetFileChangeMonitorList();
    for (size_t first = pFirst; first < pEvents.size(); first += pBatch) {
        const size_t count = std::min(pBatch, pEvents.size() - first);
        for (size_t index = first; index < first + count; ++index)
            list.Add(pEvents[index]);
        TFileChangeMonitorWorkItem item(pImage->GetDriveName(), pImage, static_cast<int>(count) - 1, {});
        item.DoWork();
        list.DeleteFirst(static_cast<int>(count));
    }
}

/// Follows a storm by its log, a batch every pEvery operations on the storm's thread, as a monitor that misses
/// nothing and a change item that keeps up would.
class TInStep {
public:
    TInStep(std::shared_ptr<TMftImage> pImage, int pEvery) : fImage(std::move(pImage)), fEvery(pEvery) {}
    void operator()(int pIndex, const TStorm& pStorm)
    {
        if (pIndex % fEvery == fEvery - 1)
            CatchUp(pStorm.Log());
    }
    void CatchUp(const std::vector<TFileChangeMonitorData>& pLog)
    {
        Replay(fImage, pLog, pLog.size() + 1, fApplied);
        fApplied = pLog.size();
    }
    const TMftImage& Image() const noexcept { return *fImage; }

private:
    std::shared_ptr<TMftImage> fImage;
    int fEvery;
    size_t fApplied = 0;
};

std::string Differences(const std::map<std::wstring, int64_t>& pOurs, const std::map<std::wstring, int64_t>& pFresh)
{
    std::string text;
    int ours = 0, fresh = 0;
    for (const auto& [path, record] : pOurs)
        if (auto found = pFresh.find(path); found == pFresh.end() || found->second != record)
            if (++ours <= 15)
                text += "image only: " + ToUtf8(path) + " #" + std::to_string(record) + "\n";
    for (const auto& [path, record] : pFresh)
        if (auto found = pOurs.find(path); found == pOurs.end() || found->second != record)
            if (++fresh <= 15)
                text += "fresh only: " + ToUtf8(path) + " #" + std::to_string(record) + "\n";
    return text + std::to_string(ours) + " only in the image, " + std::to_string(fresh) + " only in a fresh fill\n";
}

class MftImageStormTest : public TDriveTest {
protected:
    void SetUp() override
    {
        TDriveTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        fRoot = Drive().Root();
        fBase = ExcludeDelimiter(Scratch());
        // Every watch begins before the folders are opened: under Wine a watch hears of an older folder only after
        // that folder was opened once.
        fRecorderMonitor.SetRaiseEventsSynchronized(false);
        fRecorderMonitor.SetOnChange(fRecorder.Handler());
        fRecorderMonitor.Directories().Add(fRoot);
        fRecorderMonitor.SetEnabled(true);
        fImages = std::make_unique<TMftImages>();
        fImages->SetItemAmount(&fCounts);
        ASSERT_TRUE(fImages->Add(fRoot, true));
        fImages->LoadFileChangeMonitor();
        ASSERT_TRUE(PumpUntil([&] { return !fImages->IsCurrentlyFilling() && fImages->FoldersOpened(fRoot); },
                              std::chrono::milliseconds(60000)));
        ASSERT_EQ(Image()->GetState(), TStorageState::ssFilled);
    }
    void TearDown() override
    {
        fRecorderMonitor.SetEnabled(false);
        fImages.reset();
        PumpFor(std::chrono::milliseconds(100));
        TDriveTest::TearDown();
    }
    std::shared_ptr<TMftImage> Image() const { return std::dynamic_pointer_cast<TMftImage>(fImages->GetImage(fRoot)); }
    /// Runs the storm on a thread of its own while the main thread serves the timers; gives the storm's log.
    std::vector<TFileChangeMonitorData> Storm(unsigned pSeed, int pOperations, bool pFolderRenames,
                                              const std::function<void(int, const TStorm&)>& pEach = {})
    {
        std::atomic<bool> done = false;
        TStorm storm(fBase, pSeed, pFolderRenames);
        std::thread writer([&] {
            storm.Run(pOperations, pEach);
            done = true;
        });
        PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(100000));
        writer.join();
        EXPECT_GT(storm.Succeeded(), pOperations * 3 / 4);
        return storm.Log();
    }
    /// An image as the drive was before the storm, whose change items read again only the folders of changes that
    /// did not find what they expected, as they do where the monitor misses nothing (Windows).
    std::shared_ptr<TMftImage> Before() const
    {
        auto image = TMftImage::Create(fRoot);
        FillOnWorker(*image);
        image->SetReadTouchedFoldersAgain(false);
        return image;
    }
    /// Waits until the monitor has been quiet and every queued change is applied.
    void Settle()
    {
        const auto settled = [&] {
            const auto image = Image();
            return image->GetFileChangeMonitorList().Empty() && !image->ChangeWorkItemInFlight() &&
                   !fImages->IsCurrentlyFilling();
        };
        for (int round = 0; round < 3; ++round) {
            PumpFor(std::chrono::milliseconds(1500));
            ASSERT_TRUE(PumpUntil(settled, std::chrono::milliseconds(60000)));
        }
    }
    std::map<std::wstring, int64_t> Fresh() const
    {
        const auto fresh = TMftImage::Create(fRoot);
        FillOnWorker(*fresh);
        return ImageRecords(*fresh, fBase + L"\\");
    }

    std::wstring fRoot, fBase;
    TRecorder fRecorder;
    TZubFileChangeMonitor fRecorderMonitor;
    TFileCountDictionary fCounts;
    std::unique_ptr<TMftImages> fImages;
};

// Files and folders are created, renamed, moved, linked, replaced and removed; folders are not renamed or moved:
// under Wine the monitor goes on reporting the changes inside a renamed folder under its old path, and misses some.
TEST_F(MftImageStormTest, AfterAStormTheImageEqualsAFreshFillAlsoWhenItsEventsAreReplayed)
{
    // The system's answer to the NTFS control codes chose whether the change items read every touched folder.
    EXPECT_EQ(Image()->ReadTouchedFoldersAgain(), MonitorNeedsFoldersOpened(*OpenWindowsVolumeDevice(fRoot)));

    // Images as they were before the storm: two for replays of what the monitor reported, whose change items read
    // folders again as the followed image's do, and one for the storm's own log.
    std::vector<std::shared_ptr<TMftImage>> before;
    for (int copy = 0; copy < 3; ++copy)
        before.push_back(Before());
    for (int copy = 0; copy < 2; ++copy)
        before[copy]->SetReadTouchedFoldersAgain(Image()->ReadTouchedFoldersAgain());

    const auto log = Storm(20261229, 2000, false);
    Settle();
    EXPECT_EQ(fRecorder.Lost(), 0) << "no change was lost on the way";
    fRecorderMonitor.SetEnabled(false);
    const auto fresh = Fresh();
    EXPECT_GT(fresh.size(), 300u);
    const auto followed = ImageRecords(*Image(), fBase + L"\\");
    EXPECT_EQ(followed.size(), fresh.size());
    EXPECT_TRUE(followed == fresh) << Differences(followed, fresh);

    const auto events = fRecorder.Events();
    Replay(before[0], events, 300);
    const auto replayed = ImageRecords(*before[0], fBase + L"\\");
    EXPECT_TRUE(replayed == fresh) << "replayed late\n" << Differences(replayed, fresh);
    Replay(before[1], InWindowsForm(events), 300);
    const auto windows = ImageRecords(*before[1], fBase + L"\\");
    EXPECT_TRUE(windows == fresh) << "in Windows' form\n" << Differences(windows, fresh);

    // The monitor here misses changes in folders new to it, so the path that change items take where it misses
    // nothing is shown with what the storm did, as Windows reports it.
    Replay(before[2], log, 300);
    const auto logged = ImageRecords(*before[2], fBase + L"\\");
    EXPECT_TRUE(logged == fresh) << "the storm's log replayed late\n" << Differences(logged, fresh);
}

// Where the monitor misses nothing (Windows), a change item reads a folder again only for a change that did not find
// what it expected, so every other change must leave the image as a fresh fill has it: reused records, renames that
// replace a file, hard links, and moves of files and folders in Windows' form, also below renamed folders. The
// storm's own log stands in for that monitor, which this system lacks; it is followed change by change, in batches
// as the image's timer makes them, and late.
TEST_F(MftImageStormTest, FollowingTheStormAsWindowsReportsItGivesAFreshFillAlsoWithFolderRenames)
{
    // The image of the collection, and the recorder, would only follow the same changes through this system's
    // monitor, which loses track of renamed folders.
    fImages->Remove(fRoot);
    fRecorderMonitor.SetEnabled(false);
    TInStep eachChange(Before(), 1), batched(Before(), 25);
    const auto late = Before();
    const auto log = Storm(4242, 1500, true, [&](int pIndex, const TStorm& pStorm) {
        eachChange(pIndex, pStorm);
        batched(pIndex, pStorm);
    });
    eachChange.CatchUp(log);
    batched.CatchUp(log);
    Replay(late, log, 300);
    const auto fresh = Fresh();
    EXPECT_GT(fresh.size(), 150u);
    const struct {
        const char* how;
        const IMftImage& image;
    } followers[] = {{"change by change", eachChange.Image()},
                     {"in batches of 25", batched.Image()},
                     {"late, in batches of 300", *late}};
    for (const auto& [how, image] : followers) {
        const auto followed = ImageRecords(image, fBase + L"\\");
        EXPECT_TRUE(followed == fresh) << how << "\n" << Differences(followed, fresh);
    }
}

TEST_F(MftImageStormTest, AfterLostChangesTheRefilledImageEqualsAFreshFill)
{
    // The changes handed to the image stop for a while, as when the monitor's buffer overflowed.
    const auto image = Image();
    ASSERT_TRUE(image);
    Storm(7, 1500, false, [&](int pIndex, const TStorm&) {
        if (pIndex == 700)
            image->SetProcessFileChangeMonitorEvents(false);
    });
    image->GetFileChangeMonitorList().Clear();
    fImages->FileChangeMonitorOnChange(dcFolderModified, fRoot, {});
    Settle();
    const auto fresh = Fresh();
    const auto followed = ImageRecords(*Image(), fBase + L"\\");
    EXPECT_TRUE(followed == fresh) << Differences(followed, fresh);
}

// Under Wine, beside a storm of another program on the drive, every watch of the drive now and then hears nothing of
// a new folder, or of what happens in it, this image's and the recorder's alike: the recorder's independent watch
// tells what the system reported, and only that is asked of the image.
TEST_F(MftImageStormTest, TickingAnotherDriveKeepsThisDrivesWatch)
{
    constexpr int cFolders = 3;
    const auto reported = [&](const std::wstring& pPath) {
        for (const auto& event : fRecorder.Events())
            if (SameText(event.Newpath, pPath))
                return true;
        return false;
    };
    // Folders older than any watch that a restart would make: under Wine a new watch would not hear of them.
    std::vector<std::wstring> older;
    for (int index = 0; index < cFolders; ++index) {
        const std::wstring folder = fBase + L"\\old" + std::to_wstring(index);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        if (PumpUntil([&] { return RecordOf(*Image(), folder + L"\\") != -1; }, std::chrono::milliseconds(10000)))
            older.push_back(folder);
        else
            EXPECT_FALSE(reported(folder)) << "the image missed a reported folder " << ToUtf8(folder);
    }
    if (older.empty())
        GTEST_SKIP() << "the system reported none of " << cFolders << " new folders";
    const TZubFileChangeMonitorThread* thread = fImages->FileChangeMonitor().MonitorThread();
    ASSERT_NE(thread, nullptr);
    const DWORD id = thread->ThreadID();
    ASSERT_TRUE(fImages->Add(L"Q:\\", false));
    PumpFor(std::chrono::milliseconds(100));
    fImages->Remove(L"Q:\\");
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_EQ(fImages->FileChangeMonitor().MonitorThread(), thread) << "the monitor was started anew";
    EXPECT_EQ(thread->ThreadID(), id);
    EXPECT_FALSE(fImages->FileChangeMonitor().Directories().Contains(L"Q:\\"));

    int followed = 0;
    for (const std::wstring& folder : older) {
        const std::wstring file = folder + L"\\after.txt";
        const HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(created, INVALID_HANDLE_VALUE);
        CloseHandle(created);
        if (PumpUntil([&] { return RecordOf(*Image(), file) != -1; }, std::chrono::milliseconds(10000)))
            ++followed;
        else
            EXPECT_FALSE(reported(file)) << "the image missed a reported file " << ToUtf8(file);
    }
    if (followed == 0 && !HasFailure())
        GTEST_SKIP() << "the system reported none of the files made after the tick";
}

TEST_F(MftImageStormTest, RemovingTheDriveWhileChangesAreAppliedIsSafe)
{
    Storm(99, 300, true, [&](int pIndex, const TStorm&) {
        if (pIndex == 250)
            fImages->FileChangeMonitorOnChange(dcFolderModified, fRoot, {});
    });
    PumpUntil([&] { return Image()->ChangeWorkItemInFlight(); }, std::chrono::milliseconds(3000));
    fImages->Remove(fRoot);
    EXPECT_FALSE(fImages->IsCurrentlyFilling());
    PumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(fImages->Add(fRoot, true));
    ASSERT_TRUE(PumpUntil([&] { return !fImages->IsCurrentlyFilling(); }, std::chrono::milliseconds(60000)));
    EXPECT_EQ(Image()->GetState(), TStorageState::ssFilled);
}

} // namespace
} // namespace zub
