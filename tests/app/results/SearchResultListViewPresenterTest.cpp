/*
 * Drives the presenter behind the result list with a real list, search box and progress bar, while
 * a path image, the options and the shell are fakes. Results enter through Arrive, become rows in
 * reverse order, and are read back as the cell texts the presenter gives for them. The shell fake
 * records what it is asked to open, delete or show a menu for, and its During hook changes the
 * list or the files in the middle of such a call. Several tests rely on that to check that rows
 * captured before a call are not confused with rows that came during it.
 */
#include "app/results/SearchResultListViewPresenter.h"

#include "ResultFakes.h"
#include "foundation/text/Path.h"
#include "ntfs/search/MftImageSearch.h"
#include "platform/runtime/MessageWindow.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Form.h"
#include "support/FakeTaskbarProgress.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace zub {
namespace {

using test::Match;
using test::TFakeResultOptions;
using test::TFakeResultShell;
using test::TFinishedSearch;
using test::TPathImage;
using TNames = std::vector<std::wstring>;

/// Folder 5 is N:\docs\, folder 7 N:\docs\old\; folder 9 is not in the image.
class SearchResultListViewPresenterTest : public testing::Test {
protected:
    // The presenter takes ownership of the options and the shell; fOptions and fShell are plain
    // pointers into them, taken before the move and valid until TearDown resets the presenter.
    void SetUp() override
    {
        auto options = std::make_unique<TFakeResultOptions>();
        fOptions = options.get();
        fImage->Folders = {{5, L"N:\\docs\\"}, {7, L"N:\\docs\\old\\"}};
        TSearchResultListViewPresenter::TServices services;
        services.Search = &fSearch;
        services.Options = std::move(options);
        services.ImageCount = [this] { return fImageCount; };
        // The presenter asks for the progress during a fill, which gives the tests a place to run
        // code between two steps.
        services.SearchProgress = [this] {
            if (fOnProgress)
                fOnProgress();
            return fSearchProgress;
        };
        services.Terminating = [] { return false; };
        auto shell = std::make_unique<TFakeResultShell>();
        fShell = shell.get();
        services.Shell = std::move(shell);
        fPresenter = std::make_unique<TSearchResultListViewPresenter>(fList, fCombo, fProgress, std::move(services));
        // The list reports each freed row here and the presenter lets go of the row's object, so
        // the presenter has to outlive the rows.
        fList.OnFreeNode = [this](TResultListItem pItem) { fPresenter->FreeNode(pItem); };
        fList.Model().OnCompareNodes = [this](TVirtualNode pFirst, TVirtualNode pSecond, int pColumn) {
            int result = 0;
            fPresenter->CompareNodes(fList.GetResultListItem(pFirst), fList.GetResultListItem(pSecond), pColumn,
                                     result);
            return result;
        };
        // The order matters: tests name columns by index, such as 0 for the name, 2 for the size
        // and 8 for the hard links, and cResultColumns is indexed the same way.
        fList.SetColumns({{L"Name"},
                          {L"Path"},
                          {L"Size"},
                          {L"Last Change"},
                          {L"Last Access"},
                          {L"Creation Date"},
                          {L"File Type"},
                          {L"Attributes"},
                          {L"Hardlinks"},
                          {L"File Version"}});
        // The box must hold some text, since results that arrive while it is empty leave the list
        // empty.
        fCombo.SetText(L"report");
        // The tests choose the selection themselves.
        fList.Model().SetAlwaysSelectNode(false);
    }
    void TearDown() override
    {
        // Clearing comes first because OnFreeNode calls into fPresenter; after the reset it would
        // go through a null pointer.
        fList.Clear();
        fPresenter.reset();
    }
    void Arrive(std::vector<TMftItemData> pResults, int pExcluded = 0)
    {
        // Hands over the results as one finished search item with its excluded count. A second
        // call adds to the rows that are there already.
        TFinishedSearch item(fImage, std::move(pResults), pExcluded);
        fPresenter->AddSearchResults(item);
    }
    std::wstring Text(TVirtualNode pNode, int pColumn)
    {
        std::wstring text;
        fPresenter->GetText(fList.GetResultListItem(pNode), pColumn, text);
        return text;
    }
    TNames Names()
    {
        TNames names;
        for (TVirtualNode node = fList.Model().GetFirst(); node; node = fList.Model().GetNext(node))
            names.push_back(Text(node, 0));
        return names;
    }
    TVirtualNode Row(const std::wstring& pName)
    {
        // Gives the first row from the top with that name, or an empty node when there is none;
        // names that occur twice cannot be told apart here.
        for (TVirtualNode node = fList.Model().GetFirst(); node; node = fList.Model().GetNext(node))
            if (Text(node, 0) == pName)
                return node;
        return {};
    }
    void Select(std::initializer_list<const wchar_t*> pNames)
    {
        // Replaces the selection instead of adding to it. The order of the names does not matter
        // later, as the presenter works in list order.
        fList.Model().ClearSelection();
        for (const wchar_t* name : pNames)
            fList.Model().SetSelected(Row(name), true);
    }
    /// Three files in N:\docs\ that exist, and one orphan.
    void ArriveFiles()
    {
        // Rows come in reverse, so the list reads lost.txt, c.txt, b.txt, a.txt from the top. The
        // expected names in the tests below depend on this.
        Arrive({Match(u"a.txt", 5, 10), Match(u"b.txt", 5, 20), Match(u"c.txt", 5, 30), Match(u"lost.txt", 9, 40)});
        // "\lost.txt" is listed as existing on purpose: should the orphan's shown path ever be
        // used as a real one, the shell would find a file there and the tests would notice.
        fShell->Existing = {L"N:\\docs\\a.txt", L"N:\\docs\\b.txt", L"N:\\docs\\c.txt", L"\\lost.txt"};
    }

