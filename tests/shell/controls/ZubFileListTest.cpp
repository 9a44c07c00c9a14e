#include "shell/controls/FileList.h"

#include "foundation/files/FileFixture.h"
#include "foundation/files/PathChecks.h"
#include "platform/widgets/Form.h"
#include "shell/SelectionFixture.h"
#include "shell/ShellColumns.h"
#include "shell/controls/HostFind.h"
#include "shell/controls/SteppingClock.h"
#include "support/FakeClock.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

namespace zub {

namespace {

using namespace std::chrono_literals;

/// Measures, every 20 ms, how long a message posted from another thread waits for the main thread.
class TMainThreadProbe {
public:
    TMainThreadProbe()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = [](HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam) -> LRESULT {
            if (pMessage != cProbeMessage)
                return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
            auto* self = reinterpret_cast<TMainThreadProbe*>(pWParam);
            const ULONGLONG posted = static_cast<ULONGLONG>(pLParam);
            self->fLongestWait = std::max(self->fLongestWait.load(), GetTickCount64() - posted);
            return 0;
        };
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZubFileListTestProbe";
        RegisterClassW(&windowClass);
        fWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    }
    ~TMainThreadProbe()
    {
        Stop();
        DestroyWindow(fWindow);
    }
    void Start()
    {
        fStop = false;
        fPoster = std::thread([this] {
            while (!fStop) {
                PostMessageW(fWindow, cProbeMessage, reinterpret_cast<WPARAM>(this),
                             static_cast<LPARAM>(GetTickCount64()));
                Sleep(20);
            }
        });
    }
    void Stop()
    {
        fStop = true;
        if (fPoster.joinable())
            fPoster.join();
    }
    ULONGLONG LongestWait() const noexcept { return fLongestWait; }

private:
    static constexpr UINT cProbeMessage = WM_APP + 17;
    HWND fWindow = nullptr;
    std::thread fPoster;
    std::atomic<bool> fStop = false;
    std::atomic<ULONGLONG> fLongestWait = 0;
};

/// A shown form with one file list in report view, over a scratch folder with a small tree.
class ZubFileListTest : public testing::Test {
protected:
    void SetUp() override
    {
        fForm.SetBounds(40, 40, 700, 400);
        fList = &fForm.Add<TZubFileList>();
        fList->SetAlign(TAlign::Client);
        fList->OnEndSearch = [this](TWidget&) { ++fEnded; };
        fForm.Show();
    }

    /// Files and folders made from the host in one go; dot names are hidden.
    void MakeTree(int pFolders, int pFiles)
    {
        static const char* const cMaker = R"(
import os, sys
root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for folder in range(folders):
    path = os.path.join(root, 'f%d' % folder, 'sub')
    os.makedirs(path, exist_ok=True)
    for file in range(files):
        target = path if file % 2 else os.path.dirname(path)
        name = ('.' if file % 31 == 0 else '') + 'item%d.%s' % (file, 'txt' if file % 3 else 'log')
        with open(os.path.join(target, name), 'wb') as out:
            out.write(b'x' * (file * 11 % 900))
)";
        Host({"/usr/bin/python3", "-c", cMaker, HostPath(fScratch.Path()), std::to_string(pFolders),
              std::to_string(pFiles)});
    }

    std::set<std::wstring> Rows() const
    {
        std::set<std::wstring> rows;
        for (int i = 0; i < fList->ItemCount(); ++i)
            rows.insert(fList->Items()[i].Path());
        return rows;
    }

    std::set<std::wstring> Find(const std::string& pConditions) const
    {
        return FindBelow(fScratch.Path(), pConditions);
    }

    bool SearchToTheEnd(const std::wstring& pFolder)
    {
        const int ended = fEnded;
        fList->Search(pFolder);
        return PumpUntil([&] { return fEnded > ended; }, 60s);
    }

    TFileScratch fScratch;
    TForm fForm;
    TZubFileList* fList = nullptr;
    int fEnded = 0;
};

} // namespace

