#include "ntfs/index/FileChangeMonitor.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WinApi.h"
#include "support/PumpUntil.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace zub {
namespace {

using enum TDirectoryChangeAction;

/// Builds a buffer of FILE_NOTIFY_INFORMATION records as the system lays them out.
class TNotifyBuffer {
public:
    TNotifyBuffer& Add(uint32_t pCode, std::wstring_view pName)
    {
        if (fLast != SIZE_MAX)
            Put(fLast, static_cast<uint32_t>(fBytes.size() - fLast));
        fLast = fBytes.size();
        const size_t size = (12 + pName.size() * 2 + 3) / 4 * 4;
        fBytes.resize(fLast + size);
        Put(fLast + 4, pCode);
        Put(fLast + 8, static_cast<uint32_t>(pName.size() * 2));
        std::memcpy(fBytes.data() + fLast + 12, pName.data(), pName.size() * 2);
        return *this;
    }
    void Put(size_t pOffset, uint32_t pValue) { std::memcpy(fBytes.data() + pOffset, &pValue, 4); }
    std::span<const std::byte> Bytes() const { return fBytes; }
    std::vector<std::byte>& Raw() { return fBytes; }

private:
    std::vector<std::byte> fBytes;
    size_t fLast = SIZE_MAX;
};

struct TRecord {
    uint32_t code;
    std::wstring path, oldPath;
    bool operator==(const TRecord&) const = default;
};

std::vector<TRecord> Decode(std::span<const std::byte> pBytes, bool* pWhole = nullptr)
{
    std::vector<TRecord> records;
    const bool whole = DecodeNotifyRecords(pBytes, L"C:\\Data",
                                           [&](uint32_t pCode, const std::wstring& pPath, const std::wstring& pOld) {
                                               records.push_back({pCode, pPath, pOld});
                                           });
    if (pWhole)
        *pWhole = whole;
    return records;
}

TEST(DirectoryChangeTest, NotifyMaskFollowsTheFilter)
{
    EXPECT_EQ(EventFilterToNotifyMask(cAllPathChangeActions), 0x17Fu);
    EXPECT_EQ(EventFilterToNotifyMask(0), 0u);
    EXPECT_EQ(EventFilterToNotifyMask(PathChangeActionBit(TPathChangeAction::pcChangeSecurity) |
                                      PathChangeActionBit(TPathChangeAction::pcChangeDirName)),
              0x102u);
}

TEST(DirectoryChangeTest, CodesMapToChangesAndAskForTheFolderOnlyWhereItExists)
{
    const struct {
        uint32_t code;
        bool folder;
        TDirectoryChangeAction action;
        bool asks;
    } cases[] = {
        {1, false, dcFileCreate, true},  {1, true, dcFolderCreate, true},   {2, true, dcDelete, false},
        {3, false, dcFileChange, true},  {3, true, dcFolderModified, true}, {4, true, dcRenamedOldName, false},
        {5, false, dcFileRename, true},  {5, true, dcFolderRename, true},   {0, true, dcFolderModified, true},
        {99, false, dcFileChange, true},
    };
    for (const auto& [code, folder, action, asks] : cases) {
        int asked = 0;
        EXPECT_EQ(DirectoryChangeFromNotifyCode(code, [&, folder = folder] { return ++asked, folder; }), action)
            << code;
        EXPECT_EQ(asked, asks ? 1 : 0) << code;
    }
}

TEST(DirectoryChangeTest, RenamesPairWhenTheNewNameFollows)
{
    TNotifyBuffer buffer;
    buffer.Add(1, L"a.txt").Add(4, L"old.txt").Add(5, L"sub\\new.txt").Add(5, L"lone.txt").Add(4, L"last.txt");
    bool whole = false;
    EXPECT_EQ(Decode(buffer.Bytes(), &whole), (std::vector<TRecord>{
                                                  {1, L"C:\\Data\\a.txt", L""},
                                                  {5, L"C:\\Data\\sub\\new.txt", L"C:\\Data\\old.txt"},
                                                  {5, L"C:\\Data\\lone.txt", L""},
                                                  {4, L"C:\\Data\\last.txt", L""},
                                              }));
    EXPECT_TRUE(whole);
}

// The system may hand out the old name of a rename in one buffer and its new name in the next.
TEST(DirectoryChangeTest, ARenameSplitOverTwoBuffersIsReportedWhole)
{
    TPathDataObject watch(L"C:\\NoSuchFolder", 0x17F, true, false);
    std::vector<std::tuple<TDirectoryChangeAction, std::wstring, std::wstring>> raised;
    watch.SetOnChange([&](TPathDataObject&, TDirectoryChangeAction pAction, const std::wstring& pPath,
                          const std::wstring& pOld) { raised.emplace_back(pAction, pPath, pOld); });
    TNotifyBuffer first, second, third;
    first.Add(1, L"a.txt").Add(4, L"old.txt");
    second.Add(5, L"new.txt").Add(4, L"gone.txt");
    third.Add(1, L"b.txt");
    watch.DecodeNotifyBuffer(first.Bytes());
    watch.DecodeNotifyBuffer(second.Bytes());
    watch.DecodeNotifyBuffer(third.Bytes());
    const std::wstring at = L"C:\\NoSuchFolder\\";
    EXPECT_EQ(raised, (std::vector<std::tuple<TDirectoryChangeAction, std::wstring, std::wstring>>{
                          {dcFileCreate, at + L"a.txt", L""},
                          {dcFileRename, at + L"new.txt", at + L"old.txt"},
                          {dcRenamedOldName, at + L"gone.txt", L""},
                          {dcFileCreate, at + L"b.txt", L""},
                      }));
}

TEST(DirectoryChangeTest, LongNamesStayWholeAndTheDirectoryKeepsOneDelimiter)
{
    const std::wstring name(600, L'x');
    TNotifyBuffer buffer;
    buffer.Add(2, name);
    std::vector<TRecord> records;
    DecodeNotifyRecords(buffer.Bytes(), L"N:\\", [&](uint32_t pCode, const std::wstring& pPath, const std::wstring&) {
        records.push_back({pCode, pPath, {}});
    });
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].path, L"N:\\" + name);
}

