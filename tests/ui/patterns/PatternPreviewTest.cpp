// The pattern preview on a real folder: the tree, the folder list and the path list turn green and red as the
// pattern changes, a regular expression that does not compile cannot be kept, the tree's folder is remembered, and a
// row of the editor opens the window and takes back what was kept.
#include <gtest/gtest.h>

#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Picture.h"
#include "shell/Cairnview.h"
#include "shell/ShellFixture.h"
#include "support/DialogTimer.h"
#include "support/FakeContextMenu.h"
#include "support/PumpUntil.h"
#include "support/RecordingDialogs.h"
#include "support/Screenshots.h"
#include "ui/ZUBForm.h"
#include "ui/patterns/PatternPreview.h"

#include <filesystem>
#include <fstream>

namespace zub {
namespace {

constexpr TColor cGreen = TPatternPreviewForm::cMatchColor;
constexpr TColor cRed = TPatternPreviewForm::cNoMatchColor;

/// scratch\{a.txt, b.log, sub\{c.txt}}, and options of the test's own that remember the tree's folder.
class PatternPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetOptionsFolders(fProgramFolder.Path(), fUserFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
        fOptions = CreateGlobalOptions<TZubGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true, L"Settings.xml",
                                                          0, false);
        CreateDirectoryW(Path(L"sub").c_str(), nullptr);
        for (const wchar_t* name : {L"a.txt", L"b.log", L"sub\\c.txt"})
            std::ofstream(std::filesystem::path(Path(name))) << "x";
        fOptions->WriteString(TPatternPreviewForm::cSelectedFolderOption, Folder());
    }
    void TearDown() override
    {
        DeleteFileW(Path(L"sub\\c.txt").c_str());
        RemoveDirectoryW(Path(L"sub").c_str());
        fOptions.reset();
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
    }
    std::wstring Folder() const { return fFolder.Path(); }
    std::wstring Path(std::wstring_view pName) const { return fFolder.Path() + L"\\" + std::wstring(pName); }

    /// The form shown, its tree on the scratch folder and its folder list filled.
    static void ShowAndWait(TPatternPreviewForm& pForm, const std::wstring& pFolder)
    {
        pForm.Show();
        ASSERT_TRUE(PumpUntil([&] { return SameText(pForm.ZubShellTree().SelectedFolder(), pFolder); }))
            << pForm.ZubShellTree().SelectedFolder();
        ASSERT_TRUE(PumpUntil([&] { return pForm.ZubShellList().ItemCount() == 3; }))
            << pForm.ZubShellList().ItemCount();
    }
    static TColor ListColour(TPatternPreviewForm& pForm, std::wstring_view pCaption)
    {
        TZubShellList& list = pForm.ZubShellList();
        for (int i = 0; i < list.ItemCount(); ++i)
            if (list.ListItem(i).GetCaption() == pCaption)
                return list.ListItem(i).TextColor();
        return cColorNone;
    }
    static TColor NodeColour(TPatternPreviewForm& pForm, const std::wstring& pPath)
    {
        for (TZubShellTreeNode* node = pForm.ZubShellTree().FirstNode(); node; node = node->Next())
            if (SameText(node->FullPath(), pPath))
                return node->TextColor();
        return cColorNone;
    }
    static TEdit& RowEdit(TPatternPreviewForm& pForm)
    {
        return pForm.PatternManager().ScrollBox().Row(0)->PatternEdit();
    }
    static IPatternRef Wildcard(const std::wstring& pText, TPatternTarget pTarget = TPatternTarget::ptaFileName)
    {
        return std::make_shared<TWildcardPattern>(pText, pTarget, TPatternType::ptyInclude);
    }

    TScratchFolder fProgramFolder, fUserFolder, fFolder;
    TGlobalOptionsPtr<TZubGlobalOptions> fOptions;
};