TEST_F(ZubFileListTest, SearchListsWhatFindFindsWhileTheWindowStaysResponsive)
{
    MakeTree(20, 120);
    TMainThreadProbe probe;
    std::vector<std::wstring> progress;
    fList->OnSearchProgress = [&](TWidget&, const std::wstring& pPath) { progress.push_back(pPath); };
    fList->SearchOptions().SetFilter(L"*.txt");
    const ULONGLONG started = GetTickCount64();
    probe.Start();
    ASSERT_TRUE(SearchToTheEnd(fScratch.Path()));
    const ULONGLONG searchTime = GetTickCount64() - started;
    probe.Stop();
    EXPECT_TRUE(Rows() == Find("-iname '*.txt'"));
    EXPECT_GT(Rows().size(), 1000u);
    // A handed-over batch of rows takes the main thread a moment; a walk on it would take it for the whole search.
    // How long a moment is depends on the machine's load: on a busy one the bound grows with the search itself.
    // A timer can't measure it: Windows makes WM_TIMER only while no posted message waits, and the pool's answers
    // keep one waiting for most of a search.
    EXPECT_LT(probe.LongestWait(), std::max<ULONGLONG>(2000, searchTime * 2 / 3)) << "search " << searchTime << " ms";
    for (const std::wstring& path : progress)
        EXPECT_TRUE(path.starts_with(fScratch.Path()));

    // A second search adds to the rows; folders end with a delimiter and are folder rows.
    fList->SearchOptions().SetFilter(L"sub");
    fList->SearchOptions().SetFilesAndFolders(TFilesFolders::ffFoldersOnly);
    ASSERT_TRUE(SearchToTheEnd(fScratch.Path()));
    TZubFileListItem* folder = fList->ReturnItemInList(fScratch / L"f3\\sub\\");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(Rows().size(), Find("\\( -iname '*.txt' -o -type d -iname '*sub*' \\)").size());
}

TEST_F(ZubFileListTest, StopAndDestructionEndASearchCleanly)
{
    MakeTree(40, 200);
    // The first progress report comes after a few hundred entries, long before the walk ends; the user stops there.
    const TSteppingClock clock;
    int rows = -1;
    fList->OnSearchProgress = [&](TWidget&, const std::wstring&) {
        if (rows >= 0)
            return;
        fList->Stop();
        rows = fList->ItemCount();
    };
    fList->Search(fScratch.Path());
    ASSERT_TRUE(PumpUntil([&] { return rows >= 0; }, 30s));
    EXPECT_FALSE(fList->Searching());
    EXPECT_TRUE(PumpUntil([&] { return fEnded == 1; }, 5s));
    PumpFor(300ms);
    EXPECT_EQ(fList->ItemCount(), rows);
    EXPECT_LT(rows, static_cast<int>(Find("-true").size()));

    // A search after a stop runs to its end; a list freed during a search leaves nothing behind.
    fList->OnSearchProgress = nullptr;
    EXPECT_TRUE(SearchToTheEnd(fScratch / L"f1"));
    fList->Search(fScratch.Path());
    ASSERT_TRUE(PumpUntil([&] { return fList->Searching() && fList->ItemCount() > rows; }, 30s));
    fList->Free();
    fList = nullptr;
    PumpFor(500ms);
}

TEST_F(ZubFileListTest, AStoppedListStillSearchesAFolderThatChanged)
{
    TFakeClock clock;
    Touch(fScratch / L"old.txt");
    fList->Search(fScratch.Path());
    fList->Stop();
    EXPECT_FALSE(fList->Searching());
    ASSERT_TRUE(PumpUntil([&] { return fEnded == 1; }, 5s)) << "the end of a stopped search is told";
    PumpFor(200ms);
    EXPECT_EQ(fEnded, 1) << "and told once";

    Touch(fScratch / L"late.txt");
    clock.Advance(TZubFileList::cSearchQuietTime + 1);
    fList->ProcessShellNotification(TNotificationEvent::neFolderUpdate, fScratch.Path(), {});
    ASSERT_TRUE(PumpUntil([&] { return fEnded == 2; }, 30s));
    EXPECT_NE(fList->ReturnItemInList(fScratch / L"late.txt"), nullptr);
}

TEST_F(ZubFileListTest, StopBeforeAnySearchDoesNothingAndTheListStartsUnsorted)
{
    fList->Stop();
    EXPECT_EQ(fEnded, 0);
    EXPECT_EQ(fList->SortColumn(), -1);
    EXPECT_TRUE(fList->AllowDuplicates());
    EXPECT_TRUE(fList->AllowDropToBackground());
    EXPECT_TRUE(fList->AutomaticRefresh());
    EXPECT_TRUE(fList->IgnoreNewFiles());
    // The list copies the caller's criteria.
    TZubSearchOptions options;
    options.SetFilter(L"*.log");
    fList->SetSearchOptions(options);
    options.SetFilter(L"*.txt");
    EXPECT_EQ(fList->SearchOptions().Filter(), L"*.log");
}

