/*
 * Checks how a batch of file change events becomes changes to the image of a volume. Coalesce
 * merges the events into pending changes by path and asks for the record behind a path; Apply
 * carries them out and has folders read again where something failed or was missed. The tests
 * replace the record look-up and the folder reader with their own functions, so that a disk can be
 * described as a map and made to fail. Both are set before the item runs. The last test covers the
 * translation of paths across folder renames.
 */
#include "ntfs/index/ChangePaths.h"
#include "ntfs/index/MftImageWorkItems.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Utf.h"
#include "support/ImageVolumeDevice.h"
#include "support/MftImageFixture.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace zub {
namespace {

using namespace test;
using enum TDirectoryChangeAction;

/// A coalesced change as a test states it.
struct TExpected {
    // The path a change is pending under. Later folder renames are already applied to it: an event
    // on N:\Top\new.txt ends up as N:\Moved\new.txt.
    std::wstring key;
    TDirectoryChangeAction event;
    // Records are given by their names in fNames, an empty one standing for -1; oldPath is a plain
    // path.
    std::wstring record, parent, oldParent, oldPath;
};

class MftImageChangeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fVolume = THostVolume::Generate(L"changes", L"-c 4096",
                                        "dir \\Top\\Inner\nfile \\Top\\a.txt size=5\nfile \\b.txt size=7\n");
    }
    static void TearDownTestSuite() { fVolume.reset(); }
    // The volume is shared, but the image is read anew for each test, since applying changes
    // alters it.
    void SetUp() override
    {
        const std::wstring image = fVolume->WindowsPath();
        SetVolumeDeviceOpener([image](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512));
        });
        fImage = TMftImage::Create(L"N:\\");
        FillOnWorker(*fImage);
        ASSERT_EQ(fImage->GetState(), TStorageState::ssFilled);
        // Names for records, so that the cases need not know which numbers the volume gave out.
        // 900 and 901 serve for items created after the image was read, and the empty name makes
        // NameOf(-1) come out empty.
        fNames = {{L"top", RecordOf(*fImage, L"N:\\Top\\")},
                  {L"inner", RecordOf(*fImage, L"N:\\Top\\Inner\\")},
                  {L"root", 5},
                  {L"new", 900},
                  {L"new2", 901},
                  {L"", -1}};
        int64_t record = -1;
        fImage->GetFiles()->GetFileIndex(fNames[L"top"], u"a.txt", record);
        fNames[L"a"] = record;
        fImage->GetFiles()->GetFileIndex(5, u"b.txt", record);
        fNames[L"b"] = record;
    }
    // Cleared only now, because a test may fill further images in its body.
    void TearDown() override { SetVolumeDeviceOpener(nullptr); }

    /// A disk that holds pDisk (path to the name of a record); pDisk must outlive it.
    TRecordNumberOfPath OnDisk(const std::map<std::wstring, std::wstring>& pDisk) const
    {
        return [&pDisk, this](const std::wstring& pPath) -> int64_t {
            // The path must match a key exactly, so a folder asked for with and without its
            // trailing backslash needs two entries, as N:\Moved has below. A path without a key is
            // not on the disk and gives -1.
            const auto found = pDisk.find(pPath);
            // at() throws for a name that fNames lacks, so a misspelt one cannot pass for an
            // absent file.
            return found == pDisk.end() ? -1 : fNames.at(found->second);
        };
    }
    /// Coalesces pEvents against a disk that holds pDisk (path to the name of a record) after them.
    std::vector<TExpected> Coalesce(const std::vector<TFileChangeMonitorData>& pEvents,
                                    const std::map<std::wstring, std::wstring>& pDisk)
    {
        TFileChangeMonitorWorkItem item(L"N:\\", fImage, static_cast<int>(pEvents.size()) - 1, {});
        item.SetRecordNumberOfPath(OnDisk(pDisk));
        item.Coalesce(pEvents);
        std::vector<TExpected> pending;
        // The cases list their changes in ascending order of key, as Pending yields them:
        // N:\NewDir stands before N:\Top\a.txt although the removal was reported first.
        for (const auto& [key, change] : item.Pending())
            pending.push_back({key, change.FileChangeMonitorData.Event, NameOf(change.MftRecordNumber),
                               NameOf(change.NewParentMftRecordNumber), NameOf(change.OldParentMftRecordNumber),
                               change.FileChangeMonitorData.OldPath});
        return pending;
    }
    std::wstring NameOf(int64_t pRecord) const
    {
        // A record without a name appears as its number, which keeps a wrong result readable.
        for (const auto& [name, record] : fNames)
            if (record == pRecord)
                return name;
        return std::to_wstring(pRecord);
    }

    static inline std::unique_ptr<THostVolume> fVolume;
    std::shared_ptr<TMftImage> fImage;
    std::map<std::wstring, int64_t> fNames;
};