    TFakeResultOptions* fOptions = nullptr;
    std::shared_ptr<TPathImage> fImage = std::make_shared<TPathImage>();
    TMftImageSearch fSearch{[] { return std::vector<IMftImageRef>(); }};
    int fImageCount = 1;
    /// Called at every progress step of a fill.
    std::function<void()> fOnProgress;
    /// What the search reports as its progress.
    int fSearchProgress = 0;
    THierachicalObjectResultList fList;
    TZubComboBox fCombo;
    TZubProgressBar fProgress;
    TFakeResultShell* fShell = nullptr;
    std::unique_ptr<TSearchResultListViewPresenter> fPresenter;
};

TEST_F(SearchResultListViewPresenterTest, ResultsArriveReversedAndAccumulate)
{
    std::vector<TMftItemData> many;
    // More than two progress steps' worth of rows, with names that run through the alphabet so
    // that the first and last row can be recognised.
    for (int i = 0; i < 25000; ++i)
        many.push_back(Match(u"f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), 5, i));
    Arrive(many, 3);
    ASSERT_EQ(fList.Model().RootNodeCount(), 25000u);
    // 24999 is 961 times 26 plus 13, and the letter 13 places after "a" is "n".
    EXPECT_EQ(Text(fList.Model().GetFirst(), 0), L"fn"); // index 24999
    EXPECT_EQ(Text(fList.Model().GetLast(), 0), L"fa");
    EXPECT_FALSE(fPresenter->TreeIsFilling());
    EXPECT_EQ(fPresenter->ExcludedItems(), 3);

    // A second drive's item adds to them; the search's excluded count too.
    Arrive({Match(u"other", 7)}, 2);
    EXPECT_EQ(fList.Model().RootNodeCount(), 25001u);
    // 3 from the first item and 2 from the second; the counts add up until the list is emptied.
    EXPECT_EQ(fPresenter->ExcludedItems(), 5);

    // The user emptied the box meanwhile: the item's end leaves the list empty, and the count is 0.
    fCombo.SetText(L"  ");
    // The box is looked at when the results arrive, and blanks alone count as empty. The 25001
    // rows already shown go as well, not just the late one.
    Arrive({Match(u"late", 5)});
    EXPECT_EQ(fList.Model().TotalCount(), 0u);
    EXPECT_EQ(fPresenter->ExcludedItems(), 0);

    // No image left (the last drive unticked): emptied too.
    fCombo.SetText(L"x");
    // The text is set again first, so that the missing image is the one reason left for emptying
    // the list.
    fImageCount = 0;
    Arrive({Match(u"gone", 5)});
    EXPECT_EQ(fList.Model().TotalCount(), 0u);
}

TEST_F(SearchResultListViewPresenterTest, EveryProgressStepTellsTheBarAlsoOfAnUnchangedValue)
{
    TForm form;
    TFakeTaskbarProgress taskbar;
    fProgress.SetTaskbar(taskbar);
    fProgress.SetParent(&form);
    // The bar belongs to the fixture and outlives the form, so it is taken off the form before the
    // form is destroyed.
    const TScopeGuard away([&] { fProgress.SetParent(nullptr); });
    const HWND window = form.Handle();
    fProgress.SetShowInTaskbar(true);
    fProgress.SetPosition(40);
    int steps = 0;
    // Overwrites the button's value behind the bar's back. The bar can only win it back by writing
    // its own value again, even though its position has not changed.
    fOnProgress = [&] {
        // Another bar of the window takes its taskbar button between two steps.
        taskbar.SetValue(window, 7, 100);
        ++steps;
    };
    // The same value as the bar's position, so a bar that skipped unchanged values would leave the
    // 7 standing on the button.
    fSearchProgress = 40;
    std::vector<TMftItemData> many(25000, Match(u"row", 5));
    Arrive(many);
    // The fill runs from index 24999 down to 0 and reports at the multiples of 10000.
    EXPECT_EQ(steps, 3) << "at the indices 20000, 10000 and 0";
    EXPECT_EQ(fProgress.Position(), 40);
    EXPECT_EQ(taskbar.Button(window).Done, 40u);
}

TEST_F(SearchResultListViewPresenterTest, ClearingFreesEveryRowAndAFillEmptiedWhileItAnswersStops)
{
    std::vector<TMftItemData> many;
    for (int i = 0; i < 30000; ++i)
        many.push_back(Match(u"row", 5, i));
    // The image's use count serves as a count of living row objects: each row's object holds one
    // reference, so 30000 rows raise it by 30000.
    const long imageUsers = fImage.use_count();
    Arrive(many);
    EXPECT_EQ(fImage.use_count(), imageUsers + 30000);
    fPresenter->ClearRows(false);
    EXPECT_EQ(fList.Model().TotalCount(), 0u);
    EXPECT_EQ(fImage.use_count(), imageUsers) << "every row's object is gone";

    // Another thread's message, sent at the fill's first step, waits until the fill answers it; it empties the list
    // (as a new search does), and the fill adds nothing after it.
    bool answeredInTheFill = false;
    // The window belongs to the test's thread, so its handler runs there, in the middle of the
    // fill, when the fill lets waiting messages through.
    TMessageWindow window([&](UINT pMessage, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (pMessage != WM_APP)
            return std::nullopt;
        // Indices run from 29999 down and the first step is at 20000. That row is already added by
        // then, which makes 10000 rows.
        answeredInTheFill = fPresenter->TreeIsFilling() && fList.Model().TotalCount() == 10000;
        fPresenter->ClearRows(true);
        return 0;
    });
    std::thread sender;
    fOnProgress = [&] {
        // One sender is enough. Assigning to a thread that is still joinable would also end the
        // process.
        if (sender.joinable())
            return;
        sender = std::thread([&] { SendMessageW(window.Handle(), WM_APP, 0, 0); });
        // Gives the new thread time to send its message, so that it is waiting when the fill goes
        // on from this step.
        Sleep(200);
    };
    Arrive(many);
    // SendMessageW returns once the handler has answered, so the thread can end only after the
    // list was emptied. It refers to window and must be joined before that goes.
    sender.join();
    EXPECT_TRUE(answeredInTheFill);
    EXPECT_EQ(fList.Model().TotalCount(), 0u);
    EXPECT_FALSE(fPresenter->TreeIsFilling());
    // Back at the starting count: neither the rows already added nor the rest of the fill left an
    // object behind.
    EXPECT_EQ(fImage.use_count(), imageUsers);
}

TEST_F(SearchResultListViewPresenterTest, CellsShowWhatTheImageKnows)
{
    Arrive({Match(u"Report 2.txt", 5, 2048, false, 0x01D9000000000000), Match(u"old", 5, 0, true),
            Match(u"orphan.doc", 9, 7)});
    // The last result is the first row, so the orphan is on top and the file at the bottom.
    const TVirtualNode orphan = fList.Model().GetFirst();
    const TVirtualNode folder = fList.Model().GetNext(orphan);
    const TVirtualNode file = fList.Model().GetNext(folder);
    EXPECT_EQ(Text(file, 0), L"Report 2.txt");
    EXPECT_EQ(Text(file, 1), L"N:\\docs\\");
    EXPECT_FALSE(Text(file, 2).empty());
    EXPECT_EQ(Text(folder, 2), L""); // a folder shows no size
    EXPECT_EQ(Text(file, 8), L"1");
    // A point outside the list hits no row and gives an empty text.
    EXPECT_EQ(fPresenter->GetStatusTextAt(-5, -5), L"");

    // Typing finds a row by the start of its name, ignoring case; nothing can be dropped on the list.
    for (const auto& [typed, matches] :
         {std::pair<std::wstring, bool>{L"rEPort 2", true}, {L"report 3", false}, {L"Report 2.txt and more", false}}) {
        // As with a string comparison, 0 means a match. The typed text has to be the start of the
        // name: "Report 2.txt and more" is longer than the name and fails.
        int result = 0;
        fPresenter->IncrementalSearch(fList.GetResultListItem(file), typed, result);
        EXPECT_EQ(result == 0, matches) << typed;
    }
    TDragOverInfo drag;
    // Both fields start out as an accepted copy, so the checks below prove that the presenter
    // itself refuses and does not just leave them alone.
    drag.Accept = true;
    drag.Effect = DROPEFFECT_COPY;
    fPresenter->DragOver(drag);
    EXPECT_FALSE(drag.Accept);
    EXPECT_EQ(drag.Effect, static_cast<DWORD>(DROPEFFECT_NONE));

    // A row whose folder the image no longer knows shows "\" but names no file.
    EXPECT_EQ(Text(orphan, 1), L"\\");
    // The cast relies on the rows that results create holding TBLFileSystemData objects.
    auto* data = static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(orphan));
    EXPECT_TRUE(data->IsOrphan());
    // The empty path is what keeps an orphan out of file operations: there is nothing to hand to
    // the shell.
    EXPECT_EQ(data->GetOperationPath(), L"");
    // Not even the full path leads to "\orphan.doc", whatever asks for it.
    EXPECT_EQ(data->GetFullPath(), L"");
    EXPECT_EQ(data->GetFormattedString(TViewType::vt_FullPath), L"");
    // Column 9 is the file version, which would have to be read from the file itself; without a
    // path the cell stays empty.
    EXPECT_EQ(Text(orphan, 9), L"");
}

TEST_F(SearchResultListViewPresenterTest, StatusTextsFollowTheOptions)
{
    const struct {
        bool files, folders;
        const wchar_t *searching, *found;
    } cases[] = {
        {true, true, L"Searching for files and folders ...", L"Items found"},
        {true, false, L"Searching for files ...", L"Files found"},
        {false, true, L"Searching for folders ...", L"Folders found"},
    };
    for (const auto& [files, folders, searching, found] : cases) {
        fOptions->Files = files;
        fOptions->Folders = folders;
        EXPECT_EQ(fPresenter->GetSearchMessage(), searching);
        EXPECT_EQ(fPresenter->GetResultMessage(), found);
    }
    // Both kinds are switched on again, because the texts below expect "Items" and the last case
    // left files off.
    fOptions->Files = fOptions->Folders = true;
    // The count is passed in and need not match the rows; the list is still empty here.
    EXPECT_EQ(fPresenter->ResultCountText(1234567, 0), L"Search Results:    1,234,567 Items found   0 Excluded");

    TStatusBar bar;
    bar.AddPanel({});
    // The start of an update blanks the panel; its end and each update in between write the counts
    // again.
    fPresenter->Updating(TUpdateState::usBegin, bar, 0);
    EXPECT_EQ(bar.Panel(0).Text, L"");
    fPresenter->Updating(TUpdateState::usEnd, bar, 0);
    EXPECT_EQ(bar.Panel(0).Text, L"Search Results:    0 Items found   0 Excluded");
    // One row and 4 excluded, so that the two numbers in the text cannot be mistaken for each
    // other.
    Arrive({Match(u"x", 5)}, 4);
    fPresenter->Updating(TUpdateState::usUpdate, bar, 0);
    EXPECT_EQ(bar.Panel(0).Text, L"Search Results:    1 Items found   4 Excluded");

    // Blanks, tabs, quotes, slashes and semicolons on their own do not make a search. A pair of
    // slashes with something between them does, even if that is a single blank as in "/ /".
    const struct {
        const wchar_t* text;
        bool empty;
    } boxes[] = {{L"", true}, {L" \"/;\" ", true}, {L"\t/;\t", true}, {L"/a/", false}, {L"/ /", false}};
    for (const auto& [text, empty] : boxes) {
        fCombo.SetText(text);
        EXPECT_EQ(fPresenter->IsSearchFieldEmpty(), empty) << text;
    }
}

TEST_F(SearchResultListViewPresenterTest, HeaderClicksSortAndNamesThatDifferInCaseBreakTies)
{
    // "b.txt" and "B.txt" differ in case alone, and "a9" and "a10" come out in a different order
    // by characters than by number.
    Arrive({Match(u"b.txt", 5, 300), Match(u"B.txt", 7, 100), Match(u"a10.txt", 5, 200), Match(u"a9.txt", 5, 400),
            Match(u"zfolder", 5, 0, true)});
    // Only the column is set; the rest of the hit keeps its defaults, as in a plain click beside
    // any check box.
    const auto click = [this](int pColumn) {
        THeaderHitInfo hit;
        hit.Column = pColumn;
        fPresenter->HeaderClick(hit);
    };
    click(0);
    EXPECT_EQ(fList.SortDirection(), TSortDirection::sdAscending);
    // Folders come first, and digits count as numbers, so 9 stands before 10. The last two are
    // equal without case; the tie puts the lower-case "b" before "B".
    EXPECT_EQ(Names(), (TNames{L"zfolder", L"a9.txt", L"a10.txt", L"b.txt", L"B.txt"}));
    click(2); // size: descending at first
    EXPECT_EQ(fList.SortDirection(), TSortDirection::sdDescending);
    // 400, 300, 200, 100, and the folder last. A new column brings its own first direction; a
    // second click on the same column turns it round.
    EXPECT_EQ(Names(), (TNames{L"a9.txt", L"b.txt", L"a10.txt", L"B.txt", L"zfolder"}));
    click(2);
    EXPECT_EQ(fList.SortDirection(), TSortDirection::sdAscending);
    EXPECT_EQ(Names().front(), L"zfolder");
    click(1);
    // "B.txt" is the one row in N:\docs\old\, which sorts after N:\docs\.
    EXPECT_EQ(Names().back(), L"B.txt");
}

TEST_F(SearchResultListViewPresenterTest, SortingByKeysGivesThePlainComparisonsOrder)
{
    // The fixed seed gives the same 600 items in every run, so a failure can be repeated.
    std::mt19937 random(7);
    const char16_t* stems[] = {u"Report", u"report", u"file", u"File10", u"file9", u"x"};
    std::vector<TMftItemData> items;
    // Six stems, three digits and two extensions allow 36 names for 600 items. The many equal rows
    // test the tie rules as much as the order.
    for (int i = 0; i < 600; ++i) {
        std::u16string name = stems[random() % 6];
        name += static_cast<char16_t>(u'0' + random() % 3);
        name += i % 4 == 0 ? u".doc" : u".txt";
        items.push_back(Match(name, random() % 2 ? 5 : 7, random() % 50, i % 9 == 0, random() % 5));
    }
    Arrive(items);
    for (const int column : {0, 1, 2, 3, 6, 7, 8}) {
        fList.SetSortColumn(column);
        // The plain comparison, node by node, for reference.
        std::vector<TVirtualNode> plain;
        // The nodes are collected before the tree is sorted, so both sorts start from the same
        // order. From the second column on, that is the order the previous column left.
        for (TVirtualNode node = fList.Model().GetFirst(); node; node = fList.Model().GetNext(node))
            plain.push_back(node);
        // Rows that compare as equal keep their starting order here, so the tree's own sort has to
        // be stable too.
        std::stable_sort(plain.begin(), plain.end(), [&](TVirtualNode pFirst, TVirtualNode pSecond) {
            auto* first = static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(pFirst));
            auto* second = static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(pSecond));
            int result = first->Compare(*second, cResultColumns[column]);
            if (result == 0 && column == 0)
                result = -first->Name().compare(second->Name());
            return result < 0;
        });
        fList.SortTree();
        std::vector<TVirtualNode> sorted;
        for (TVirtualNode node = fList.Model().GetFirst(); node; node = fList.Model().GetNext(node))
            sorted.push_back(node);
        // Nodes are compared, not texts; two swapped rows with the same cells would still fail.
        EXPECT_EQ(sorted, plain) << "column " << column;
    }
}

