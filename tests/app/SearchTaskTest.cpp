// The search task over real controls and a generated volume: the delays, searching once a fill has ended, the
// status texts and the history of the search box.
#include "app/SearchTask.h"

#include "app/FakeMainFormResults.h"
#include "app/MainFormFixture.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Form.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using enum TBrisklocateTask;

class SearchTaskTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        fBox.SetParent(&fForm);
        fProgress.SetParent(&fStatus);
        fStatus.SetParent(&fForm);
        for (int panel = 0; panel < 3; ++panel)
            fStatus.AddPanel({});
        fList.SetParent(&fForm);
        fForm.Show();
        fResults = std::make_unique<TFakeMainFormResults>(fList, fBox, *fSearch, *fOptions);
        fPresenter = std::make_unique<TDriveListPresenter>(fDriveList, *fImages, *fOptions, Facts());
        fTask = std::make_unique<TSearchTask>(TSearchTaskParts{
            .SearchBox = fBox,
            .ProgressBar = fProgress,
            .StatusBar = fStatus,
            .Results = *fResults,
            .Drives = *fPresenter,
            .Images = *fImages,
            .Search = *fSearch,
            .Options = *fOptions,
            .LoadingFinished = [this] { return fLoaded; },
            .StatusPanelsChanged = {},
            .Terminate = [this] { ++fTerminations; },
        });
        fImages->SetOnAfterFill([this](TMftImages&) { fTask->ExecuteMftImagesOnAfterFill(); });
        fSearch->SetOnAfterSearch([this](ISearchMftImageWorkItem&) { fTask->UpdateResultListTextOnAfterSearch(); });
        fDriveList.Rows.push_back({L"X:\\"});
        fDriveList.OnCheckStateChanged = [this](const std::wstring& pPath, bool pChecked) {
            fResults->Clear();
            fPresenter->CheckStateChanged(pPath, pChecked);
            fTask->RequestSearchTask(pChecked ? csDoImageFillBeforeSearch : csDoSearch);
        };
    }
    void TearDown() override
    {
        fTask.reset();
        fPresenter.reset();
        fResults.reset();
        MainFormTest::TearDown();
    }
    /// Types pText into the box as a user would: the key goes down, the text changes, the key comes up.
    void Type(const std::wstring& pText, WORD pKey = 'A', TShiftState pShift = 0)
    {
        fTask->SearchBoxKeyDown();
        fBox.SetText(pText);
        fTask->SearchBoxKeyUp(pKey, pShift);
    }
    bool WaitForSearch()
    {
        return PumpUntil([&] { return fTask->Task() == csDoAfterSearch; }, std::chrono::milliseconds(20000));
    }

    TForm fForm;
    TZubComboBox fBox;
    TStatusBar fStatus;
    TZubProgressBar fProgress;
    TVirtualStringTree fList;
    std::unique_ptr<TFakeMainFormResults> fResults;
    std::unique_ptr<TDriveListPresenter> fPresenter;
    std::unique_ptr<TSearchTask> fTask;
    int fTerminations = 0;
    bool fLoaded = true;
};

TEST_F(SearchTaskTest, TypingWaitsByTheTextLengthAndFindsTheRows)
{
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    EXPECT_EQ(fTask->Task(), csDoNothing);
    const struct {
        const wchar_t* text;
        WORD key;
        TShiftState shift;
        unsigned delay;
    } cases[] = {{L"a", 'A', 0, 2000},
                 {L"al", 'L', 0, 1000},
                 {L"alp", 'P', 0, 250},
                 {L"alpha", 'V', static_cast<TShiftState>(TShift::Ctrl), 10}};
    for (const auto& [text, key, shift, delay] : cases) {
        Type(text, key, shift);
        EXPECT_EQ(fTask->Task(), csDoSearch) << ToUtf8(text);
        EXPECT_TRUE(fTask->DelayTimerEnabled()) << ToUtf8(text);
        EXPECT_EQ(fTask->DelayInterval(), delay) << ToUtf8(text);
    }
    ASSERT_TRUE(WaitForSearch());
    EXPECT_FALSE(fTask->DelayTimerEnabled());
    EXPECT_FALSE(fProgress.Visible());
    EXPECT_EQ(fResults->RowCount(), 2);
    EXPECT_EQ(fStatus.Panel(0).Text, L"Search Results:    2 Files found   0 Excluded");
}

