/*
 * Checks the rows of the file and drive lists: captions, bar colours, the pacing of space
 * requests, check states and folder sizes. Path and drive rows are tested on their own, the others
 * in a list that is shown. Folder sizes and the states of linked rows are worked out in the thread
 * pool, so these tests let the pool settle before they read the result. Where timing matters, a
 * fake clock or the main thread's wake event replaces waiting by guesswork.
 */
#include "ControlsFixture.h"
#include "platform/runtime/MainThread.h"
#include "shell/controls/DriveList.h"
#include "support/FakeClock.h"

namespace zub {
namespace {

TEST(ListItemsTest, FileRowsDeriveTheirCaptionFromThePath)
{
    // A trailing backslash is dropped before the last part is taken, so a folder keeps its name. A
    // drive root and a bare share have no last part and give an empty caption.
    const struct {
        const wchar_t *path, *caption;
    } cases[] = {
        {L"C:\\Temp\\a.txt", L"a.txt"},
        {L"C:\\Temp\\folder\\", L"folder"},
        {L"C:\\", L""},
        {L"\\\\server\\share", L""},
    };
    for (const auto& [path, caption] : cases) {
        TZubFileListItem row;
        row.SetPath(path);
        EXPECT_EQ(row.GetCaption(), caption) << path;
    }
}

TEST(ListItemsTest, DriveRowsColourTheirBarByTheFreePercentage)
{
    // With the limits 8 and 2 passed below, 50 percent keeps the default colour, 7 falls under the
    // first limit and 1 under the second. A total of zero or less counts as 0 percent instead of
    // being divided by, and so gets the colour of the lowest range.
    const struct {
        int64_t total, free;
        double percent;
        TColor colour;
    } cases[] = {
        {100, 50, 50.0, TZubDriveList::cDefaultStatusBarColor},
        {100, 7, 7.0, 0x00FFFF},
        {100, 1, 1.0, 0x0000FF},
        {0, 0, 0.0, 0x0000FF},
        {-1, 5, 0.0, 0x0000FF},
    };
    for (const auto& [total, free, percent, colour] : cases) {
        TZubDriveListItem row;
        row.SetPath(L"C:\\");
        row.SetDriveType(DRIVE_FIXED);
        row.SetSpace(total, free);
        EXPECT_DOUBLE_EQ(row.PercentFree(), percent) << total << "/" << free;
        EXPECT_EQ(row.BarColor(TZubDriveList::cDefaultStatusBarColor, 8, 2), colour) << total << "/" << free;
    }
    // No space is free here, yet the colour passed in comes back: the limits do not apply to this
    // drive type.
    TZubDriveListItem cd;
    cd.SetDriveType(DRIVE_CDROM);
    cd.SetSpace(100, 0);
    EXPECT_EQ(cd.BarColor(0x123456, 8, 2), 0x123456u) << "a CD is always full";
}

TEST(ListItemsTest, DriveSpaceIsAskedAtMostEveryThreeSecondsAndEmptyDrivesEveryTenMinutes)
{
    TFakeClock clock;
    TZubDriveListItem row;
    // Asking is not a plain query: a true answer also starts the next waiting time, so the second
    // call at the same moment is false.
    EXPECT_TRUE(row.SpaceRequestDue());
    EXPECT_FALSE(row.SpaceRequestDue());
    clock.Advance(2999);
    EXPECT_FALSE(row.SpaceRequestDue());
    clock.Advance(1);
    EXPECT_TRUE(row.SpaceRequestDue());

    // The last granted request was at 3000 ms on the clock. Another 3000 ms would be enough for a
    // normal drive, but with a total of zero the row is due only after the full 600000 ms, counted
    // from that same request.
    row.SetSpace(0, 0);
    clock.Advance(3000);
    EXPECT_FALSE(row.SpaceRequestDue()) << "a drive of no bytes waits ten minutes";
    clock.Advance(600000 - 3000);
    EXPECT_TRUE(row.SpaceRequestDue());
}

// Shows a list with checkboxes and records each reported state with its path, in order, so that
// tests can count the reports as well as read them.
struct TCheckStateTest : TFileListTest {
    TShown<TTestFileList> shown{scratch.Path()};
    std::vector<std::pair<std::wstring, TZubSelectionState>> reports;
    TCheckStateTest()
    {
        shown.list.SetCheckboxes(true);
        shown.list.OnCheckStateChanged = [this](TWidget&, int, const std::wstring& pPath, TZubSelectionState pState) {
            reports.emplace_back(pPath, pState);
        };
    }
};

TEST_F(TCheckStateTest, ANewStateIsReportedOnceAndDisabledRowsStayAsTheyAre)
{
    TZubFileListItem& row = *shown.list.Add(Path(L"b.log"), false);
    row.SetCheckState(TZubSelectionState::ssChecked);
    row.SetCheckState(TZubSelectionState::ssChecked);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, TZubSelectionState::ssChecked);
    EXPECT_TRUE(row.Checked());
    // Both setters lead to the same state and the same report: this call makes the second one.
    row.SetChecked(false);
    EXPECT_EQ(row.CheckState(), TZubSelectionState::ssUnChecked);
    EXPECT_EQ(reports.size(), 2u);