TEST_F(PatternPreviewTest, TreeListAndPathListTurnGreenAndRedAsTheTextChanges)
{
    TPatternPreviewForm form;
    form.AddPattern(Wildcard(L"*.txt"));
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
    EXPECT_EQ(ListColour(form, L"a.txt"), cGreen);
    EXPECT_EQ(ListColour(form, L"b.log"), cRed);
    EXPECT_EQ(ListColour(form, L"sub"), cRed);

    // A path typed in quotes with a trailing backslash is listed without either, and coloured at once.
    form.PageControl().SetActivePageIndex(0);
    EXPECT_FALSE(form.AddButton().Enabled());
    form.PathEdit().SetPath(L"\"" + Path(L"sub") + L"\\\"");
    EXPECT_TRUE(form.AddButton().Enabled());
    form.AddButtonClick();
    form.PathEdit().SetPath(Path(L"a.txt"));
    form.AddButtonClick();
    TZubFileList& paths = form.ZubFileList();
    ASSERT_EQ(paths.ItemCount(), 2);
    EXPECT_EQ(paths.FileItem(0).Path(), Path(L"sub"));
    EXPECT_EQ(paths.FileItem(0).TextColor(), cRed);
    EXPECT_EQ(paths.FileItem(1).TextColor(), cGreen);
    SaveWindowPicture(form.Handle(), ScreenshotPath(L"pattern-preview-list.png"));

    // Typing into the row: the files it names turn green, the others red.
    RowEdit(form).SetText(L"*.log");
    EXPECT_EQ(ListColour(form, L"b.log"), cGreen);
    EXPECT_EQ(ListColour(form, L"a.txt"), cRed);
    EXPECT_EQ(paths.FileItem(1).TextColor(), cRed);
    // Against the full path, a folder matches too: in the tree, in the folder list and in the path list.
    TPatternGridPanel& row = *form.PatternManager().ScrollBox().Row(0);
    row.SetPatternTarget(TPatternTarget::ptaFullPath);
    RowEdit(form).SetText(Folder() + L"\\su*");
    EXPECT_EQ(ListColour(form, L"sub"), cGreen);
    EXPECT_EQ(ListColour(form, L"a.txt"), cRed);
    EXPECT_EQ(paths.FileItem(0).TextColor(), cGreen);
    EXPECT_EQ(NodeColour(form, Folder()), cRed);
    TZubShellTreeNode* selected = form.ZubShellTree().SelectedNode();
    ASSERT_NE(selected, nullptr);
    selected->SetExpanded(true);
    EXPECT_EQ(NodeColour(form, Path(L"sub")), cGreen) << "an expanded folder's children are coloured too";

    // An empty text matches nothing.
    RowEdit(form).SetText(L"");
    EXPECT_EQ(ListColour(form, L"sub"), cRed);
    EXPECT_EQ(NodeColour(form, Path(L"sub")), cRed);
    EXPECT_EQ(paths.FileItem(0).TextColor(), cRed);
    EXPECT_EQ(form.GetPattern(), nullptr);

    // Delete removes the selected paths and the list takes no key itself; the menu's Clear removes the rest.
    paths.FileItem(0).SetSelected(true);
    WORD key = VK_DELETE;
    form.ZubFileListKeyDown(key);
    EXPECT_EQ(key, 0);
    ASSERT_EQ(paths.ItemCount(), 1);
    EXPECT_EQ(paths.FileItem(0).Path(), Path(L"a.txt"));
    form.ClearMenuItemClick();
    EXPECT_EQ(paths.ItemCount(), 0);
    form.Close();
}