TEST(DirectoryChangeTest, DamagedBuffersEndTheDecodingWithinTheirBytes)
{
    // Each case corrupts a buffer of two records; what was whole before the damage is still reported.
    const struct {
        const char* what;
        std::function<void(TNotifyBuffer&)> damage;
        size_t records;
    } cases[] = {
        {"name past the end", [](TNotifyBuffer& b) { b.Put(16 + 8, 4000); }, 1},
        {"odd name length", [](TNotifyBuffer& b) { b.Put(8, 3); }, 0},
        {"next past the end", [](TNotifyBuffer& b) { b.Put(0, 4096); }, 1},
        {"next inside the record", [](TNotifyBuffer& b) { b.Put(0, 12); }, 1},
        {"cut in the header", [](TNotifyBuffer& b) { b.Raw().resize(20); }, 1},
        {"no bytes", [](TNotifyBuffer& b) { b.Raw().clear(); }, 0},
    };
    for (const auto& [what, damage, count] : cases) {
        TNotifyBuffer buffer;
        buffer.Add(1, L"a").Add(2, L"b");
        damage(buffer);
        bool whole = true;
        EXPECT_EQ(Decode(buffer.Bytes(), &whole).size(), count) << what;
        EXPECT_FALSE(whole) << what;
    }
}

TEST(DirectoryChangeTest, CompletionsOfOverflowsAndFailuresReportLostChanges)
{
    using enum TPathDataObject::TOutcome;
    const struct {
        DWORD error, bytes;
        TPathDataObject::TOutcome outcome;
    } cases[] = {
        {0, 120, Decode},
        {0, 0, Overflow},
        {ERROR_NOTIFY_ENUM_DIR, 0, Overflow},
        {ERROR_ACCESS_DENIED, 0, Overflow},
        {ERROR_OPERATION_ABORTED, 0, Cancelled},
    };
    for (const auto& [error, bytes, outcome] : cases)
        EXPECT_EQ(TPathDataObject::Classify(error, bytes), outcome) << error << " " << bytes;
}

TEST(DirectoryChangeTest, OverflowsNeverStopAWatchAndRealErrorsStopItOnlyInARow)
{
    // A long copy on a busy drive overflows the buffer again and again; the watch must go on.
    TCompletionFailures failures;
    for (int index = 0; index < 1000; ++index)
        ASSERT_TRUE(failures.Count(ERROR_NOTIFY_ENUM_DIR)) << index;

    struct TStep {
        DWORD error;
        bool rearm;
    };
    const TStep errors[] = {{ERROR_ACCESS_DENIED, true}, {ERROR_INVALID_FUNCTION, true}, {0, true}};
    for (int round = 0; round < 3; ++round)
        for (const auto& [error, rearm] : errors)
            EXPECT_EQ(failures.Count(error), rearm) << error;
    EXPECT_EQ(failures.InRow(), 0) << "a delivery ends a row of errors";
    for (int index = 1; index < TCompletionFailures::cMaxFailures; ++index)
        EXPECT_TRUE(failures.Count(ERROR_ACCESS_DENIED)) << index;
    EXPECT_FALSE(failures.Count(ERROR_ACCESS_DENIED)) << "the watch is closed, to be opened again";
}

