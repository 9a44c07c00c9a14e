/*
 * Checks how shell change events turn into reports to a callback, along two paths. Some tests
 * raise real events with SHChangeNotify, which arrive through the message queue, so they pump
 * messages before looking at the result. Others use the fixture's Send, which calls the notifier's
 * window directly and has its result ready on return. Both paths end in the same list of reports,
 * compared by event and paths. The last test covers the mapping between shell event bits and
 * notification events without a window.
 */
#include "ShellFixture.h"

#include "shell/ShellChangeNotifier.h"
#include "support/PumpUntil.h"

namespace zub {

namespace {

using enum TNotificationEvent;

struct TReport {
    TNotificationEvent Event;
    std::wstring Path1, Path2;
    bool operator==(const TReport&) const = default;
};

struct TNotifierTest : testing::Test {
    TNotifierTest()
    {
        notifier.SetOnChange([this](TZubShellChangeNotifier&, TNotificationEvent pEvent, const std::wstring& pPath1,
                                    const std::wstring& pPath2) {
            reports.push_back({pEvent, pPath1, pPath2});
        });
    }
    /// Delivers an event as the shell does, straight to the notifier's window.
    void Send(LONG pShellEvent, const TItemIdListRef& pFirst, const TItemIdListRef& pSecond = nullptr)
    {
        // An event about one item leaves the second entry null; a rename fills both, the old item
        // first.
        PCIDLIST_ABSOLUTE pidls[2] = {pFirst->WindowsPointer(), pSecond ? pSecond->WindowsPointer() : nullptr};
        // SendMessageW returns only after the window procedure has run, so the local array lives
        // long enough and a test can check the reports on its next line without pumping.
        SendMessageW(notifier.Handle(), cShellNotifyMessage, reinterpret_cast<WPARAM>(pidls), pShellEvent);
    }

