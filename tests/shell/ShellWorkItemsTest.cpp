#include "SelectionFixture.h"

#include "platform/runtime/MainThread.h"
#include "shell/ShellWorkItems.h"

#include <atomic>

namespace zub {

namespace {

/// Records what it is told, and on which thread.
struct TRecordingViewer : IPathExistsViewer, IDiskSpaceViewer, ICheckBoxViewer {
    void PathExistsReady(TPathExistsWorkItem& pItem) override { Record(pItem.Path(), pItem.Exists()); }
    void DiskSpaceReady(const std::wstring& pPath, int64_t pTotalSpace, int64_t pFreeSpace) override
    {
        Record(pPath, pTotalSpace > 0 && pFreeSpace >= 0 && pFreeSpace <= pTotalSpace);
    }
    void CheckStateReady(TCheckBoxWorkItem& pItem) override
    {
        states.push_back(pItem.CheckState());
        Record({}, pItem.IsSubItemOf());
    }
    void Record(const std::wstring& pPath, bool pAnswer)
    {
        onMainThread = onMainThread && TMainThread::IsCurrent();
        answers.emplace_back(pPath, pAnswer);
    }

    std::vector<std::pair<std::wstring, bool>> answers;
    std::vector<TZubSelectionState> states;
    bool onMainThread = true;
};

struct TWorkItemsTest : TSelectionTree {
    template <class TItem, class... TArguments>
    std::shared_ptr<TItem> Queue(TArguments&&... pArguments)
    {
        auto item = std::make_shared<TItem>(std::forward<TArguments>(pArguments)..., &viewer, cTag, cGroup);
        GlobalThreadPool()->AddWorkItem(item);
        return item;
    }

    static constexpr TWorkItemTag cTag = 7, cGroup = 8;
    TRecordingViewer viewer;
};

} // namespace

TEST_F(TWorkItemsTest, AnswersArriveOnTheMainThread)
{
    Queue<TPathExistsWorkItem>(Path(L"b.txt"));
    Queue<TPathExistsWorkItem>(Path(L"gone"));
    Queue<TPathExistsWorkItem>(L"\\\\server\\");
    Queue<TCalculateSpaceWorkItem>(L"C:");
    ASSERT_TRUE(PoolSettles());
    std::ranges::sort(viewer.answers);
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"C:", true}, {Path(L"b.txt"), true}, {Path(L"gone"), false}, {L"\\\\server\\", true}};
    EXPECT_EQ(viewer.answers, expected);
    EXPECT_TRUE(viewer.onMainThread);
}

TEST_F(TWorkItemsTest, ADriveThatDoesNotAnswerHasNoSpace)
{
    int64_t total = 0, free = 0;
    TCalculateSpaceWorkItem::CalculateDriveSpace(L"Q:\\", total, free);
    EXPECT_EQ(total, -1);
    EXPECT_EQ(free, -1);
}

TEST_F(TWorkItemsTest, ATerminatedItemNeverReports)
{
    auto item = std::make_shared<TPathExistsWorkItem>(Path(L"b.txt"), &viewer, cTag, cGroup);
    item->Terminate();
    GlobalThreadPool()->AddWorkItem(item);
    std::atomic<bool> ran = false;
    TDelayedProcedure::Create([&] { ran = true; }, 400, true)->SetGroupTag(cGroup);
    PumpFor(std::chrono::milliseconds(100));
    GlobalThreadPool()->TerminateWorkItems(0, cGroup);
    ASSERT_TRUE(PoolSettles());
    PumpFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(viewer.answers.empty());
    EXPECT_FALSE(ran);
}

TEST_F(TWorkItemsTest, ADelayedProcedureWaitsItsDelayAndRunsWhereItIsTold)
{
    const ULONGLONG start = GetTickCount64();
    std::atomic<ULONGLONG> ranAfter = 0;
    std::atomic<DWORD> workerThread = 0;
    bool onMain = false;
    TDelayedProcedure::Create(
        [&] {
            ranAfter = GetTickCount64() - start;
            workerThread = GetCurrentThreadId();
        },
        120, true);
    TDelayedProcedure::Create([&] { onMain = TMainThread::IsCurrent(); }, 0, false);
    // A busy machine may hold back the pool's workers for a while.
    ASSERT_TRUE(PumpUntil([&] { return ranAfter != 0 && onMain; }, std::chrono::milliseconds(30000)));
    EXPECT_GE(ranAfter, 110u); // the tick count's own granularity
    EXPECT_NE(workerThread, GetCurrentThreadId());
}

TEST_F(TWorkItemsTest, ACheckStateIsReadFromTheSelectionAsItWasAsked)
{
    auto list = std::make_unique<TZubSelectionList>();
    list->SetCalculateSelectedFiles(false);
    list->AddPathToSelection(Path(L"a"));
    Queue<TCheckBoxWorkItem>(TZubItemIdList::Create(Path(L"a\\f1")), *list);
    Queue<TCheckBoxWorkItem>(TZubItemIdList::Create(Path(L"b.txt")), *list);
    Queue<TCheckBoxWorkItem>(nullptr, *list);
    // Neither a change of the selection nor its end reaches the items.
    list->Clear();
    list.reset();
    ASSERT_TRUE(PoolSettles());
    std::ranges::sort(viewer.states);
    EXPECT_EQ(viewer.states, (std::vector{TZubSelectionState::ssDisabled, TZubSelectionState::ssChecked,
                                          TZubSelectionState::ssUnChecked}));
}

} // namespace zub