    // The user's tick in the native box, once the row was shown.
    UpdateWindow(shown.Window());
    ASSERT_TRUE(row.Initialized());
    // State image 2 is the ticked box of a native list view, image 1 the empty one. Setting it by
    // message takes the way of a user's click, so the row has to pick up the state from the
    // control's notification.
    ListView_SetItemState(shown.Window(), row.Index(), INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2], std::make_pair(Path(L"b.log"), TZubSelectionState::ssChecked));
}

TEST_F(TCheckStateTest, LinkedRowsShowTheSelectionAndItsGreyedStates)
{
    TZubShellLink link;
    shown.list.SetShellLink(&link);
    TZubFileListItem& file = *shown.list.Add(Path(L"b.log"), false);
    TZubFileListItem& folder = *shown.list.Add(scratch.Path(), false);
    EXPECT_EQ(file.StateImageState(), TZubSelectionState::ssUnused);
    file.SetChecked(true);
    // With a link set, the tick goes through the pool before the row takes its state.
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(file.CheckState(), TZubSelectionState::ssChecked);
    EXPECT_TRUE(reports.empty()) << "the first state a row gets is no change";
    folder.SetCheckState(TZubSelectionState::ssGrayed);
    EXPECT_TRUE(folder.Checked()) << "a greyed file row counts as checked";
    // A disabled row ignores SetChecked even after the pool has had time to deliver a state.
    folder.SetCheckState(TZubSelectionState::ssDisabled);
    folder.SetChecked(true);
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(folder.CheckState(), TZubSelectionState::ssDisabled);
    // The link is a local and is destroyed before the list, which belongs to the fixture, so the
    // list has to let go of it first.
    shown.list.SetShellLink(nullptr);
}

TEST_F(TFileListTest, AFolderCountThatARowResetsDoesNotAddToTheNextOne)
{
    for (int i = 0; i < 20; ++i)
        Touch(Path(L"folder\\f" + std::to_wstring(i)), "0123456789");
    TShown<TTestFileList> shown(scratch.Path());
    TZubFileListItem& row = *shown.list.Add(Path(L"folder"), false);
    EXPECT_EQ(row.FileSize(), 0) << "a folder's count comes later";
    // The first FileSize call starts a count and the reset discards it; the next call starts
    // another. Twenty files of 10 bytes give 200, whereas two counts added together would give 400
    // bytes and 40 files.
    row.ResetSizeInfo();
    EXPECT_EQ(row.FileSize(), 0);
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(row.FileSize(), 200);
    EXPECT_EQ(row.FileCount(), 20);

    TZubFileListItem& file = *shown.list.Add(Path(L"b.log"), false);
    EXPECT_EQ(file.FileSize(), 3);
    EXPECT_EQ(file.FileCount(), 1);
}

TEST_F(TFileListTest, AFolderCountArrivesWhileThePoolIsPausedAndNeverReachesAFreedRow)
{
    for (int i = 0; i < 4; ++i)
        Touch(Path(L"folder\\f" + std::to_wstring(i)), "0123456789");
    TShown<TTestFileList> shown(scratch.Path());
    int changes = 0;
    shown.list.OnChange = [&](TListItem*, TItemChange) { ++changes; };
    TZubFileListItem& row = *shown.list.Add(Path(L"folder"), false);
    ASSERT_TRUE(PoolSettles());
    // Takes a wake signal left over from earlier work, so that the wait below ends on the signal
    // of the count.
    WaitForSingleObject(TMainThread::WakeEvent(), 0);

    // The count is done and its worker waits for the main thread when the pool is paused.
    EXPECT_EQ(row.FileSize(), 0);
    ASSERT_EQ(WaitForSingleObject(TMainThread::WakeEvent(), 10000), WAIT_OBJECT_0);
    GlobalThreadPool()->SetPaused(true);
    {
        // Should the main thread wait on the paused pool, the breaker resumes it after 3000 ms and
        // the test fails at the 1000 ms limit instead of hanging.
        const TPauseBreaker breaker([] { GlobalThreadPool()->SetPaused(false); }, 3000);
        const ULONGLONG start = GetTickCount64();
        TMainThread::RunPending();
        EXPECT_LT(GetTickCount64() - start, 1000u) << "the main thread waited while the count was paused";
    }
    GlobalThreadPool()->SetPaused(false);
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(row.FileSize(), 40);
    EXPECT_EQ(row.FileCount(), 4);

    // A row deleted while its count runs gets nothing, and nothing is reported for it.
    CreateDirectoryW(Path(L"other").c_str(), nullptr);
    Touch(Path(L"other\\f"), "0123");
    TZubFileListItem& gone = *shown.list.Add(Path(L"other"), false);
    EXPECT_EQ(gone.FileSize(), 0);
    // Adding the row may have raised changes of its own; only those from the deletion on are to
    // count. The reference is dead once DeleteItem returns.
    changes = 0;
    shown.list.DeleteItem(gone.Index());
    ASSERT_TRUE(PoolSettles());
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace zub
