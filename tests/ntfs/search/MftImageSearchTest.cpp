/*
 * Generates one NTFS volume for the whole suite, fills a fresh pair of images from it for every
 * test, and runs text searches over them on the global thread pool. Finished work items arrive at
 * the after-search listener, which records them in fFinished and fFound; tests read these once the
 * search count is back at zero. The cases cover matching, the choice of drives, cancellation,
 * renames during a search, an exclude that throws, and owners released while items run. The device
 * opener, the inclusion source and the pool are global state, so SetUp and TearDown put them in
 * place and take them away in a fixed order.
 */
#include "ntfs/search/MftImageSearch.h"

#include "ntfs/patterns/Pattern.h"
#include "platform/runtime/Exception.h"

#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/MftImage.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "ntfs/volume/ReadFileMftEnumerator.h"
#include "support/ImageVolumeDevice.h"
#include "support/MftImageFixture.h"
#include "support/PumpUntil.h"
#include "support/VolumeListing.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <atomic>
#include <set>
#include <thread>

namespace zub {
namespace {

using namespace test;

/// Two images of one generated volume, as drives Q: and R:, searched through the global pool. The expected results
/// are the shell's own mask matching (PathMatchSpecW) over the volume's listing as the table reader gives it.
class MftImageSearchTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The named files give the tests paths they can spell out, and the 3000 random entries add
        // bulk whose matches are known only through the listing. The fixed seed keeps those names
        // the same from run to run.
        fVolume = THostVolume::Generate(L"search", L"-c 4096",
                                        "dir \\Docs\ndir \\Docs\\Old\nfile \\Docs\\report.txt size=5\n"
                                        "file \\Docs\\Old\\report-2019.txt size=7\nfile \\notes.log size=3\n"
                                        "random 3000 seed=11 under=\\Random\n");
        // The reader gets its device through the opener, so the opener must be set before the
        // reader is constructed and may go once all items are read.
        SetVolumeDeviceOpener(Opener());
        TReadFileMftEnumerator reader(L"Q:\\");
        const std::vector<TReadItem> items = ReadAll(reader);
        SetVolumeDeviceOpener(nullptr);
        // Every name's path, from the parent links of the items themselves.
        std::map<int64_t, const TReadItem*> folders;
        // Folders are gathered in a pass of their own, so a child may come before its parent in
        // reading order. The map points into items, which is const and therefore never moves its
        // elements.
        for (const auto& item : items)
            if (item.Folder)
                folders[item.Record] = &item;
        // Each path is built from the name upwards: report-2019.txt becomes Old\report-2019.txt,
        // then Docs\Old\report-2019.txt, and the walk stops when the parent is record 5. The
        // leading backslash is added when the entry is stored.
        for (const auto& item : items) {
            std::wstring path(AsWideText(item.Name));
            // Record 5 is the root directory of an NTFS volume. It skips the walk here and is kept
            // out of the listing below.
            bool reachesRoot = item.Record == 5;
            for (int64_t parent = item.Parent; !reachesRoot;) {
                if (parent == 5) {
                    reachesRoot = true;
                    break;
                }
                const auto folder = folders.find(parent);
                // A chain of parents that breaks before the root leaves reachesRoot false, so the
                // item does not enter the listing.
                if (folder == folders.end())
                    break;
                path = std::wstring(AsWideText(folder->second->Name)) + L"\\" + path;
                parent = folder->second->Parent;
            }
            if (reachesRoot && item.Record != 5)
                fListing.push_back({L"\\" + path, std::wstring(AsWideText(item.Name)), item.Folder});
        }
    }
    // The returned lambda holds its own copy of the image path and ignores the drive name it is
    // given, which is how Q: and R: both show the same volume. Each call makes a new device.
    static TVolumeDeviceOpener Opener()
    {
        const std::wstring image = fVolume->WindowsPath();
        return [image](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512));
        };
    }
    static void TearDownTestSuite() { fVolume.reset(); }

    void SetUp() override
    {
        CreateGlobalThreadPool();
        SetVolumeDeviceOpener(Opener());
        for (const wchar_t* drive : {L"Q:\\", L"R:\\"}) {
            auto image = TMftImage::Create(drive, &fOwner);
            FillOnWorker(*image);
            ASSERT_EQ(image->GetState(), TStorageState::ssFilled);
            // Starts switched on, so that the cancellation test can tell that it is on again when
            // no search runs.
            image->SetProcessFileChangeMonitorEvents(true);
            fImages.push_back(image);
        }
        // The lambda returns a copy of the list, so a search works from its own references to the
        // images.
        fSearch = std::make_unique<TMftImageSearch>([this] { return fImages; });
        fSearch->SetOnAfterSearch([this](ISearchMftImageWorkItem& pItem) {
            auto& item = dynamic_cast<TSearchMftImageWorkItem&>(pItem);
            // Count is read inside the listener, because the tests check that an item is still
            // counted while its listener runs.
            fFinished.push_back({item.GetDriveName(), item.SearchOptions().SearchPattern(), fSearch->Count()});
            // A drive gets its key in fFound only with its first result, so fFound stays empty
            // when no drive finds anything.
            for (const auto& result : item.GetSearchResultList())
                fFound[item.GetDriveName()].insert(PathOf(*item.GetImage(), result));
        });
    }
    void TearDown() override
    {
        // The search goes first, since its callbacks capture this fixture. The pool is freed after
        // the wait for its running work, and the images are dropped only then.
        fSearch.reset();
        SetSearchInclusionSource(nullptr);
        PumpUntil([] { return !GlobalThreadPool()->WorkActive(); });
        FreeGlobalThreadPool();
        fImages.clear();
        SetVolumeDeviceOpener(nullptr);
    }

    /// The path below the root, as the listing has it.
    static std::wstring PathOf(const IMftImage& pImage, const TMftItemData& pItem)
    {
        const std::wstring full = pImage.GetFullPath(pItem.ParentMftRecordNumber(), AsWideText(pItem.Name()));
        // Cuts off the drive letter and colon, so "Q:\Docs\report.txt" becomes "\Docs\report.txt"
        // and compares equal for both drives.
        return full.substr(2);
    }
    struct TListed {
        /// Below the root: "\Docs\report.txt".
        std::wstring Path;
        std::wstring Name;
        bool Folder;
    };
    /// The listed paths that pAccepts takes.
    static std::multiset<std::wstring> Expected(const std::function<bool(const TListed&)>& pAccepts)
    {
        // A multiset, so that a path the search reports twice differs from a listing that has it
        // once.
        std::multiset<std::wstring> paths;
        for (const auto& listed : fListing)
            if (pAccepts(listed))
                paths.insert(listed.Path);
        return paths;
    }
    // Both records are cleared first, so afterwards they hold the results of this search alone. A
    // timeout in the ASSERT leaves only this helper, and the calling test carries on.
    void SearchAndWait(std::wstring_view pText, const TExcludePatternList* pExcludes = nullptr)
    {
        fFinished.clear();
        fFound.clear();
        fSearch->Search(pText, pExcludes);
        ASSERT_TRUE(PumpUntil([this] { return fSearch->Count() == 0; }, std::chrono::seconds(30)))
            << std::wstring(pText);
    }

    struct TFinished {
        std::wstring Drive;
        std::wstring Text;
        // The search count as the listener saw it: 2 and then 1 for a search over two drives.
        int CountWhileListening;
    };
    static inline std::unique_ptr<THostVolume> fVolume;
    static inline std::vector<TListed> fListing;
    // Declared before fImages so that it is destroyed after them, as the images are created with
    // its address.
    TFakeImageOwner fOwner;
    std::vector<IMftImageRef> fImages;
    std::unique_ptr<TMftImageSearch> fSearch;
    std::vector<TFinished> fFinished;
    // Found paths below the root, keyed by drive as in "Q:\".
    std::map<std::wstring, std::multiset<std::wstring>> fFound;
};