TEST(DirectoryChangeTest, DriveRootsGetTheLargeBuffer)
{
    EXPECT_EQ(TPathDataObject(L"Q:\\", 0x17F, true, false).BufferSize(), TPathDataObject::cRootBufferSize);
    EXPECT_EQ(TPathDataObject(L"Q:\\Data", 0x17F, true, false).BufferSize(), TPathDataObject::cBufferSize);
    EXPECT_EQ(TPathDataObject(L"Q:", 0x17F, true, false).BufferSize(), TPathDataObject::cBufferSize);
    EXPECT_FALSE(TPathDataObject(L"Q:\\no such folder", 0x17F, true, false).Valid());
}

/// Collects a monitor's events from whichever thread raises them.
class TEventLog {
public:
    TDirectoryChangeEvent Handler()
    {
        return [this](TPathDataObject& pSender, TDirectoryChangeAction pAction, const std::wstring& pNew,
                      const std::wstring& pOld) {
            std::lock_guard guard(fLock);
            fEvents.push_back({pAction, pNew, pOld, &pSender, ::GetCurrentThreadId()});
        };
    }
    struct TEvent {
        TDirectoryChangeAction action;
        std::wstring path, oldPath;
        const TPathDataObject* sender;
        DWORD thread;
    };
    std::vector<TEvent> Events() const
    {
        std::lock_guard guard(fLock);
        return fEvents;
    }
    bool Has(TDirectoryChangeAction pAction, const std::wstring& pPath, const std::wstring& pOld = {}) const
    {
        for (const auto& event : Events())
            if (event.action == pAction && event.path == pPath && (pOld.empty() || event.oldPath == pOld))
                return true;
        return false;
    }
    const TPathDataObject* SenderOf(const std::wstring& pPath) const
    {
        for (const auto& event : Events())
            if (event.path == pPath)
                return event.sender;
        return nullptr;
    }

private:
    mutable TSlimLock fLock;
    std::vector<TEvent> fEvents;
};