    // Declared before the notifier, so the watched folder outlives it.
    TFileScratch scratch;
    TZubShellChangeNotifier notifier;
    std::vector<TReport> reports;
};

} // namespace

TEST_F(TNotifierTest, RealShellEventsArriveOnlyWhileEnabled)
{
    const std::wstring file = scratch / L"new.txt";
    Touch(file);
    notifier.AddPath(scratch.Path());
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    // There is no report to wait for here, so a fixed time of pumping gives a stray one the chance
    // to show up.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(reports.empty());

    notifier.SetEnabled(true);
    EXPECT_NE(notifier.Directories().HandleOf(0), 0u);
    SHChangeNotify(SHCNE_CREATE, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports[0], (TReport{neFileCreate, file, {}}));

    notifier.SetEnabled(false);
    EXPECT_EQ(notifier.Directories().HandleOf(0), 0u);
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    PumpFor(std::chrono::milliseconds(300));
    // The create report is still in the list, so a count of 1 means that the delete added nothing.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TNotifierTest, RealShellEventsAreFilteredAndRepeatsReportedOnce)
{
    const std::wstring file = scratch / L"f.txt";
    Touch(file);
    notifier.AddPath(scratch.Path());
    // Four events lead to two reports below: the folder update falls to this filter, and the
    // second attribute event repeats the first.
    notifier.SetEventFilter(cDefaultEventFilter & ~EventBit(neFolderUpdate));
    notifier.SetEnabled(true);
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHW | SHCNF_FLUSH, scratch.Path().c_str(), nullptr);
    SHChangeNotify(SHCNE_ATTRIBUTES, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    SHChangeNotify(SHCNE_ATTRIBUTES, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW | SHCNF_FLUSH, file.c_str(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return reports.size() >= 2; }));
    // Pumping on after the second report lets a late third one arrive before the exact comparison.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(reports, (std::vector<TReport>{{neAttributesChange, file, {}}, {neFileDelete, file, {}}}));
}

TEST_F(TNotifierTest, WithoutFoldersItWatchesTheComputerUntilAFolderIsAdded)
{
    notifier.SetEnabled(true);
    // With no folder added, enabling creates one entry with an empty path and registers it. A real
    // folder takes its place, so the count stays 1, and Clear brings the empty entry back.
    ASSERT_EQ(notifier.Directories().Count(), 1);
    EXPECT_TRUE(notifier.Directories()[0].empty());
    EXPECT_NE(notifier.Directories().HandleOf(0), 0u);
    EXPECT_TRUE(notifier.Recursive());
    notifier.AddPath(scratch.Path());
    ASSERT_EQ(notifier.Directories().Count(), 1);
    EXPECT_EQ(notifier.Directories()[0], scratch.Path());
    notifier.Clear();
    EXPECT_EQ(notifier.Directories().Count(), 1);
    EXPECT_TRUE(notifier.Directories()[0].empty());
}

TEST_F(TNotifierTest, ChangingRecursiveRegistersEveryFolderAgain)
{
    notifier.AddPath(scratch.Path());
    notifier.SetEnabled(true);
    const ULONG before = notifier.Directories().HandleOf(0);
    notifier.SetRecursive(false);
    const ULONG after = notifier.Directories().HandleOf(0);
    // A value that is neither zero nor the old one shows a new registration rather than just a
    // dropped one.
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
}

TEST_F(TNotifierTest, RepeatsWithinASecondAreReportedOnceExceptForTheDesktop)
{
    notifier.AddPath(scratch.Path());
    notifier.SetEnabled(true);
    const std::wstring file = scratch / L"f.txt";
    Touch(file);
    const TItemIdListRef item = TZubItemIdList::Create(file);
    Send(SHCNE_ATTRIBUTES, item);
    Send(SHCNE_ATTRIBUTES, item);
    EXPECT_EQ(reports.size(), 1u);
    // Another item is no repeat, and the extra interrupt bit does not keep the event from being
    // reported.
    Send(SHCNE_ATTRIBUTES | SHCNE_INTERRUPT, TZubItemIdList::Create(scratch.Path()));
    EXPECT_EQ(reports.size(), 2u);
    const TItemIdListRef desktop = TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOP);
    ASSERT_EQ(desktop->Depth(), 0);
    Send(SHCNE_ATTRIBUTES, desktop);
    Send(SHCNE_ATTRIBUTES, desktop);
    // Two reports from before plus both desktop events: the empty item list of depth 0 is exempt
    // from the repeat rule.
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(TNotifierTest, FoldersRenamedToThemselvesAndFilteredEventsAreDropped)
{
    notifier.AddPath(scratch.Path());
    notifier.SetEnabled(true);
    CreateDirectoryW((scratch / L"d").c_str(), nullptr);
    const TItemIdListRef folder = TZubItemIdList::Create(scratch / L"d");
    const TItemIdListRef drive = TZubItemIdList::Create(L"C:\\");
    // The two lists are created separately, so the names are equal while the pointers differ.
    Send(SHCNE_RENAMEFOLDER, folder, TZubItemIdList::Create(scratch / L"d"));
    Send(SHCNE_RENAMEFOLDER, drive, TZubItemIdList::Create(L"C:\\"));
    // An update of a folder is a folder update, which the filter may leave out.
    Send(SHCNE_UPDATEITEM, folder);
    // Three events give two reports: the folder renamed to itself is dropped, but a drive with
    // equal paths is kept.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (TReport{neFolderRename, L"C:\\", L"C:\\"}));
    EXPECT_EQ(reports[1], (TReport{neFolderUpdate, scratch / L"d", {}}));

    notifier.SetEventFilter(cDefaultEventFilter & ~EventBit(neFolderUpdate));
    // This is a different folder from the one updated above, so the filter and not the repeat rule
    // has to drop the event.
    Send(SHCNE_UPDATEITEM, TZubItemIdList::Create(scratch.Path()));
    Send(SHCNE_ASSOCCHANGED, folder);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2], (TReport{neAssociationChange, {}, {}}));
}

TEST(NotificationEventTest, MapsBothWaysByTheTable)
{
    // Two shell events may share one notification event, as both share events do. Two event bits
    // in one value match no row and give neUnknown.
    const struct {
        LONG shellEvent;
        TNotificationEvent event;
    } cases[] = {
        {SHCNE_CREATE, neFileCreate},           {SHCNE_NETUNSHARE, neNetShare},           {SHCNE_NETSHARE, neNetShare},
        {SHCNE_UPDATEIMAGE, neImageListChange}, {SHCNE_CREATE | SHCNE_DELETE, neUnknown},
    };
    for (const auto& [shellEvent, event] : cases)
        EXPECT_EQ(NotificationEventOf(shellEvent), event) << shellEvent;
    // The way back yields every shell event behind a bit, so two notification bits become three
    // shell bits.
    EXPECT_EQ(ShellEventsOf(EventBit(neNetShare) | EventBit(neFileCreate)),
              SHCNE_NETSHARE | SHCNE_NETUNSHARE | SHCNE_CREATE);
    EXPECT_EQ(ShellEventsOf(cDefaultEventFilter) & SHCNE_INTERRUPT, 0);
}

} // namespace zub