TEST_F(ZubFileListTest, ShowsNameInFolderSizeTypeAndDateFirst)
{
    ASSERT_GE(fList->ShellColumns().Count(), 2);
    EXPECT_EQ(fList->InFolderColumnIndex(), 1);
    EXPECT_TRUE(
        TShellColumns::IsEqualShellColumnId(fList->ShellColumns().Item(1).SHColumnId(), TShellColumns::ParentFolder()));
    EXPECT_EQ(fList->GetColumnPosition(TShellColumns::ParentFolder()), 1);
    Touch(fScratch / L"shown.txt", L"12345");
    fList->Add(fScratch / L"shown.txt", false);
    TZubFileListItem& row = fList->Items()[0];
    int textChanges = 0;
    fList->OnChange = [&](TListItem* pRow, TItemChange pChange) {
        textChanges += pRow == &row && pChange == TItemChange::ctText;
    };
    fList->InitItem(row);
    fList->OnChange = nullptr;
    EXPECT_EQ(textChanges, 1) << "the row's texts are reported once";
    EXPECT_EQ(row.GetCaption(), L"shown.txt");
    const TZubShellListColumn* inFolder = fList->ShellColumns().GetColumnBySHColumnId(TShellColumns::ParentFolder());
    ASSERT_NE(inFolder, nullptr);
    EXPECT_NE(row.SubItems().at(static_cast<size_t>(inFolder->SubItemIndex())).find(L"files-"), std::wstring::npos);

    // A path that the shell cannot parse is filled from its text and the file system.
    fList->Add(L"Q:\\nowhere\\lost.txt", false);
    TZubFileListItem& lost = fList->Items()[1];
    fList->InitItem(lost);
    EXPECT_EQ(lost.GetCaption(), L"lost.txt");
    EXPECT_EQ(lost.SubItems().at(static_cast<size_t>(inFolder->SubItemIndex())), L"Q:\\nowhere\\");
}

TEST_F(ZubFileListTest, AWidthStoredForAColumnTheFolderLacksMakesNoColumn)
{
    const int before = fList->ShellColumns().Count();
    fList->SetColumnWidthEntry(200, 80);
    fList->FullRefresh();
    EXPECT_EQ(fList->ShellColumns().Count(), before);
    for (int i = 0; i < fList->ShellColumns().Count(); ++i)
        EXPECT_FALSE(fList->ShellColumns().Item(i).Caption().empty()) << i;
}