// PathMatchSpecW has to match the whole text and ignores case, so a bare search word such as
// "report" is given to it as "*report*".
bool ShellMatches(const std::wstring& pText, const wchar_t* pMask)
{
    return PathMatchSpecW(pText.c_str(), pMask) != FALSE;
}

TEST_F(MftImageSearchTest, FindsOnEveryDriveWhatABruteForceScanOfTheListingFinds)
{
    const auto byName = [](const wchar_t* pMask) {
        return [pMask](const TListed& pEntry) { return !pEntry.Folder && ShellMatches(pEntry.Name, pMask); };
    };
    const struct {
        const wchar_t* text;
        std::function<bool(const TListed&)> oracle;
        // True searches folders alone and false files alone; the oracle must filter by the same
        // kind.
        bool folders;
    } cases[] = {
        {L"report", byName(L"*report*"), false},
        {L"*.log", byName(L"*.log"), false},
        {L"/^report-[0-9]+[.]txt$/", byName(L"report-????.txt"), false},
        {L"/Old\\\\report/", [](const TListed& e) { return !e.Folder && ShellMatches(e.Path, L"*\\Old\\report*"); },
         false},
        {L"Docs\\*.txt", [](const TListed& e) { return !e.Folder && ShellMatches(e.Path, L"*Docs\\*.txt"); }, false},
        {L"Old", [](const TListed& e) { return e.Folder && ShellMatches(e.Name, L"*Old*"); }, true},
        {L"*.log;report",
         [](const TListed& e) {
             // One condition joined by "or", so a name that fits both masks is expected once and
             // not once for each pattern.
             return !e.Folder && (ShellMatches(e.Name, L"*.log") || ShellMatches(e.Name, L"*report*"));
         },
         false},
    };
    for (const auto& [text, oracle, folders] : cases) {
        // The first flag takes in files and the second folders. The value is copied into the
        // lambda, which outlives this pass of the loop as the installed source.
        SetSearchInclusionSource([folders = folders] { return TSearchInclusion{!folders, folders}; });
        SearchAndWait(text);
        const auto expected = Expected(oracle);
        ASSERT_EQ(fFinished.size(), 2u) << text;
        for (const wchar_t* drive : {L"Q:\\", L"R:\\"})
            EXPECT_EQ(fFound[drive], expected) << text << " on " << drive;
        // Two items are counted at the start and each leaves the count after its listener has run,
        // so the first listener sees 2 and the last sees 1.
        EXPECT_EQ(fFinished.back().CountWhileListening, 1) << "the last listener sees the last drive";
        EXPECT_EQ(fFinished.front().CountWhileListening, 2);
    }

    // Excludes veto what an include found, and are counted.
    SetSearchInclusionSource(nullptr);
    TExcludePatternList excludes(false, TPatternType::ptyExclude);
    excludes.Add(L"Old", TPatternTarget::ptaParentFolderName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    SearchAndWait(L"report", &excludes);
    // For "\Docs\Old\report-2019.txt" end is 9 and the backslash before it is at 5, so three
    // characters from 6 on give "Old". The path needs a second backslash: for an entry in the
    // root, end - 1 would wrap around.
    const auto parentName = [](const std::wstring& pPath) {
        const size_t end = pPath.rfind(L'\\');
        return pPath.substr(pPath.rfind(L'\\', end - 1) + 1, end - pPath.rfind(L'\\', end - 1) - 1);
    };
    // An entry directly below the root has no backslash after the first and is kept without asking
    // parentName, which could not handle it.
    const auto kept = Expected([&](const TListed& e) {
        return !e.Folder && ShellMatches(e.Name, L"*report*") &&
               (e.Path.find(L'\\', 1) == std::wstring::npos || !ShellMatches(parentName(e.Path), L"*Old*"));
    });
    EXPECT_EQ(fFound[L"Q:\\"], kept);
    // These two check the oracle itself, since an expectation that excluded nothing could agree
    // with a search that did the same.
    EXPECT_TRUE(kept.contains(L"\\Docs\\report.txt"));
    EXPECT_FALSE(kept.contains(L"\\Docs\\Old\\report-2019.txt"));
}

TEST_F(MftImageSearchTest, ARootedPathSearchesItsDriveOnlyAndAnUnknownDriveNothing)
{
    // No inclusion source is set, and then files alone are searched: the folder \Docs\Old fits the
    // mask too but is not expected.
    SearchAndWait(L"R:\\Docs\\*");
    ASSERT_EQ(fFinished.size(), 1u);
    EXPECT_EQ(fFinished[0].Drive, L"R:\\");
    EXPECT_EQ(fFound[L"R:\\"],
              Expected([](const TListed& e) { return !e.Folder && ShellMatches(L"R:" + e.Path, L"R:\\Docs\\*"); }));
    EXPECT_TRUE(fFound[L"R:\\"].contains(L"\\Docs\\report.txt"));

    // Calls Search directly, because the count must be zero at once, with no waiting. The pumping
    // that follows gives a stray listener call 200 ms to show itself.
    fFinished.clear();
    fSearch->Search(L"E:\\*", nullptr);
    EXPECT_EQ(fSearch->Count(), 0);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(fFinished.empty());
    EXPECT_TRUE(fSearch->SearchFinished());
    EXPECT_EQ(fSearch->SearchProgress(), 0);
}

TEST_F(MftImageSearchTest, TheNextKeystrokeCancelsTheRunningSearch)
{
    // Repeated because each round may catch the cancelled items at a different point of their
    // work.
    for (int round = 0; round < 5; ++round) {
        fFinished.clear();
        fSearch->Search(L"r", nullptr);
        fSearch->Search(L"re", nullptr);
        fSearch->Search(L"rep", nullptr);
        ASSERT_TRUE(PumpUntil([this] { return fSearch->Count() == 0; }, std::chrono::seconds(30)));
        // A zero count speaks for the last search only. Waiting until the pool is idle lets
        // cancelled items end too, so a wrong listener call from one of them would be in
        // fFinished.
        PumpUntil([] { return !GlobalThreadPool()->WorkActive(); });
        ASSERT_EQ(fFinished.size(), 2u) << "each drive once, for the last text only";
        for (const auto& finished : fFinished)
            EXPECT_EQ(finished.Text, L"rep");
    }
    for (const auto& image : fImages)
        EXPECT_TRUE(image->GetProcessFileChangeMonitorEvents()) << "no search runs: changes are processed again";
}

TEST_F(MftImageSearchTest, SearchesWhileChangesAreAppliedToTheImage)
{
    const IMftImageRef image = fImages[0];
    int64_t docs = -1;
    {
        // The folder table is read under the lock, and the block releases it before the writer
        // thread begins to change the image.
        const TImageReadLock lock = image->LockForReading();
        for (const auto& [record, folder] : *image->GetFolders())
            if (folder.Name() == u"Docs")
                docs = record;
    }
    ASSERT_GT(docs, 0);
    std::atomic<bool> stop = false;
    std::atomic<int> renames = 0;
    // The flag tells which name the file has now, and renames counts the finished changes, so an
    // even count means report.txt and an odd one renamed.dat.
    std::thread writer([&] {
        for (bool there = true; !stop; there = !there, ++renames)
            image->RenameFileEntry(docs, there ? u"report.txt" : u"renamed.dat",
                                   there ? u"renamed.dat" : u"report.txt");
    });
    for (int i = 0; i < 20; ++i) {
        // Asks for both names, so the file must be found exactly once whichever name it has when
        // the search reaches it.
        SearchAndWait(L"report.txt;renamed.dat");
        const auto& found = fFound[L"Q:\\"];
        EXPECT_EQ(found.count(L"\\Docs\\report.txt") + found.count(L"\\Docs\\renamed.dat"), 1u)
            << "a search sees the image before or after a change, never half of one";
    }
    // The join has to be reached on every path, because destroying a joinable std::thread ends the
    // process. A failed wait in SearchAndWait returns from that helper only and so does not skip
    // it.
    stop = true;
    writer.join();
    // More renames than the 20 searches shows that the writer was really at work beside them.
    EXPECT_GT(renames, 20);
    if (renames % 2 == 1)
        image->RenameFileEntry(docs, u"renamed.dat", u"report.txt");
}

/// An exclude whose test fails, as a pattern that can't be evaluated would.
class TFailingPattern final : public TCustomPattern {
public:
    TFailingPattern() { Initialize(L"broken", TPatternTarget::ptaObjectName, TPatternType::ptyExclude); }
    // Both ways of testing throw, so the search fails whichever of them it uses.
    bool MatchesString(std::wstring_view) const override { throw EConvertError(L"The pattern can't be tested."); }
    bool Matches(TPatternSubject&, bool) const override { throw EConvertError(L"The pattern can't be tested."); }
    TPatternClass PatternClass() const noexcept override { return TPatternClass::pcExact; }
    std::wstring_view ClassName() const noexcept override { return L"TExactPattern"; }
};

TEST_F(MftImageSearchTest, ASearchThatFailsByAnErrorStillEndsWithAnEmptyResult)
{
    TExcludePatternList excludes(false, TPatternType::ptyExclude);
    excludes.Add(std::make_shared<TFailingPattern>());
    SearchAndWait(L"report", &excludes);
    // The failed items still reach the listener, one for each drive; only their results are
    // missing.
    ASSERT_EQ(fFinished.size(), 2u);
    EXPECT_TRUE(fFound.empty());
    EXPECT_EQ(fSearch->Count(), 0);
    // The next search runs as usual.
    SearchAndWait(L"report");
    EXPECT_FALSE(fFound[L"Q:\\"].empty());
}

/// An exclude that holds every search item inside it until the test opens the gate.
class TGatePattern final : public TCustomPattern {
public:
    TGatePattern() { Initialize(L"gate", TPatternTarget::ptaObjectName, TPatternType::ptyExclude); }
    bool MatchesString(std::wstring_view) const override { return Wait(); }
    bool Matches(TPatternSubject&, bool) const override { return Wait(); }
    TPatternClass PatternClass() const noexcept override { return TPatternClass::pcExact; }
    std::wstring_view ClassName() const noexcept override { return L"TExactPattern"; }

    // Counts the threads now inside Wait. It is atomic because pool threads change it while the
    // test reads it, and mutable because matching is const.
    mutable std::atomic<int> Waiting = 0;
    std::atomic<bool> Open = false;

private:
    // Answers false, so the gate excludes nothing and only delays. Once Open is set, later calls
    // return without sleeping.
    bool Wait() const
    {
        ++Waiting;
        // The ten seconds end the wait even if the test fails before it opens the gate; otherwise
        // the pool could never become idle in TearDown.
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        while (!Open && ::GetTickCount64() < deadline)
            ::Sleep(1);
        --Waiting;
        return false;
    }
};

TEST_F(MftImageSearchTest, FreeingTheSearchOrRemovingImagesWhileItemsRunIsSafe)
{
    enum class TGoes { Search, Image, Collection };
    for (const TGoes goes : {TGoes::Search, TGoes::Image, TGoes::Collection}) {
        // The collection is declared before the search because the image source refers to it, so
        // at the end of each pass the search is destroyed first.
        auto collection = std::make_unique<TMftImages>();
        collection->SetOpenFoldersAfterFill(false);
        ASSERT_TRUE(collection->Add(L"Q:\\", true));
        ASSERT_TRUE(collection->Add(L"R:\\", true));
        ASSERT_TRUE(PumpUntil([&] { return !collection->IsCurrentlyFilling(); }, std::chrono::seconds(30)));
        // The source checks the pointer on each call, so a search begun after the collection is
        // gone gets an empty list of images.
        auto search = std::make_unique<TMftImageSearch>(
            [&] { return collection ? collection->Images() : std::vector<IMftImageRef>{}; });
        std::vector<std::wstring> finished;
        search->SetOnAfterSearch([&](ISearchMftImageWorkItem& pItem) {
            finished.push_back(dynamic_cast<TSearchMftImageWorkItem&>(pItem).GetDriveName());
        });
        const auto gate = std::make_shared<TGatePattern>();
        TExcludePatternList excludes(false, TPatternType::ptyExclude);
        excludes.Add(gate);
        search->Search(L"*", &excludes);
        // Two waiting threads mean that both items are held in the middle of their work, so the
        // release below surely happens during a search and not before or after it.
        ASSERT_TRUE(PumpUntil([&] { return gate->Waiting == 2; }, std::chrono::seconds(10)))
            << "both drives' items are inside the search";

        switch (goes) {
        case TGoes::Search:
            search.reset();
            break;
        case TGoes::Image:
            collection->Remove(L"Q:\\");
            break;
        case TGoes::Collection:
            collection.reset();
            break;
        }
        // Opened only after the owner has gone, so the items do the rest of their work without it.
        gate->Open = true;
        ASSERT_TRUE(PumpUntil([] { return !GlobalThreadPool()->WorkActive(); }, std::chrono::seconds(30)));
        // Listener calls may still be on their way when the pool is idle, so a little more pumping
        // lets them arrive before they are counted.
        PumpFor(std::chrono::milliseconds(50));
        // The search pointer is null in this case, so the pass must end before the checks that use
        // it.
        if (goes == TGoes::Search) {
            EXPECT_TRUE(finished.empty()) << "a stopped item reaches no listener";
            continue;
        }
        EXPECT_EQ(search->Count(), 0);
        EXPECT_EQ(finished.size(), 2u) << "the items hold their images to the end";
        // The next search sees what is left.
        finished.clear();
        search->Search(L"report", nullptr);
        ASSERT_TRUE(PumpUntil([&] { return search->Count() == 0; }, std::chrono::seconds(30)));
        // With Q: removed only R: answers, and with the collection gone there is no image left to
        // search.
        EXPECT_EQ(finished, goes == TGoes::Image ? std::vector<std::wstring>{L"R:\\"} : std::vector<std::wstring>{});
    }
}

TEST_F(MftImageSearchTest, CountsAndProgressFollowTheOptions)
{
    // Folders only, so the total item count of the image must equal the size of its folder table.
    SetSearchInclusionSource([] { return TSearchInclusion{false, true}; });
    EXPECT_EQ(fSearch->SearchProgress(), 0);
    SearchAndWait(L"*");
    // Taken after the search has ended, and needed to read the folder table.
    const TImageReadLock lock = fImages[0]->LockForReading();
    EXPECT_EQ(fImages[0]->GetTotalItemCount(), static_cast<int>(fImages[0]->GetFolders()->Count()));
    EXPECT_EQ(fSearch->SearchProgress(), 0) << "0 again after all have finished";
    EXPECT_GT(fSearch->AfterSearchTickCount(), 0u);
    EXPECT_GE(fSearch->AfterSearchTickCount(), fSearch->BeforeSearchTickCount());
}

} // namespace
} // namespace zub
