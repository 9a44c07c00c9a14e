/*
 * Walks a TPidlHistory over four real scratch folders and compares its count, position and current
 * entry after the steps. Each test starts with a new, empty history, and within a test every step
 * builds on the position the last one left. The second test reads entries back as text, for a
 * folder with a path and for a special one.
 */
#include "ShellFixture.h"

#include "shell/PidlHistory.h"

namespace zub {

namespace {

using enum TZubShellFolder;

struct THistoryFixture : testing::Test {
    THistoryFixture()
    {
        for (const wchar_t* name : {L"one", L"two", L"three", L"four"}) {
            CreateDirectoryW((scratch / name).c_str(), nullptr);
            folders.push_back(TZubItemIdList::Create(scratch / name));
        }
    }
    TFileScratch scratch;
    std::vector<TItemIdListRef> folders;
    TPidlHistory history;
};

} // namespace

TEST_F(THistoryFixture, AddsMovesAndDropsTheForwardEntries)
{
    EXPECT_EQ(history.Position(), -1);
    // With no entries there is no position but -1, so asking for 3 changes nothing.
    history.SetPosition(3);
    EXPECT_EQ(history.Position(), -1);
    history.SetPosition(-1);
    EXPECT_FALSE(history.IsMovePossible(-1));
    EXPECT_EQ(history.CurrentItemIDList(), nullptr);

    history.Add(nullptr);
    history.Add(InvalidItemIdList());
    EXPECT_EQ(history.Count(), 0);
    for (int i = 0; i < 3; ++i)
        history.Add(folders[i]);
    // The current folder again, even as another list of it, changes nothing.
    history.Add(TZubItemIdList::Create(scratch / L"three"));
    ASSERT_EQ(history.Count(), 3);
    EXPECT_EQ(history.Position(), 2);

    // Moves stop at the ends: five back from 2 gives 0.
    history.MoveBack(5);
    EXPECT_EQ(history.Position(), 0);
    EXPECT_FALSE(history.IsMovePossible(-1));
    EXPECT_TRUE(history.IsMovePossible(2));
    EXPECT_FALSE(history.IsMovePossible(3));
    history.MoveForward(1);
    EXPECT_EQ(history.CurrentItemIDList(), folders[1]);
    EXPECT_TRUE(history.IsMovePossible(-1));
    history.MoveForward(7);
    EXPECT_EQ(history.Position(), 2);

    history.MoveBack(2);
    // Added at position 0, the folder displaces entries 1 and 2 and becomes entry 1.
    history.Add(folders[3]);
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Position(), 1);
    EXPECT_EQ(history.CurrentItemIDList(), folders[3]);
    EXPECT_FALSE(history.IsMovePossible(1));
}

TEST_F(THistoryFixture, GivesPathsOrTheNamesOfVirtualFolders)
{
    history.Add(folders[0]);
    const TItemIdListRef controls = TZubItemIdList::CreateForSpecialFolder(SF_CONTROLS);
    history.Add(controls);
    EXPECT_EQ(history.GetPaths(0), scratch / L"one");
    // The display name can only be expected where this list has no path.
    if (!controls->IsInvalid() && controls->Path().empty()) {
        EXPECT_FALSE(history.GetPaths(1).empty());
        EXPECT_EQ(history.GetPaths(1), controls->DisplayName());
    }
}

} // namespace zub