TEST_F(SearchTaskTest, AKeyThatLeavesTheTextAloneSearchesOnlyWhenItIsEnter)
{
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    Type(L"beta");
    ASSERT_TRUE(WaitForSearch());
    Type(L"beta ", VK_RIGHT);
    EXPECT_EQ(fTask->Task(), csDoAfterSearch);
    EXPECT_FALSE(fTask->DelayTimerEnabled());
    Type(L"beta", VK_RETURN);
    EXPECT_EQ(fTask->Task(), csDoSearch);
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(fResults->RowCount(), 1);
}

TEST_F(SearchTaskTest, TypingDuringAFillSearchesWhenItEnds)
{
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(fImages->IsCurrentlyFilling());
    Type(L"alpha");
    EXPECT_EQ(fTask->Task(), csDoSearchAfterImageFill);
    EXPECT_FALSE(fTask->DelayTimerEnabled());
    EXPECT_EQ(fStatus.Panel(2).Text, L"Scanning MFT ...");
    ASSERT_TRUE(WaitForSearch());
    EXPECT_EQ(fResults->RowCount(), 2);
}

TEST_F(SearchTaskTest, EveryRunOfASearchRenewsTheStatusTexts)
{
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    fBox.SetText(L"alpha");
    fTask->SetSearchTask(csDoSearch);
    // A text set while the task already was a search, which no longer holds.
    fStatus.SetPanelText(2, L"stale");
    fList.SetEmptyListMessage(L"stale");
    fTask->RunSearchTask();
    EXPECT_EQ(fStatus.Panel(2).Text, fResults->GetSearchMessage());
    EXPECT_EQ(fList.EmptyListMessage(), fResults->GetSearchMessage());
    ASSERT_TRUE(WaitForSearch());
}

TEST_F(SearchTaskTest, ASearchStoppedBeforeItsRowsLeavesNoKeptRowsOnScreen)
{
    // The list keeps the rows it shows while it is cleared for a search; each road that ends the search before its
    // rows come must let them go.
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    const std::function<void()> stops[] = {
        [&] { fTask->StopSearch(); }, // as the exclude switch does
        [&] {
            // A drive's fill must come first: the search waits for it with nothing on screen.
            fImages->FillImage(fImages->GetImage(L"X:\\"));
            ASSERT_TRUE(fImages->IsCurrentlyFilling());
            fTask->RunSearchTask();
            EXPECT_EQ(fTask->Task(), csDoImageFillBeforeSearch);
        },
    };
    for (size_t road = 0; road < std::size(stops); ++road) {
        Type(L"alpha", VK_RETURN);
        ASSERT_TRUE(WaitForSearch());
        ASSERT_EQ(ListView_GetItemCount(fList.Handle()), 2) << road;
        fTask->SetSearchTask(csDoSearch);
        fTask->RunSearchTask(); // cleared for the search; its rows are not yet added
        ASSERT_EQ(ListView_GetItemCount(fList.Handle()), 2) << road << ": the cleared list keeps its count";
        stops[road]();
        EXPECT_EQ(fResults->RowCount(), 0) << road;
        EXPECT_EQ(ListView_GetItemCount(fList.Handle()), 0) << road;
        ASSERT_TRUE(WaitForFills());
        PumpUntil([&] { return fTask->Task() == csDoAfterSearch; }, std::chrono::milliseconds(3000));
    }
}

TEST_F(SearchTaskTest, ASearchAskedForWhileTheWindowLoadsRunsWhenTheLoadingEnds)
{
    // Whether the fill ends before the window has loaded or after, the search runs once, when both are done.
    for (const bool fillEndsFirst : {true, false}) {
        fLoaded = false;
        fBox.SetText(L"alpha");
        if (fDriveList.DriveChecked(0))
            fDriveList.SetDriveChecked(0, false);
        fTask->SetSearchTask(csDoNothing);
        fDriveList.SetDriveChecked(0, true);
        ASSERT_TRUE(fImages->IsCurrentlyFilling()) << fillEndsFirst;
        EXPECT_EQ(fTask->Task(), csDoImageFillBeforeSearch) << fillEndsFirst;
        if (fillEndsFirst) {
            ASSERT_TRUE(WaitForFills());
            EXPECT_EQ(fTask->Task(), csDoSearchAfterImageFill) << "the search waits for the window";
            EXPECT_EQ(fResults->RowCount(), 0);
        }
        fLoaded = true;
        fTask->LoadingEnded();
        ASSERT_TRUE(WaitForSearch()) << fillEndsFirst;
        EXPECT_EQ(fResults->RowCount(), 2) << fillEndsFirst;
    }
}

