#include "FileFixture.h"

#include "foundation/files/FileHooks.h"
#include "foundation/files/RootPaths.h"

#include <thread>

namespace zub {

namespace {

/// Answers the root question and counts how often it was asked.
struct TRootAnswer {
    explicit TRootAnswer(bool pYes)
    {
        SetRootDeletionConfirmation([this, pYes](std::wstring_view, std::wstring_view) {
            ++Asked;
            return pYes;
        });
    }
    ~TRootAnswer() { SetRootDeletionConfirmation(nullptr); }
    int Asked = 0;
};

/// A drive letter of this prefix bound to a scratch folder (a link among the prefix's drives, made from the host),
/// so that a root in every spelling is only ever that folder.
class TScratchDrive {
public:
    /// Each test takes its own letters: the prefix's view of a letter that another process just rebound may lag.
    TScratchDrive(const std::wstring& pFolder, char pFirst, char pLast)
    {
        Touch(pFolder + L"\\" + TPath::ExtractFileName(pFolder) + L".mark");
        const std::string drives = HostPath(L"C:\\");
        const std::string devices = drives.substr(0, drives.find_last_of('/', drives.size() - 2));
        for (char letter = pFirst; letter <= pLast; ++letter) {
            const std::wstring drive = std::wstring(1, static_cast<wchar_t>(letter - 'a' + 'A')) + L":";
            if (GetDriveTypeW((drive + L"\\").c_str()) != DRIVE_NO_ROOT_DIR)
                continue;
            // Tests run side by side: only a link that this one made, to its own folder, is taken.
            const std::string link = devices + "/" + letter + ":";
            if (RunOnHost({L"/bin/ln", L"-s", FromUtf8(HostPath(pFolder)), FromUtf8(link)}).ExitCode != 0)
                continue;
            if (FileExistsLong(drive + L"\\" + TPath::ExtractFileName(pFolder) + L".mark")) {
                fLink = link;
                fDrive = drive;
                break;
            }
            RunOnHost({L"/bin/rm", FromUtf8(link)});
        }
    }
    ~TScratchDrive()
    {
        // rm on the link's own name removes the link, never what it points to.
        if (!fLink.empty())
            Host({"/bin/rm", fLink});
    }
    const std::wstring& Drive() const { return fDrive; }

private:
    std::wstring fDrive;
    std::string fLink;
};

/// Cancels once a number of files have gone.
class TCancellingProgress : public IZubProgressControl {
public:
    explicit TCancellingProgress(int pStepsBeforeCancel) : fLeft(pStepsBeforeCancel) {}
    int GetMax() override { return 0; }
    void SetMax(int) override {}
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { --fLeft; }
    void StepIt(int, std::wstring_view, std::wstring_view) override { --fLeft; }
    void StepBy(int) override {}
    void Show() override {}
    void Close() override {}
    bool IsCancelled() override { return fLeft <= 0; }

private:
    int fLeft;
};

/// After the first file has gone, moves every sub-folder of a tree away, so that the walk meets folders it listed
/// but can no longer enter.
class TFolderMovingProgress : public TCancellingProgress {
public:
    TFolderMovingProgress(std::wstring pTree, std::wstring pAside)
        : TCancellingProgress(1000000), fTree(std::move(pTree)), fAside(std::move(pAside))
    {
    }
    void StepIt() override
    {
        if (fMoved)
            return;
        fMoved = true;
        for (const std::wstring& folder : GetSubFolders(fTree, false))
            MoveFileW((fTree + L"\\" + folder).c_str(), (fAside + L"\\" + folder).c_str());
    }

private:
    std::wstring fTree;
    std::wstring fAside;
    bool fMoved = false;
};

} // namespace

TEST(RootPathsTest, KnowsEverySpellingOfARoot)
{
    const struct {
        const wchar_t* path;
        bool root;
    } cases[] = {
        {L"C:\\", true},
        {L"C:/", true},
        {L"C:", true},
        {L"\\", true},
        {L"\\\\?\\C:\\", true},
        {L"\\\\.\\C:", true},
        {L"\\\\srv\\share", true},
        {L"\\\\srv\\share\\", true},
        {L"\\\\srv", true},
        {L"\\\\?\\UNC\\srv\\share\\", true},
        {L"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\", true},
        {L"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\x", false},
        {L"", false},
        {L"C:\\x", false},
        {L"\\\\srv\\share\\x", false},
        {L"\\\\?\\C:\\x", false},
        {L"x", false},
    };
    for (const auto& [path, root] : cases)
        EXPECT_EQ(IsAnyRootSpelling(path), root) << ToUtf8(path);
}

TEST(DirectoriesTest, DeletingATreeRemovesFolderLinksButNeverTheirTargetsFiles)
{
    TFileScratch scratch;
    const std::wstring target = scratch / L"target";
    ASSERT_TRUE(ForceDirectoriesLong(target + L"\\inner"));
    Touch(target + L"\\keep.txt");
    Touch(target + L"\\inner\\keep too.txt");
    const std::wstring tree = scratch / L"tree";
    ASSERT_TRUE(ForceDirectoriesLong(tree + L"\\sub"));
    Touch(tree + L"\\sub\\gone.txt");
    MakeHostLink(target, tree + L"\\sub\\link");
    MakeHostLink(target, scratch / L"top link");
    ASSERT_TRUE(IsReparsePoint(tree + L"\\sub\\link"));

    EXPECT_EQ(CountFolderItems(tree, true), 3); // sub, gone.txt and the link, which is not entered
    EXPECT_EQ(ListFilesRecursive(tree, false, true, false), std::vector<std::wstring>{L"gone.txt"});

    const DWORD result = DeleteDirectoryTree(tree, true);
    // A link is removed as a link; where the system can only act on the target, the link stays and says so.
    const std::string left = Host({"/usr/bin/find", HostPath(target), "-type", "f"});
    EXPECT_NE(left.find("keep.txt"), std::string::npos) << left;
    EXPECT_NE(left.find("keep too.txt"), std::string::npos) << left;
    EXPECT_FALSE(FileExistsLong(tree + L"\\sub\\gone.txt"));
    // Windows removes the link and then the tree; Wine refuses a link removal with 4390, and the link, so its
    // folders, stay.
    ASSERT_TRUE(result == 0 || result == ERROR_NOT_A_REPARSE_POINT) << result;
    EXPECT_EQ(LongPathDirectoryExists(tree), result != 0);
    EXPECT_EQ(IsReparsePoint(tree + L"\\sub\\link"), result != 0);

    // pPath itself a link: removed as a link, or refused the same way; its target is not emptied.
    const DWORD topResult = DeleteDirectoryTree(scratch / L"top link", true);
    EXPECT_EQ(topResult, result);
    EXPECT_EQ(IsReparsePoint(scratch / L"top link"), topResult != 0);
    EXPECT_TRUE(FileExistsLong(target + L"\\keep.txt"));
    EXPECT_TRUE(FileExistsLong(target + L"\\inner\\keep too.txt"));
}

TEST(DirectoriesTest, RootsAreOnlyEmptiedAfterYesAndNeverRemoved)
{
    TFileScratch scratch;
    TScratchDrive drive(scratch.Path(), 'q', 't');
    ASSERT_FALSE(drive.Drive().empty());
    Touch(scratch / L"a.txt");
    ASSERT_TRUE(ForceDirectoriesLong(scratch / L"folder"));
    Touch(scratch / L"folder\\b.txt");

    const std::wstring& root = drive.Drive();
    {
        TRootAnswer no(false);
        // Also the spellings that only name the root once "." and ".." are resolved.
        for (const std::wstring& spelling :
             {root, root + L"\\", root + L"/", L"\\\\?\\" + root + L"\\", root + L"\\.", root + L"\\folder\\..",
              root + L"/folder/../.", L"\\\\?\\" + root + L"\\folder\\.."}) {
            int removed = 0;
            EXPECT_EQ(DeleteDirectoryTreeEx(spelling, true, false, removed, nullptr), cErrorCancelled)
                << ToUtf8(spelling);
        }
        EXPECT_EQ(no.Asked, 8);
        // "." and ".." resolve against the current folder.
        wchar_t previous[MAX_PATH]{};
        GetCurrentDirectoryW(MAX_PATH, previous);
        ASSERT_TRUE(SetCurrentDirectoryW((root + L"\\folder").c_str()));
        EXPECT_EQ(DeleteDirectoryTree(L"..", true), cErrorCancelled);
        ASSERT_TRUE(SetCurrentDirectoryW((root + L"\\").c_str()));
        EXPECT_EQ(DeleteDirectoryTree(L".", true), cErrorCancelled);
        SetCurrentDirectoryW(previous);
        EXPECT_EQ(no.Asked, 10);
        // A mask is no folder: the listing would take it for a pattern of the root.
        for (const std::wstring& mask : {root + L"\\*", root + L"\\?", root + L"\\*.txt", L"\\\\?\\" + root + L"\\*"})
            EXPECT_EQ(DeleteDirectoryTree(mask, true), static_cast<DWORD>(ERROR_INVALID_NAME)) << ToUtf8(mask);
        EXPECT_EQ(no.Asked, 10);
    }
    {
        // Without an installed question the answer is No.
        EXPECT_EQ(DeleteDirectoryTree(root + L"\\", true), cErrorCancelled);
        // The current drive's root and the empty path: nothing is deleted.
        wchar_t previous[MAX_PATH]{};
        GetCurrentDirectoryW(MAX_PATH, previous);
        ASSERT_TRUE(SetCurrentDirectoryW((root + L"\\folder").c_str()));
        EXPECT_EQ(DeleteDirectoryTree(L"", true), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        EXPECT_EQ(DeleteDirectoryTree(L"\\", true), cErrorCancelled);
        SetCurrentDirectoryW(previous);
    }
    EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
    EXPECT_TRUE(FileExistsLong(scratch / L"folder\\b.txt"));

    {
        TRootAnswer yes(true);
        EXPECT_EQ(DeleteDirectoryTree(root + L"\\", true), 0u);
    }
    EXPECT_FALSE(FileExistsLong(scratch / L"a.txt"));
    EXPECT_FALSE(LongPathDirectoryExists(scratch / L"folder"));
    EXPECT_TRUE(LongPathDirectoryExists(scratch.Path()));
}

TEST(DirectoriesTest, TheFirstFailureIsTheResult)
{
    TFileScratch scratch;
    TScratchDrive drive(scratch.Path(), 'u', 'y');
    ASSERT_FALSE(drive.Drive().empty());
    Touch(scratch / L"held.txt");
    Touch(scratch / L"z free.txt");
    // Held open without delete sharing: its deletion fails (32) while the other file goes.
    const TFileHandle held =
        CreateFileLong(scratch / L"held.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0);
    ASSERT_TRUE(held);
    TRootAnswer yes(true);
    EXPECT_EQ(DeleteDirectoryTree(drive.Drive() + L"\\", false), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(FileExistsLong(scratch / L"z free.txt"));
}

TEST(DirectoriesTest, AFolderThatCannotBeListedStopsOnlyItself)
{
    TFileScratch scratch;
    const std::wstring tree = scratch / L"tree";
    const std::wstring aside = scratch / L"aside";
    ASSERT_TRUE(ForceDirectoriesLong(aside));
    for (int index = 0; index < 8; ++index) {
        Touch(tree + L"\\t" + std::to_wstring(index) + L".txt");
        Touch(tree + L"\\d" + std::to_wstring(index) + L"\\f.txt");
    }
    TFolderMovingProgress progress(tree, aside);
    int removed = 0;
    // Every folder listed after the move fails with "path not found"; the entries after it still go.
    EXPECT_EQ(DeleteDirectoryTreeEx(tree, false, false, removed, &progress), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(ListFilesRecursive(tree, false, true, true), std::vector<std::wstring>{});
    EXPECT_TRUE(LongPathDirectoryExists(tree)) << "a failed walk leaves the folder itself";
}

TEST(DirectoriesTest, CancellingStopsTheWalkWith1223)
{
    TFileScratch scratch;
    const std::wstring tree = scratch / L"tree";
    for (int index = 0; index < 6; ++index)
        Touch(tree + L"\\f" + std::to_wstring(index) + L".txt");
    TCancellingProgress progress(2);
    int removed = 0;
    EXPECT_EQ(DeleteDirectoryTreeEx(tree, false, false, removed, &progress), cErrorCancelled);
    EXPECT_EQ(ListFilesRecursive(tree, false, false, false).size(), 4u);
}

TEST(DirectoriesTest, EmptyParentsAreRemovedOnceAfterTheFolder)
{
    TFileScratch scratch;
    const std::wstring deep = scratch / L"a\\b\\c";
    Touch(deep + L"\\d\\f.txt");
    Touch(scratch / L"a\\stays.txt");
    int removed = 0;
    EXPECT_EQ(DeleteDirectoryTreeEx(deep, false, true, removed, nullptr), 0u);
    EXPECT_EQ(removed, 2); // c and b; a still holds a file
    EXPECT_FALSE(LongPathDirectoryExists(scratch / L"a\\b"));
    EXPECT_TRUE(FileExistsLong(scratch / L"a\\stays.txt"));

    EXPECT_EQ(DeleteDirectoryTree(scratch / L"missing", false), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(GetSubFolders(scratch / L"missing", true).empty());
}

TEST(DirectoriesTest, ForceDirectoriesCreatesParentsAndToleratesRaces)
{
    TFileScratch scratch;
    const std::wstring path = scratch / L"x\\y\\z";
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&] {
            if (ForceDirectoriesLong(path + L"\\" + L"w", L"") != 0)
                ++failures;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(IsDirectoryPath(path + L"\\w"));
    EXPECT_EQ(ForceDirectoriesLong(path, L""), 0u);
    Touch(scratch / L"file");
    EXPECT_NE(ForceDirectoriesLong(scratch / L"file", L""), 0u);
}

TEST(DirectoriesTest, RemoveEmptyFoldersClimbsUntilAFolderHoldsSomething)
{
    TFileScratch scratch;
    ASSERT_TRUE(ForceDirectoriesLong(scratch / L"a\\b\\c"));
    Touch(scratch / L"a\\f.txt");
    EXPECT_EQ(RemoveEmptyFolders(scratch / L"a\\b\\c", true), 2);
    EXPECT_TRUE(LongPathDirectoryExists(scratch / L"a"));
    EXPECT_EQ(RemoveEmptyFolders(scratch / L"a", true), 0);
    EXPECT_TRUE(HasFolderEntries(scratch / L"a", true));
    ASSERT_TRUE(ForceDirectoriesLong(scratch / L"only folders\\sub"));
    EXPECT_FALSE(HasFolderEntries(scratch / L"only folders", true));
    EXPECT_TRUE(HasFolderEntries(scratch / L"only folders", false));
}

TEST(DirectoriesTest, ServerOfPath)
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1]{};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(name, &size);
    EXPECT_EQ(GetServerOfPath(L"C:\\x"), name);
    EXPECT_EQ(GetServerOfPath(L"\\\\srv\\share\\x"), L"srv");
    for (const wchar_t* relative : {L"x\\y", L"/", L"\\"})
        EXPECT_THROW(GetServerOfPath(relative), EInvalidArgumentValue) << ToUtf8(relative);
}

} // namespace zub