TEST_F(ZubFileListTest, TheInFolderColumnSortsByTheFoldersText)
{
    for (const wchar_t* folder : {L"dir10", L"dir2"})
        ASSERT_TRUE(CreateDirectoryW((fScratch / folder).c_str(), nullptr));
    for (const wchar_t* file : {L"dir10\\a.txt", L"dir2\\b.txt", L"c.txt"}) {
        Touch(fScratch / file, L"x");
        fList->Add(fScratch / file, false);
    }
    const auto captions = [&] {
        std::vector<std::wstring> order;
        for (int i = 0; i < fList->ItemCount(); ++i)
            order.push_back(fList->Items()[i].GetCaption());
        return order;
    };
    const int inFolder = fList->GetColumnPosition(TShellColumns::ParentFolder());
    ASSERT_GT(inFolder, 0);
    fList->SetSortColumn(inFolder);
    EXPECT_EQ(captions(), (std::vector<std::wstring>{L"c.txt", L"b.txt", L"a.txt"})) << "filled rows";

    // Rows not filled yet compare by the folders of their paths.
    for (int i = 0; i < fList->ItemCount(); ++i)
        fList->Items()[i].SetInitialized(false);
    fList->SetReverseSortOrder(true);
    EXPECT_EQ(captions(), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"})) << "rows not filled";
}

TEST_F(ZubFileListTest, TotalsCountFilesAtOnceAndAMissingFileAsNothing)
{
    Touch(fScratch / L"a.txt", std::wstring(100, L'a'));
    Touch(fScratch / L"b.txt", std::wstring(50, L'b'));
    ASSERT_TRUE(CreateDirectoryW((fScratch / L"folder").c_str(), nullptr));
    Touch(fScratch / L"folder\\inner.txt");
    fList->Add(fScratch / L"a.txt", false);
    fList->Add(fScratch / L"b.txt", false);
    fList->Add(fScratch / L"folder\\", false);
    EXPECT_EQ(fList->TotalFileCount(), 2);
    EXPECT_TRUE(PumpUntil([&] { return fList->TotalFileCount() == 3; }, 10s));
    const int64_t size = fList->TotalFileSize();
    EXPECT_GT(size, 0);
    fList->Add(fScratch / L"missing.txt", false);
    EXPECT_EQ(fList->TotalFileSize(), size);
    fList->Items()[0].SetSelected(true);
    EXPECT_EQ(fList->SelectedFileCount(), 1);
}

TEST_F(ZubFileListTest, CreatedFilesThatMatchBecomeRows)
{
    TFakeClock clock;
    ASSERT_TRUE(CreateDirectoryW((fScratch / L"sub").c_str(), nullptr));
    fList->SearchOptions().SetUseFullPathWhenComparing(true);
    fList->SearchOptions().SetAutoWildcard(false);
    fList->SearchOptions().SetFilter(L"*\\sub\\*.txt;*\\sub\\new*");
    ASSERT_TRUE(SearchToTheEnd(fScratch.Path()));
    const auto created = [&](const std::wstring& pPath, LONG pEvent) {
        clock.Advance(TZubFileList::cNotificationInterval + 1);
        fList->ProcessShellNotification(
            pEvent == SHCNE_MKDIR ? TNotificationEvent::neFolderCreate : TNotificationEvent::neFileCreate, pPath, {});
    };
    Touch(fScratch / L"sub\\match.txt");
    Touch(fScratch / L"sub\\other.doc");
    ASSERT_TRUE(CreateDirectoryW((fScratch / L"sub\\newfolder").c_str(), nullptr));
    created(fScratch / L"sub\\match.txt", SHCNE_CREATE);
    created(fScratch / L"sub\\other.doc", SHCNE_CREATE);
    created(fScratch / L"sub\\newfolder", SHCNE_MKDIR);
    EXPECT_NE(fList->ReturnItemInList(fScratch / L"sub\\match.txt"), nullptr);
    EXPECT_EQ(fList->ReturnItemInList(fScratch / L"sub\\other.doc"), nullptr);
    TZubFileListItem* folder = fList->ReturnItemInList(fScratch / L"sub\\newfolder");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Path(), fScratch / L"sub\\newfolder\\");
    EXPECT_TRUE(folder->IsFolder());

    // Two creations within a second: only the first is looked at.
    Touch(fScratch / L"sub\\first.txt");
    Touch(fScratch / L"sub\\second.txt");
    created(fScratch / L"sub\\first.txt", SHCNE_CREATE);
    fList->ProcessShellNotification(TNotificationEvent::neFileCreate, fScratch / L"sub\\second.txt", {});
    EXPECT_NE(fList->ReturnItemInList(fScratch / L"sub\\first.txt"), nullptr);
    EXPECT_EQ(fList->ReturnItemInList(fScratch / L"sub\\second.txt"), nullptr);
}

TEST_F(ZubFileListTest, AFolderUpdateRightAfterTheSearchStartsNoSearch)
{
    TFakeClock clock;
    Touch(fScratch / L"old.txt");
    ASSERT_TRUE(SearchToTheEnd(fScratch.Path()));
    Touch(fScratch / L"late.txt");
    fList->ProcessShellNotification(TNotificationEvent::neFolderUpdate, fScratch.Path(), {});
    EXPECT_FALSE(fList->Searching());
    clock.Advance(TZubFileList::cSearchQuietTime + 1);
    const int ended = fEnded;
    fList->ProcessShellNotification(TNotificationEvent::neFolderUpdate, fScratch.Path(), {});
    ASSERT_TRUE(PumpUntil([&] { return fEnded > ended; }, 30s));
    EXPECT_NE(fList->ReturnItemInList(fScratch / L"late.txt"), nullptr);
    EXPECT_EQ(fList->ItemCount(), 2);
}

TEST_F(ZubFileListTest, DeleteOnARowTheShellCannotDeleteRemovesOnlyThatRow)
{
    Touch(fScratch / L"kept.txt");
    fList->Add(fScratch / L"kept.txt", false);
    fList->Add(fScratch / L"gone.txt", false);
    fList->Items()[1].SetSelected(true);
    WORD key = VK_DELETE;
    fList->Perform(WM_KEYDOWN, key, 0);
    PumpFor(100ms);
    EXPECT_EQ(fList->ItemCount(), 1);
    EXPECT_EQ(fList->Items()[0].Path(), fScratch / L"kept.txt");
    EXPECT_TRUE(PathExists(fScratch / L"kept.txt"));
}

TEST_F(ZubFileListTest, DraggingFilesOverTheListOffersOnlyALink)
{
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    fList->DragEnter(nullptr, 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    fList->DragOver(0, POINTL{12, 12}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    fList->DragLeave();
    fList->SetAllowDropToBackground(false);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    fList->DragEnter(nullptr, 0, POINTL{10, 10}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    fList->DragLeave();
}

} // namespace zub