TEST_F(SearchTaskTest, EmptyTextOrAnUntickedDriveClearsTheList)
{
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    Type(L"alpha");
    ASSERT_TRUE(WaitForSearch());
    Type(L"Y:\\Top\\*");
    fTask->DelayTimerFired();
    EXPECT_EQ(fTask->Task(), csDoNothing);
    EXPECT_EQ(fResults->RowCount(), 0);
    EXPECT_TRUE(fList.EmptyListMessage().starts_with(L"The entered search path does not match the selected drives."));
    Type(L"alpha");
    ASSERT_TRUE(WaitForSearch());
    Type(L"");
    EXPECT_EQ(fResults->RowCount(), 0) << "the list empties at once";
    EXPECT_TRUE(fList.EmptyListMessage().starts_with(L"Please enter a search pattern to start the search."));
    ASSERT_TRUE(fTask->DelayTimerEnabled());
    fTask->DelayTimerFired();
    EXPECT_EQ(fTask->Task(), csDoNothing);
    EXPECT_FALSE(fProgress.Visible());
}

TEST_F(SearchTaskTest, APathTypedOnAnUntickedDriveTicksItAfterTheDelay)
{
    fDriveList.Rows.push_back({L"Y:\\"});
    for (const bool otherTicked : {false, true}) {
        if (fDriveList.DriveChecked(1))
            fDriveList.SetDriveChecked(1, false);
        if (otherTicked != fDriveList.DriveChecked(0))
            fDriveList.SetDriveChecked(0, otherTicked);
        ASSERT_TRUE(WaitForFills());
        fBox.SetText({});
        fTask->SetSearchTask(csDoNothing);
        Type(L"y:\\Top\\*.txt");
        EXPECT_EQ(fTask->Task(), csDoSearch) << otherTicked;
        EXPECT_EQ(fResults->RowCount(), 0) << otherTicked;
        ASSERT_TRUE(fTask->DelayTimerEnabled()) << otherTicked;
        EXPECT_EQ(fTask->DelayInterval(), 250u);
        fTask->DelayTimerFired();
        EXPECT_TRUE(fDriveList.DriveChecked(1)) << otherTicked;
        EXPECT_EQ(fDriveList.DriveChecked(0), otherTicked) << "the others are kept";
        ASSERT_TRUE(WaitForSearch()) << otherTicked;
        EXPECT_EQ(fResults->RowCount(), 2) << otherTicked;
    }
}

TEST_F(SearchTaskTest, APathOnAnUntickedDriveTicksIt)
{
    fDriveList.Rows.push_back({L"Y:\\"});
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    EXPECT_TRUE(fTask->CheckDrivesOfSearchPattern(L"y:\\Top\\*.txt;R:\\x", false, true));
    EXPECT_TRUE(fDriveList.DriveChecked(0));
    EXPECT_TRUE(fDriveList.DriveChecked(1));
    EXPECT_TRUE(fTask->CheckDrivesOfSearchPattern(L"Y:\\Top\\*.txt", true, true));
    EXPECT_FALSE(fDriveList.DriveChecked(0));
    EXPECT_TRUE(fDriveList.DriveChecked(1));
    ASSERT_TRUE(WaitForFills());
}

TEST_F(SearchTaskTest, TheHistoryKeepsItsBoundAndTheNewestEntries)
{
    fOptions->SetSearchHistoryPatternsCount(2);
    fOptions->SearchHistory().Clear();
    for (const wchar_t* text : {L"one", L"two", L"three", L" two "}) {
        fBox.SetText(text);
        fTask->AddSearchHistory(text);
    }
    EXPECT_EQ(fBox.Count(), 2);
    EXPECT_EQ(fBox.IndexOf(L"one"), -1);
    EXPECT_GE(fBox.IndexOf(L"three"), 0);
    fTask->ClearSearchHistory();
    EXPECT_EQ(fBox.Count(), 0);
    EXPECT_EQ(fOptions->SearchHistory().GetCount(), 0);
    EXPECT_EQ(fBox.Text(), L" two ");
}

} // namespace
} // namespace zub