std::string Describe(const std::vector<TExpected>& pChanges)
{
    // With one line per change, a single string comparison covers the count, the order and the
    // fields, and a failure prints both sides in full.
    std::string text;
    for (const auto& change : pChanges)
        text += ToUtf8(change.key) + " " + std::to_string(static_cast<int>(change.event)) + " " +
                ToUtf8(change.record) + " in " + ToUtf8(change.parent) + " from " + ToUtf8(change.oldParent) + " " +
                ToUtf8(change.oldPath) + "\n";
    return text;
}

TEST_F(MftImageChangeTest, EventsCoalesceIntoOneChangePerPath)
{
    const std::wstring top = L"N:\\Top\\", root = L"N:\\";
    // A removal and a creation become one move when the new path holds the removed item's record,
    // is of the same kind and lies in another folder: a.txt leaves Top, its record turns up as
    // N:\a.txt, and one dcFileMove with the old parent and path remains. Within one folder, or
    // between a file and a folder, the record counts as reused and both changes stay.
    const struct {
        const char* what;
        std::vector<TFileChangeMonitorData> events;
        // The disk as it is after the whole batch. new.txt, created but absent here, leaves no
        // change at all, while a.txt, renamed to an absent z.txt, becomes a removal of the old
        // entry.
        std::map<std::wstring, std::wstring> disk;
        std::vector<TExpected> expected;
    } cases[] = {
        {"created and removed again", {{top + L"new.txt", L"", dcFileCreate}}, {{top, L"top"}}, {}},
        {"moved as removal and creation",
         {{top + L"a.txt", L"", dcDelete}, {root + L"a.txt", L"", dcFileCreate}},
         {{root + L"a.txt", L"a"}, {root, L"root"}, {top, L"top"}},
         {{root + L"a.txt", dcFileMove, L"a", L"root", L"top", top + L"a.txt"}}},
        {"a record reused in the same folder keeps the removal of the old name",
         {{top + L"a.txt", L"", dcDelete}, {top + L"c.txt", L"", dcFileCreate}},
         {{top + L"c.txt", L"a"}, {top, L"top"}},
         {{top + L"a.txt", dcFileDelete, L"a", L"top", L"", L""},
          {top + L"c.txt", dcFileCreate, L"a", L"top", L"", L""}}},
        {"a rename merged into a move keeps the first old path and parent",
         {{top + L"x.txt", top + L"a.txt", dcFileRename},
          {top + L"x.txt", L"", dcDelete},
          {root + L"y.txt", L"", dcFileCreate}},
         {{root + L"y.txt", L"a"}, {root, L"root"}, {top, L"top"}},
         {{root + L"y.txt", dcFileMove, L"a", L"root", L"top", top + L"a.txt"}}},
        // The file system gives a freed record to the next item created, of either kind.
        {"a removed folder's record reused for a file elsewhere is no move",
         {{top + L"Inner", L"", dcDelete}, {root + L"c.txt", L"", dcFileCreate}},
         {{root + L"c.txt", L"inner"}, {root, L"root"}, {top, L"top"}},
         {{top + L"Inner", dcFolderDelete, L"inner", L"top", L"", L""},
          {root + L"c.txt", dcFileCreate, L"inner", L"root", L"", L""}}},
        {"a removed file's record reused for a folder elsewhere is no move",
         {{top + L"a.txt", L"", dcDelete}, {root + L"NewDir", L"", dcFolderCreate}},
         {{root + L"NewDir", L"a"}, {root, L"root"}, {top, L"top"}},
         {{root + L"NewDir", dcFolderCreate, L"a", L"root", L"", L""},
          {top + L"a.txt", dcFileDelete, L"a", L"top", L"", L""}}},
        {"a rename pair across folders names the old folder",
         {{root + L"a.txt", top + L"a.txt", dcFileRename}},
         {{root + L"a.txt", L"a"}, {root, L"root"}, {top, L"top"}},
         {{root + L"a.txt", dcFileRename, L"a", L"root", L"top", top + L"a.txt"}}},
        {"an item of the drive root is found in the image",
         {{root + L"b.txt", L"", dcDelete}},
         {{root, L"root"}},
         {{root + L"b.txt", dcFileDelete, L"b", L"root", L"", L""}}},
        {"a removed folder",
         {{top + L"Inner", L"", dcDelete}},
         {{top, L"top"}},
         {{top + L"Inner", dcFolderDelete, L"inner", L"top", L"", L""}}},
        {"created, then its folder renamed",
         {{top + L"new.txt", L"", dcFileCreate}, {root + L"Moved", root + L"Top", dcFolderRename}},
         {{root + L"Moved\\new.txt", L"new"}, {root + L"Moved\\", L"top"}, {root + L"Moved", L"top"}, {root, L"root"}},
         {{root + L"Moved", dcFolderRename, L"top", L"root", L"root", root + L"Top"},
          {root + L"Moved\\new.txt", dcFileCreate, L"new", L"top", L"", L""}}},
        {"removed after its folder was renamed",
         {{root + L"Moved", root + L"Top", dcFolderRename}, {root + L"Moved\\a.txt", L"", dcDelete}},
         {{root + L"Moved", L"top"}, {root + L"Moved\\", L"top"}, {root, L"root"}},
         {{root + L"Moved", dcFolderRename, L"top", L"root", L"root", root + L"Top"},
          {root + L"Moved\\a.txt", dcFileDelete, L"a", L"top", L"", top + L"a.txt"}}},
        {"created, then renamed",
         {{top + L"p.txt", L"", dcFileCreate}, {top + L"q.txt", top + L"p.txt", dcFileRename}},
         {{top + L"q.txt", L"new2"}, {top, L"top"}},
         {{top + L"q.txt", dcFileRename, L"new2", L"top", L"top", top + L"p.txt"}}},
        {"a rename whose new name is gone again removes the old entry",
         {{top + L"z.txt", top + L"a.txt", dcFileRename}},
         {{top, L"top"}},
         {{top + L"z.txt", dcFileDelete, L"a", L"top", L"", top + L"a.txt"}}},
    };
    for (const auto& [what, events, disk, expected] : cases) {
        const auto pending = Coalesce(events, disk);
        EXPECT_EQ(Describe(pending), Describe(expected)) << what;
    }
}