TEST_F(SearchResultListViewPresenterTest, DeleteActsOnTheCapturedRowsAndKeepsThemWhenItFails)
{
    ArriveFiles();
    Select({L"a.txt", L"lost.txt"});
    WORD key = VK_DELETE;
    // Any answer other than 0 would do for the rows: 0 is the answer used below for an operation
    // that went through.
    fShell->Answer = 1223; // declined
    fPresenter->KeyDown(key, 0);
    ASSERT_EQ(fShell->Deletions.size(), 1u);
    EXPECT_EQ(fShell->Deletions[0], (TNames{L"N:\\docs\\a.txt"})); // the orphan is never handed over
    EXPECT_FALSE(fShell->Permanent);
    EXPECT_EQ(fList.Model().TotalCount(), 4u);

    // Shift+Delete deletes for good; the rows of gone files and the orphan go, the focus moves on.
    fShell->Answer = 0;
    // The selection is still a.txt and lost.txt, since the declined attempt changed nothing. The
    // orphan's row goes although no file was deleted for it.
    fPresenter->KeyDown(key, static_cast<TShiftState>(TShift::Shift));
    EXPECT_TRUE(fShell->Permanent);
    EXPECT_EQ(Names(), (TNames{L"c.txt", L"b.txt"}));

    // A search clears the list while the operation runs: nothing is removed from the new rows.
    Select({L"b.txt"});
    // Runs while the shell's operation is under way. The row captured for b.txt is gone when it
    // returns, and its place may be taken by a new row.
    fShell->During = [this] {
        fList.Clear();
        Arrive({Match(u"new1", 5), Match(u"new2", 5)});
    };
    fPresenter->DeleteFiles(true, false);
    EXPECT_EQ(Names(), (TNames{L"new2", L"new1"}));
}

