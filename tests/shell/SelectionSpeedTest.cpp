// Checking thousands of files one by one, and the per-row work of the linked controls, must stay near linear: a
// list that searches or copies all of itself for every entry turns 3,000 rows into minutes.
#include "SelectionFixture.h"

#include "shell/SelectionList.h"
#include "shell/ShellWorkItems.h"

#include <chrono>
#include <cstdio>

namespace zub {

namespace {

using enum TZubSelectionState;
using TClock = std::chrono::steady_clock;

constexpr int cFileCount = 3000;
/// Generous: the work takes a fraction of it, while a quadratic cost takes many times it.
constexpr std::chrono::milliseconds cBound{5000};

/// The processor time this thread has used: unlike the clock on the wall, it does not grow when the tests beside it
/// keep the processors busy (at a load of 30 on 15 cores, 3,000 entries took 9 s by the wall).
std::chrono::milliseconds ThreadTime()
{
    FILETIME created{}, exited{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& pTime) {
        return (static_cast<uint64_t>(pTime.dwHighDateTime) << 32) | pTime.dwLowDateTime;
    };
    return std::chrono::milliseconds((ticks(kernel) + ticks(user)) / 10000);
}

/// root\f0000 .. root\f2999 beside other.txt, so that checking every file completes root and nothing above it.
struct TSelectionSpeedTest : testing::Test {
    TSelectionSpeedTest()
    {
        CreateDirectoryW((scratch / L"root").c_str(), nullptr);
        Touch(scratch / L"other.txt");
        for (int i = 0; i < cFileCount; ++i) {
            wchar_t name[16];
            swprintf(name, std::size(name), L"f%04d", i);
            files.push_back(scratch / L"root\\" + std::wstring(name));
            Touch(files.back());
        }
        for (const std::wstring& file : files)
            pidls.push_back(TZubItemIdList::Create(file));
    }
    template <class TWork>
    static std::chrono::milliseconds Timed(const char* pWhat, TWork pWork)
    {
        const TClock::time_point start = TClock::now();
        const std::chrono::milliseconds used = ThreadTime();
        pWork();
        const auto spent = ThreadTime() - used;
        const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start);
        std::printf("%d x %s: %lld ms of processor time, %lld ms by the wall\n", cFileCount, pWhat,
                    static_cast<long long>(spent.count()), static_cast<long long>(wall.count()));
        return spent;
    }

    TFileScratch scratch;
    std::vector<std::wstring> files;
    std::vector<TItemIdListRef> pidls;
};

} // namespace

TEST_F(TSelectionSpeedTest, ThousandsOfRowsAreCheckedAndReadInLinearTime)
{
    TZubSelectionList list;
    list.SetCalculateSelectedFiles(false);
    int changes = 0;
    list.SetOnChange([&](TZubBaseSelectionList&) { ++changes; });

    // All but the last: each file stays an entry of its own.
    EXPECT_LT(Timed("AddPIDLToSelection",
                    [&] {
                        for (int i = 0; i + 1 < cFileCount; ++i)
                            list.AddPIDLToSelection(pidls[i]);
                    }),
              cBound);
    ASSERT_EQ(list.Count(), cFileCount - 1);
    EXPECT_EQ(list.Path(0), files[0]);
    EXPECT_EQ(list.Path(cFileCount - 2), files[cFileCount - 2]);

    bool isSubItem = false;
    int checked = 0;
    EXPECT_LT(Timed("IsPIDLSelected",
                    [&] {
                        for (const TItemIdListRef& pidl : pidls)
                            checked += list.IsPIDLSelected(pidl, isSubItem) == ssChecked;
                    }),
              cBound);
    EXPECT_EQ(checked, cFileCount - 1);
    EXPECT_EQ(list.IsPIDLSelected(pidls.back(), isSubItem), ssUnChecked);

    // One work item per row, as the linked controls queue them: all share one copy of the selection.
    std::vector<std::shared_ptr<TCheckBoxWorkItem>> items;
    EXPECT_LT(Timed("TCheckBoxWorkItem",
                    [&] {
                        for (const TItemIdListRef& pidl : pidls)
                            items.push_back(std::make_shared<TCheckBoxWorkItem>(pidl, list, nullptr, 0, 0));
                    }),
              cBound);
    items.front()->DoWork();
    EXPECT_EQ(items.front()->CheckState(), ssChecked);

    // The last file completes the folder, which takes the place of all its files.
    TCheckBoxWorkItem early(pidls.back(), list, nullptr, 0, 0);
    list.AddPIDLToSelection(pidls.back());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Path(0), scratch / L"root\\*");
    EXPECT_GT(changes, 0);
    // An item reads the selection as it was when the item was made.
    early.DoWork();
    EXPECT_EQ(early.CheckState(), ssUnChecked);
    TCheckBoxWorkItem late(pidls.back(), list, nullptr, 0, 0);
    late.DoWork();
    EXPECT_EQ(late.CheckState(), ssChecked);
}

} // namespace zub