TEST_F(MftImageChangeTest, AFailingChangeOrFolderCostsOnlyItself)
{
    const std::wstring root = L"N:\\", moved = L"N:\\Moved";
    const std::vector<TFileChangeMonitorData> events = {
        {moved, L"N:\\Top", dcFolderRename},
        {root + L"c.txt", root + L"b.txt", dcFileRename},
        {moved + L"\\a.txt", L"", dcDelete},
        // Neither on the disk nor in the image: their folders are read again at the end of the batch.
        {root + L"gone.txt", L"", dcDelete},
        {moved + L"\\gone.txt", L"", dcDelete},
    };
    const std::map<std::wstring, std::wstring> disk = {
        {moved, L"top"}, {moved + L"\\", L"top"}, {root, L"root"}, {root + L"c.txt", L"b"}};
    TFileChangeMonitorWorkItem item(L"N:\\", fImage, static_cast<int>(events.size()) - 1, {});
    item.SetRecordNumberOfPath(OnDisk(disk));
    // The renamed folder's re-read within its change fails, and so does the drive root's at the end of the batch;
    // the changes after them are applied and the folders after them are still read.
    std::vector<std::wstring> read;
    item.SetDiskFolderReader([&](const std::wstring& pFolder, std::vector<TDiskEntry>&) -> bool {
        // Recorded before a throw, so that failed reads count too and the size is 1 during the
        // first one.
        read.push_back(pFolder);
        // Fails only within the rename; the read of the same folder at the end of the batch goes
        // through.
        if (pFolder == moved + L"\\" && read.size() == 1)
            throw std::runtime_error("the folder cannot be read");
        if (pFolder == root)
            throw std::runtime_error("the root cannot be read");
        return false;
    });
    item.Coalesce(events);
    // Neither exception may leave Apply, or the changes after the failed one would be lost.
    ASSERT_NO_THROW(item.Apply());

    const auto listing = ImageListing(*fImage);
    EXPECT_TRUE(listing.contains(root + L"c.txt")) << "the rename after the failed change";
    EXPECT_FALSE(listing.contains(root + L"b.txt"));
    // Folders end in a backslash in the listing. The rename took effect although the read that
    // belongs to it failed.
    EXPECT_TRUE(listing.contains(moved + L"\\"));
    EXPECT_FALSE(listing.contains(moved + L"\\a.txt"));
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read.front(), moved + L"\\");
    // The search starts behind the first read, which belongs to the rename, to find the root among
    // those at the end of the batch.
    EXPECT_NE(std::find(read.begin() + 1, read.end(), root), read.end());
    EXPECT_EQ(read.back(), moved + L"\\") << "the folder after the root that failed";
}