TEST_F(SearchResultListViewPresenterTest, AfterADeleteTheRowBelowIsSelectedNotTheFirst)
{
    ArriveFiles();
    Select({L"b.txt"});
    // Focus and selection are separate in the model; the focus is what decides where to go on
    // after the delete.
    fList.Model().SetFocusedNode(Row(L"b.txt"));
    // As in the window: a list never left without a selected row.
    fList.Model().SetAlwaysSelectNode(true);
    fShell->Answer = 0;
    fPresenter->DeleteFiles(true, false);
    ASSERT_EQ(Names(), (TNames{L"lost.txt", L"c.txt", L"a.txt"}));
    // From the top the list read lost, c, b, a, so the row below b.txt is a.txt.
    EXPECT_EQ(fList.Model().FocusedNode(), Row(L"a.txt"));
    // With a row always selected, the list may pick one by itself while b.txt goes. Exactly one
    // selected row shows that no such choice is left over beside a.txt.
    EXPECT_EQ(fList.Model().GetSelectedNodes(), std::vector<TVirtualNode>{Row(L"a.txt")});
}

TEST_F(SearchResultListViewPresenterTest, TheContextMenuGoesToTheShellForUpTo2000Rows)
{
    ArriveFiles();
    bool handled = false;
    fList.Model().ClearSelection();
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    EXPECT_TRUE(handled); // no row: no menu at all
    EXPECT_TRUE(fShell->Menus.empty());

    // The shell's delete verb that the user declined keeps the rows; one that ran removes only the gone rows.
    Select({L"a.txt", L"b.txt"});
    // The capital and the blanks are deliberate: the verb still has to be recognised as a delete,
    // or the second menu below would remove no row.
    fShell->Verb = L" Delete ";
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(fShell->Menus.size(), 1u);
    // The paths come in list order, b.txt above a.txt, not in the order of the selection.
    EXPECT_EQ(fShell->Menus[0], (TNames{L"N:\\docs\\b.txt", L"N:\\docs\\a.txt"}));
    EXPECT_EQ(fList.Model().TotalCount(), 4u);
    // The file vanishes while the menu is open, as after a delete that ran. b.txt was selected too
    // but still exists, so its row stays.
    fShell->During = [this] { fShell->Existing.erase(L"N:\\docs\\a.txt"); };
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    EXPECT_EQ(Names(), (TNames{L"lost.txt", L"c.txt", L"b.txt"}));
    EXPECT_EQ(fShell->Deletions.size(), 0u); // no second file operation

    // A search clears and refills the list while the menu is open: the rows of its start are gone with the list,
    // and none of the new rows is removed, although their files do not exist.
    Select({L"b.txt"});
    // With Existing emptied, a check by file alone would remove new1, which is even selected. What
    // protects it is that it was not among the rows captured at the start.
    fShell->During = [this] {
        fShell->Existing.clear();
        fList.Clear();
        Arrive({Match(u"new1", 5), Match(u"new2", 5)});
        Select({L"new1"});
    };
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    EXPECT_EQ(Names(), (TNames{L"new2", L"new1"}));
    // The hook has to go before the next menu, or it would empty and refill the list again.
    // ArriveFiles also restores the set of existing files.
    fShell->During = nullptr;
    fList.Clear();
    ArriveFiles();

    // Only orphans, or more than 2000 rows: the list's own menu.
    Select({L"lost.txt"});
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    // Not handled means the list may show its own menu; above, with no row selected, handled was
    // set so that no menu appears.
    EXPECT_FALSE(handled);
    std::vector<TMftItemData> many(2001, Match(u"m", 5));
    // These rows join the four already there, so SelectAll selects 2005, above the limit of 2000.
    Arrive(many);
    fList.Model().SelectAll();
    const size_t menus = fShell->Menus.size();
    fPresenter->ContextPopup(nullptr, {10, 10}, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(fShell->Menus.size(), menus);
}

TEST_F(SearchResultListViewPresenterTest, OpeningAMissingFileRemovesOnlyItsRow)
{
    ArriveFiles();
    Select({L"b.txt", L"c.txt"});
    fPresenter->DoubleClick(); // the first selected row, in list order: c.txt
    EXPECT_EQ(fShell->Opened, (TNames{L"N:\\docs\\c.txt"}));

    // The row is still in the list and selected when its file disappears; the double-click finds
    // that out and removes it.
    fShell->Existing.erase(L"N:\\docs\\c.txt");
    fPresenter->DoubleClick();
    EXPECT_EQ(Names(), (TNames{L"lost.txt", L"b.txt", L"a.txt"}));
    // b.txt was selected as well and exists, so it keeps both its row and its selection.
    EXPECT_TRUE(fList.Model().Selected(Row(L"b.txt")));

    // An orphan is opened never: "\lost.txt" would be another file.
    Select({L"lost.txt"});
    fPresenter->DoubleClick();
    // Still the one opening from the start: neither the missing c.txt nor the orphan reached the
    // shell.
    EXPECT_EQ(fShell->Opened.size(), 1u);
    EXPECT_EQ(Names(), (TNames{L"b.txt", L"a.txt"}));

    // A failed start says so, with the system's reason.
    Select({L"a.txt"});
    fShell->OpenFails = true;
    fPresenter->DoubleClick();
    ASSERT_EQ(fShell->Errors.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the message and leaves the system's reason open.
    EXPECT_EQ(fShell->Errors[0].rfind(L"Cannot open this file.\r\n", 0), 0u) << fShell->Errors[0];
    // A failed start is not a missing file, so the row stays.
    EXPECT_EQ(Names(), (TNames{L"b.txt", L"a.txt"}));
}

TEST_F(SearchResultListViewPresenterTest, CopyAndCutRunInTheCommonFolder)
{
    Arrive({Match(u"a.txt", 5), Match(u"b.txt", 7), Match(u"lost.txt", 9)});
    fList.Model().SelectAll();
    WORD key = 'C';
    fPresenter->KeyDown(key, static_cast<TShiftState>(TShift::Ctrl));
    key = 'X';
    fPresenter->KeyDown(key, static_cast<TShiftState>(TShift::Ctrl));
    key = VK_RETURN;
    fPresenter->KeyDown(key, static_cast<TShiftState>(TShift::Alt));
    EXPECT_EQ(fShell->VerbsRun, (TNames{L"copy", L"cut", L"properties"}));
    // The delimiter is added so that the check holds whether or not the folder was passed with
    // one.
    EXPECT_EQ(TPath::IncludeTrailingPathDelimiter(fShell->VerbFolder), L"N:\\docs\\");
    EXPECT_EQ(fShell->Menus.back(), (TNames{L"N:\\docs\\old\\b.txt", L"N:\\docs\\a.txt"}));
}

} // namespace
} // namespace zub
