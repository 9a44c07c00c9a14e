/*
 * Runs folder size work items directly through DoWork and checks their counts on plain, missing
 * and linked paths. Scan makes a new item each time, so no totals carry over from one scan to the
 * next. The expected numbers rest on the selection tree and on the links that a test adds to it.
 * The reader for link targets belongs to no single item and stays set from one scan to the next.
 */
#include "SelectionFixture.h"

#include "foundation/files/PathChecks.h"
#include "shell/FolderSizeWorkItem.h"

namespace zub {

namespace {

// A test's reader captures the fixture through this, so the destructor takes it out before the
// fixture is gone.
struct TFolderSizeTest : TSelectionTree {
    ~TFolderSizeTest() override { TZubFolderSizeWorkItem::SetReparseTargetReader(nullptr); }
    std::unique_ptr<TZubFolderSizeWorkItem> Scan(const std::wstring& pPath, bool pFollow = false)
    {
        auto item = std::make_unique<TZubFolderSizeWorkItem>(pPath, true, pFollow);
        item->DoWork();
        return item;
    }
};

} // namespace

// The scanned folder counts itself: a and s make 2 folders, f1, f2 and s\g make 3 files. A file as
// the starting point gives one file and no folder, and a missing path counts no folder.
TEST_F(TFolderSizeTest, CountsAFolderWithItselfAndAFileOnce)
{
    const auto folder = Scan(Path(L"a"));
    EXPECT_EQ(folder->FolderCount(), 2);
    EXPECT_EQ(folder->FileCount(), 3);
    EXPECT_EQ(folder->Size(), GetFileSizeOfPath(Path(L"a\\f1")) + GetFileSizeOfPath(Path(L"a\\f2")) +
                                  GetFileSizeOfPath(Path(L"a\\s\\g")));
    const auto file = Scan(Path(L"b.txt"));
    EXPECT_EQ(file->FolderCount(), 0);
    EXPECT_EQ(file->FileCount(), 1);
    EXPECT_EQ(file->Size(), GetFileSizeOfPath(Path(L"b.txt")));
    EXPECT_EQ(Scan(Path(L"gone"))->FolderCount(), 0);
}

TEST_F(TFolderSizeTest, ADriveRootCountsAsOneFolder)
{
    // Unlike Scan, this passes false as the second argument, and the result is the root alone.
    TZubFolderSizeWorkItem item(L"C:\\", false, false);
    item.DoWork();
    EXPECT_EQ(item.FolderCount(), 1);
    EXPECT_EQ(item.FileCount(), 0);
}

TEST_F(TFolderSizeTest, LinksAreFollowedOnlyWhenAskedAndNeverBackIntoTheTree)
{
    MakeHostLink(Path(L"a\\s"), Path(L"inside"));
    MakeHostLink(scratch.Path(), Path(L"a\\up"));
    EXPECT_EQ(Scan(Path(L""))->FileCount(), 5);
    // With links followed: "up" leads above the root, back into this descent, and ends there; "inside" leads
    // below the root and is passed over once its target is known.
    TZubFolderSizeWorkItem::SetReparseTargetReader(
        [this](std::wstring_view pPath) { return pPath.ends_with(L"inside") ? Path(L"a\\s") : std::wstring(); });
    // The reader knows "inside" but gives an empty target for "up", so the way back into the tree
    // has to be noticed during the descent itself.
    const auto followed = Scan(Path(L""), true);
    EXPECT_EQ(followed->FileCount(), 6); // other.txt, reached through "up"
    EXPECT_EQ(followed->FolderCount(), 4);
}

TEST_F(TFolderSizeTest, ALinkToAFolderOfTheTreeIsCountedOnceWhateverFormItsTargetTakes)
{
    // Taken before the links exist, so it holds the totals of the tree alone. Both links lead to
    // a\s, which the followed scan also reaches as a plain folder, so the totals must not grow.
    const auto plain = Scan(Path(L""));
    // A relative target counts from the folder that holds the link.
    Host({"/bin/ln", "-s", "a/s", HostPath(Path(L"relative"))});
    MakeHostLink(Path(L"a\\s"), Path(L"absolute"));
    const auto followed = Scan(Path(L""), true);
    EXPECT_EQ(followed->FileCount(), plain->FileCount());
    EXPECT_EQ(followed->Size(), plain->Size());
}

TEST(ReparseTargetTest, APlainFolderHasNone)
{
    TFileScratch scratch;
    EXPECT_EQ(TZubFolderSizeWorkItem::GetReparseTarget(scratch.Path()), L"");
}

} // namespace zub