// The disk fails to answer for one change: that change costs itself, its folder is read again, the others are
// applied and the item ends normally, so that its work-done handler runs and the image hands out its next changes.
TEST_F(MftImageChangeTest, AChangeTheDiskCannotAnswerForCostsOnlyItself)
{
    // DoWork takes its changes from the image's own monitor list, so they are queued there and not
    // handed to Coalesce.
    for (const TFileChangeMonitorData& change : std::vector<TFileChangeMonitorData>{
             {L"N:\\Top\\bad.txt", L"", dcFileCreate},
             {L"N:\\c.txt", L"N:\\b.txt", dcFileRename},
         })
        fImage->GetFileChangeMonitorList().Add(change);
    const std::map<std::wstring, std::wstring> disk = {
        {L"N:\\", L"root"}, {L"N:\\Top\\", L"top"}, {L"N:\\c.txt", L"b"}};
    TFileChangeMonitorWorkItem item(L"N:\\", fImage, 1, {});
    item.SetRecordNumberOfPath([onDisk = OnDisk(disk)](const std::wstring& pPath) -> int64_t {
        // Throwing differs from returning -1, which would say that the file is not on the disk.
        if (pPath == L"N:\\Top\\bad.txt")
            throw EOSError(ERROR_IO_DEVICE);
        return onDisk(pPath);
    });
    std::vector<std::wstring> read;
    item.SetDiskFolderReader([&](const std::wstring& pFolder, std::vector<TDiskEntry>&) {
        read.push_back(pFolder);
        return false;
    });
    ASSERT_NO_THROW(item.DoWork());
    const auto listing = ImageListing(*fImage);
    EXPECT_TRUE(listing.contains(L"N:\\c.txt"));
    EXPECT_FALSE(listing.contains(L"N:\\b.txt"));
    // Exactly one read, of the folder with the failed change; the rename in the root succeeded and
    // asks for none.
    EXPECT_EQ(read, std::vector<std::wstring>{L"N:\\Top\\"});
}