class FileChangeMonitorTest : public TDriveTest {
protected:
    void Watch(TZubFileChangeMonitor& pMonitor, bool pSynchronized)
    {
        pMonitor.SetOnChange(fLog.Handler());
        pMonitor.SetRaiseEventsSynchronized(pSynchronized);
        pMonitor.Directories().Add(Scratch());
        pMonitor.SetEnabled(true);
    }
    ::testing::AssertionResult WaitFor(TDirectoryChangeAction pAction, const std::wstring& pPath,
                                       const std::wstring& pOld = {})
    {
        if (PumpUntil([&] { return fLog.Has(pAction, pPath, pOld); }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (const auto& event : fLog.Events())
            failure << static_cast<int>(event.action) << " " << ToUtf8(event.path) << " <- " << ToUtf8(event.oldPath)
                    << "\n";
        return failure;
    }
    static void Touch(const std::wstring& pPath)
    {
        TFileHandle file(::CreateFileW(pPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file.IsValid());
    }

    TEventLog fLog;
};

TEST_F(FileChangeMonitorTest, ReportsCreationsRenamesAndRemovalsOfTheSubtree)
{
    TZubFileChangeMonitor monitor;
    Watch(monitor, false);
    const std::wstring folder = Scratch() + L"\\Folder";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_TRUE(WaitFor(dcFolderCreate, folder));
    Touch(Scratch() + L"\\a.txt");
    EXPECT_TRUE(WaitFor(dcFileCreate, Scratch() + L"\\a.txt"));
    ASSERT_TRUE(::MoveFileW((Scratch() + L"\\a.txt").c_str(), (Scratch() + L"\\b.txt").c_str()));
    EXPECT_TRUE(WaitFor(dcFileRename, Scratch() + L"\\b.txt", Scratch() + L"\\a.txt"));
    Touch(folder + L"\\inner.txt");
    EXPECT_TRUE(WaitFor(dcFileCreate, folder + L"\\inner.txt"));
    ASSERT_TRUE(::DeleteFileW((Scratch() + L"\\b.txt").c_str()));
    EXPECT_TRUE(WaitFor(dcDelete, Scratch() + L"\\b.txt"));
    for (const auto& event : fLog.Events())
        EXPECT_NE(event.thread, ::GetCurrentThreadId()) << "an unsynchronised monitor raises on its own thread";
}

TEST_F(FileChangeMonitorTest, SynchronisedEventsArriveOnTheMainThread)
{
    TZubFileChangeMonitor monitor;
    Watch(monitor, true);
    Touch(Scratch() + L"\\main.txt");
    ASSERT_TRUE(WaitFor(dcFileCreate, Scratch() + L"\\main.txt"));
    for (const auto& event : fLog.Events())
        EXPECT_EQ(event.thread, ::GetCurrentThreadId());
}

TEST_F(FileChangeMonitorTest, ChangingTheListKeepsTheWatchesThatStay)
{
    const std::wstring first = Scratch() + L"\\first", second = Scratch() + L"\\second";
    ASSERT_TRUE(::CreateDirectoryW(first.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(second.c_str(), nullptr));
    TZubFileChangeMonitor monitor;
    monitor.SetOnChange(fLog.Handler());
    monitor.SetRaiseEventsSynchronized(false);
    monitor.Directories().Add(first);
    monitor.SetEnabled(true);
    Touch(first + L"\\1.txt");
    ASSERT_TRUE(WaitFor(dcFileCreate, first + L"\\1.txt"));

    monitor.Directories().Add(second);
    ASSERT_TRUE(PumpUntil([&] { return monitor.MonitorThread()->Watched().size() == 2; }));
    Touch(first + L"\\2.txt");
    Touch(second + L"\\3.txt");
    ASSERT_TRUE(WaitFor(dcFileCreate, first + L"\\2.txt"));
    ASSERT_TRUE(WaitFor(dcFileCreate, second + L"\\3.txt"));
    EXPECT_EQ(fLog.SenderOf(first + L"\\1.txt"), fLog.SenderOf(first + L"\\2.txt"))
        << "the first directory was watched throughout";

    monitor.Delete(second, false);
    ASSERT_TRUE(PumpUntil([&] { return monitor.MonitorThread()->Watched().size() == 1; }));
    EXPECT_EQ(monitor.MonitorThread()->Watched(), std::vector<std::wstring>{first});
}

TEST_F(FileChangeMonitorTest, AnEmptyEntryOrNothingToWatchEndsTheThreadQuietly)
{
    for (const std::wstring& entry : {std::wstring(), Scratch() + L"\\missing"}) {
        TZubFileChangeMonitor monitor;
        monitor.Directories().Add(Scratch());
        monitor.Directories().Add(entry);
        if (entry.empty()) {
            monitor.SetEnabled(true);
            EXPECT_TRUE(PumpUntil([&] { return monitor.MonitorThread()->Finished(); }));
        } else {
            monitor.Directories().Delete(0);
            monitor.SetEnabled(true);
            EXPECT_TRUE(PumpUntil([&] { return monitor.MonitorThread()->Finished(); }));
            // A directory added later starts a new thread.
            monitor.Directories().Add(Scratch());
            EXPECT_TRUE(PumpUntil([&] { return monitor.MonitorThread()->Watched().size() == 1; }));
        }
    }
}

TEST_F(FileChangeMonitorTest, ABrokenWatchIsOpenedAgainAndReportsWhatItMayHaveMissed)
{
    // The handler runs on the monitor thread: it stops the first watch as too many failures in a row would.
    std::atomic<const TPathDataObject*> broken = nullptr;
    const TDirectoryChangeEvent log = fLog.Handler();
    TZubFileChangeMonitor monitor;
    monitor.SetOnChange([&](TPathDataObject& pSender, TDirectoryChangeAction pAction, const std::wstring& pNew,
                            const std::wstring& pOld) {
        if (!broken) {
            broken = &pSender;
            pSender.Cancel();
            pSender.MarkBroken(::GetTickCount64());
        }
        log(pSender, pAction, pNew, pOld);
    });
    monitor.SetRaiseEventsSynchronized(false);
    monitor.Directories().Add(Scratch());
    monitor.SetEnabled(true);
    Touch(Scratch() + L"\\first.txt");
    ASSERT_TRUE(WaitFor(dcFileCreate, Scratch() + L"\\first.txt"));
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& event : fLog.Events())
            if (event.action == dcFolderModified && event.sender != broken)
                return true;
        return false;
    })) << "the fresh watch reports its directory, since changes may have been lost meanwhile";
    Touch(Scratch() + L"\\second.txt");
    ASSERT_TRUE(WaitFor(dcFileCreate, Scratch() + L"\\second.txt"));
    EXPECT_NE(fLog.SenderOf(Scratch() + L"\\second.txt"), broken.load());
    EXPECT_EQ(monitor.MonitorThread()->Watched(), std::vector<std::wstring>{Scratch()});
}

TEST_F(FileChangeMonitorTest, StoppingWhileChangesPourInIsSafe)
{
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int index = 0; !stop; ++index) {
            const std::wstring path = Scratch() + L"\\f" + std::to_wstring(index % 50);
            TFileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            file.Reset();
            ::DeleteFileW(path.c_str());
        }
    });
    for (int round = 0; round < 10; ++round) {
        TZubFileChangeMonitor monitor;
        Watch(monitor, round % 2 == 0);
        PumpFor(std::chrono::milliseconds(20));
    }
    stop = true;
    writer.join();
    EXPECT_FALSE(fLog.Events().empty());
}

} // namespace
} // namespace zub