// Run at 96 dpi here and at 144 dpi by the high-resolution run, where the form is scaled when its window is made.
TEST_F(PatternPreviewTest, TheOneRowEditorFitsItsRowWithoutScrollBarsAtTheScreensResolution)
{
    TPatternPreviewForm form;
    form.AddPattern(Wildcard(L"*.txt"));
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
    Application().ProcessMessages();
    const int ppi = form.CurrentPpi();
    SaveWindowPicture(form.Handle(),
                      ScreenshotPath(ppi == 96 ? L"pattern-preview-96.png" : L"pattern-preview-144.png"));
    EXPECT_EQ(form.PatternManager().Height(), MulDiv(95, ppi, 96)) << ppi;
    // Within a pixel: laid out at 96 dpi, the form scales each edge when its window is made.
    EXPECT_NEAR(form.AddButton().Height(), MulDiv(25, ppi, 96), 1) << ppi;
    TPatternScrollBox& box = form.PatternManager().ScrollBox();
    RECT client{};
    GetClientRect(box.Handle(), &client);
    EXPECT_LE(box.GetContentBottom(), client.bottom) << ppi;
    EXPECT_EQ(GetWindowLongPtrW(box.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << ppi;
    form.Close();
}

TEST_F(PatternPreviewTest, ADriveRootKeepsItsBackslashAndEmptyPathsAreIgnored)
{
    TPatternPreviewForm form;
    const struct {
        const wchar_t *typed, *listed;
    } cases[] = {{L"C:\\", L"C:\\"}, {L"\"C:\\windows\\\"", L"C:\\windows"}, {L"\"\"", nullptr}};
    for (const auto& [typed, listed] : cases) {
        form.ZubFileList().Clear();
        form.PathEdit().SetPath(typed);
        form.AddButtonClick();
        if (!listed) {
            EXPECT_EQ(form.ZubFileList().ItemCount(), 0) << typed;
            continue;
        }
        ASSERT_EQ(form.ZubFileList().ItemCount(), 1) << typed;
        EXPECT_EQ(form.ZubFileList().FileItem(0).Path(), listed) << typed;
    }
}

TEST_F(PatternPreviewTest, ADoubleClickOnATypedPathRunsNothing)
{
    TFakeContextMenu menu({{L"open", L"Open", S_OK, true}});
    SetContextMenuSource([&menu](TCairnview&) { return TComPtr<IContextMenu>(&menu); });
    const TScopeGuard restore([] { SetContextMenuSource(nullptr); });
    TPatternPreviewForm form;
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
    form.PageControl().SetActivePageIndex(0);
    form.PathEdit().SetPath(Path(L"a.txt"));
    form.AddButtonClick();
    TZubFileList& paths = form.ZubFileList();
    ASSERT_EQ(paths.ItemCount(), 1);
    paths.FileItem(0).SetSelected(true);
    const auto doubleClick = [&paths] {
        const RECT row = paths.FileItem(0).DisplayRect(LVIR_LABEL);
        const LPARAM at = MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2);
        SendMessageW(paths.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(paths.Handle(), WM_LBUTTONUP, 0, at);
        SendMessageW(paths.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(paths.Handle(), WM_LBUTTONUP, 0, at);
    };
    doubleClick();
    EXPECT_TRUE(menu.Invoked.empty());
    // Without the preview's handler the same double click runs the file's default verb.
    paths.SetOnDblClick({});
    paths.FileItem(0).SetSelected(true);
    doubleClick();
    EXPECT_EQ(menu.Invoked, std::vector<std::wstring>{L"open"});
    form.Close();
}

TEST_F(PatternPreviewTest, F1OpensThePreviewsHelpTopic)
{
    std::vector<DWORD_PTR> contexts;
    SetHtmlHelpCall([&](HWND, const std::wstring&, UINT, DWORD_PTR pData) {
        contexts.push_back(pData);
        return HWND{};
    });
    const std::wstring helpFile = Application().HelpFile();
    Application().SetHelpFile(L"C:\\Help\\Brisklocate.chm");
    Application().SetOnHelp(HtmlHelpHandler);
    const TScopeGuard restore([&] {
        SetHtmlHelpCall(nullptr);
        Application().SetOnHelp(nullptr);
        Application().SetHelpFile(helpFile);
    });
    TPatternPreviewForm form;
    form.SetHelpContext(40);
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
    form.PageControl().SetActivePageIndex(0);
    form.ZubFileList().SetFocus();
    PostMessageW(form.ZubFileList().Handle(), WM_KEYDOWN, VK_F1, 0);
    Application().ProcessMessages();
    EXPECT_EQ(contexts, std::vector<DWORD_PTR>{40});
    form.Close();
}

TEST_F(PatternPreviewTest, AnInvalidRegularExpressionIsReportedAndCannotBeKept)
{
    TRecordingDialogs dialogs;
    TPatternPreviewForm form;
    form.AddPattern(std::make_shared<TRegExPattern>(L"(ab", TPatternTarget::ptaFileName, TPatternType::ptyInclude));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_TRUE(dialogs.Shown()[0].Text.starts_with(L"The regular expression is not valid:\r\n\r\n"))
        << dialogs.Shown()[0].Text;
    EXPECT_EQ(form.GetPattern(), nullptr) << "the editor keeps its one empty row";

    // The same kind of text typed into the row: OK is refused, Cancel closes.
    form.Show();
    TTypedComboBox<TPatternClass>& kind = form.PatternManager().ScrollBox().Row(0)->PatternClassComboBox();
    kind.SetItemIndex(kind.GetIndexOfTypedItem(TPatternClass::pcRegEx));
    RowEdit(form).SetText(L"(a|b");
    ASSERT_NE(dynamic_cast<TRegExPattern*>(form.GetPattern().get()), nullptr);
    form.SetModalResult(mrOk);
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    form.SetModalResult(mrCancel);
    EXPECT_TRUE(form.CloseQuery());
    RowEdit(form).SetText(L"(a|b)");
    form.SetModalResult(mrOk);
    EXPECT_TRUE(form.CloseQuery());
    form.Close();
}

TEST_F(PatternPreviewTest, TheTreeOpensAFullPathsFolderAndRemembersWhereItWas)
{
    {
        // A name pattern leaves the tree on the stored folder; the folder it ends on is stored when it closes.
        TPatternPreviewForm form;
        form.AddPattern(Wildcard(L"*.txt"));
        ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
        form.ZubShellTree().SetSelectedFolder(Path(L"sub"));
        form.Close();
    }
    EXPECT_TRUE(SameText(fOptions->ReadString(TPatternPreviewForm::cSelectedFolderOption, L""), Path(L"sub")));
    {
        TPatternPreviewForm form;
        form.Show();
        EXPECT_TRUE(PumpUntil([&] { return SameText(form.ZubShellTree().SelectedFolder(), Path(L"sub")); }))
            << form.ZubShellTree().SelectedFolder();
        form.Close();
    }
    // Without a stored folder (an empty one included, which would open the desktop) the tree opens the drive of the
    // Windows folder; closing on "My Computer", which has no path, keeps what was stored.
    fOptions->WriteString(TPatternPreviewForm::cSelectedFolderOption, L"");
    {
        TPatternPreviewForm form;
        form.Show();
        EXPECT_TRUE(PumpUntil([&] { return SameText(form.ZubShellTree().SelectedFolder(), L"C:\\"); }))
            << form.ZubShellTree().SelectedFolder();
        form.ZubShellTree().SetSpecialFolder(TZubShellFolder::SF_DRIVES);
        form.Close();
    }
    EXPECT_EQ(fOptions->ReadString(TPatternPreviewForm::cSelectedFolderOption, L"none"), L"");
    // A full path from a drive root opens its leading folder.
    TPatternPreviewForm form;
    form.AddPattern(Wildcard(Folder() + L"\\*.log", TPatternTarget::ptaFullPath));
    ASSERT_NO_FATAL_FAILURE(ShowAndWait(form, Folder()));
    EXPECT_EQ(ListColour(form, L"b.log"), cGreen);
    EXPECT_EQ(ListColour(form, L"a.txt"), cRed);
    form.Close();
}

TEST_F(PatternPreviewTest, ARowOpensThePreviewAndTakesBackWhatWasKept)
{
    TForm host;
    host.SetBounds(30, 30, 700, 300);
    TPatternManagerEx manager(&host);
    manager.SetAlign(TAlign::Client);
    host.Show();
    TPatternList list;
    list.Add(Wildcard(L"*.txt"));
    manager.Assign(list);
    TPatternGridPanel& row = *manager.ScrollBox().Row(0);
    row.SetSelected(true);

    bool doubleClickOpened = true;
    TPatternTargets offered;
    std::wstring treeFolder;
    test::TDialogTimer timer(
        [&](HWND pWindow) {
            auto* preview = dynamic_cast<TPatternPreviewForm*>(TWidget::FromHandle(pWindow));
            ASSERT_NE(preview, nullptr);
            doubleClickOpened = TPatternGridPanel::PreviewOnDoubleClick;
            offered = preview->PatternManager().AvailablePatternTargets();
            treeFolder = preview->ZubShellTree().SelectedFolder();
            EXPECT_EQ(RowEdit(*preview).Text(), L"*.txt");
            RowEdit(*preview).SetText(L"*.log");
            preview->OKButton().Click();
        },
        std::wstring(TPatternPreviewForm::cClassName));
    manager.PreviewButtonClick();
    EXPECT_TRUE(timer.Answered());
    EXPECT_FALSE(doubleClickOpened) << "the preview's own row opens no second preview";
    EXPECT_TRUE(TPatternGridPanel::PreviewOnDoubleClick);
    TPatternTargets expected = row.AvailablePatternTargets();
    expected.Include(TPatternTarget::ptaFileName); // the preview's own default target
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(row.PatternText(), L"*.log");
    EXPECT_TRUE(SameText(treeFolder, Folder())) << treeFolder;
}

} // namespace
} // namespace zub