// A batch whose changes all find what they expect reads no folder again, unless the monitor misses changes: then
// every folder it touched is read.
TEST_F(MftImageChangeTest, FoldersAreReadAgainForChangesThatMissedOrWhenTheMonitorMissesChanges)
{
    const std::vector<TFileChangeMonitorData> events = {
        {L"N:\\c.txt", L"N:\\b.txt", dcFileRename},
        {L"N:\\Top\\a.txt", L"", dcDelete},
    };
    const std::map<std::wstring, std::wstring> disk = {
        {L"N:\\", L"root"}, {L"N:\\Top\\", L"top"}, {L"N:\\c.txt", L"b"}};
    for (const bool everyTouched : {false, true}) {
        // Each round needs a fresh image, because applying the changes renames and removes the
        // files they refer to.
        auto image = TMftImage::Create(L"N:\\");
        FillOnWorker(*image);
        image->SetReadTouchedFoldersAgain(everyTouched);
        TFileChangeMonitorWorkItem item(L"N:\\", image, static_cast<int>(events.size()) - 1, {});
        item.SetRecordNumberOfPath(OnDisk(disk));
        // A set, because it matters which folders are read and not how often.
        std::set<std::wstring> read;
        item.SetDiskFolderReader([&](const std::wstring& pFolder, std::vector<TDiskEntry>&) {
            read.insert(pFolder);
            return false;
        });
        item.Coalesce(events);
        item.Apply();

        const auto listing = ImageListing(*image);
        EXPECT_TRUE(listing.contains(L"N:\\c.txt"));
        EXPECT_FALSE(listing.contains(L"N:\\b.txt"));
        EXPECT_FALSE(listing.contains(L"N:\\Top\\a.txt"));
        const std::set<std::wstring> expected =
            everyTouched ? std::set<std::wstring>{L"N:\\", L"N:\\Top\\"} : std::set<std::wstring>{};
        EXPECT_EQ(read, expected);
    }
}

TEST(ChangePathsTest, FolderRenamesMovePathsForwardForTheDiskAndBackForTheImage)
{
    const std::vector<TFileChangeMonitorData> changes = {
        {L"N:\\A\\x", L"", dcFileCreate},     {L"N:\\B", L"N:\\A", dcFolderRename}, {L"N:\\B\\y", L"", dcFileCreate},
        {L"N:\\C", L"N:\\B", dcFolderRename}, {L"N:\\C\\z", L"", dcDelete},         {L"N:\\AB\\w", L"", dcDelete},
    };
    // The index passed below is the position of an event in changes. OnDisk applies the folder
    // renames that come after it, InImage undoes those that come before it.
    const TChangePaths paths(changes);
    // The renames at 1 and 3 both follow event 0, so A becomes B and then C.
    EXPECT_EQ(paths.OnDisk(0, L"N:\\A\\x"), L"N:\\C\\x");
    EXPECT_EQ(paths.OnDisk(2, L"N:\\B\\y"), L"N:\\C\\y");
    EXPECT_EQ(paths.OnDisk(4, L"N:\\C\\z"), L"N:\\C\\z");
    // Going back from event 4, C was B before the rename at 3, and B was A before the one at 1.
    EXPECT_EQ(paths.InImage(4, L"N:\\C\\z"), L"N:\\A\\z");
    EXPECT_EQ(paths.InImage(2, L"N:\\B\\y"), L"N:\\A\\y");
    EXPECT_EQ(paths.InImage(5, L"N:\\AB\\w"), L"N:\\AB\\w") << "only whole components match";
    // The new name of a rename is changed only by later ones, here from B to C by the one at 3.
    EXPECT_EQ(paths.OnDisk(1, L"N:\\B"), L"N:\\C");
    // The drive matches in either case, and the components start behind it; a path on another
    // drive gives no result instead of an empty list.
    EXPECT_EQ(*PathComponentsBelow(L"N:\\", L"n:\\Top\\a.txt"), (std::vector<std::wstring_view>{L"Top", L"a.txt"}));
    EXPECT_FALSE(PathComponentsBelow(L"N:\\", L"M:\\Top"));
}

} // namespace
} // namespace zub
