/*
 * Runs the copy, save and print actions of a tree from start to end and checks what reaches the
 * clipboard, the file or the printer, all of which are fakes or lie in a scratch folder. A test
 * binds an action to a tree with SetTree, installs handlers and a dialog runner that answers in
 * the user's place, and then calls Execute. Cancelling is played through the tree's own OnGetText,
 * which clicks the progress form's button in the middle of an export. The printer and its error
 * dialog are installed globally, so the printing test puts the previous ones back at its end.
 */
#include "ExportFixture.h"
#include "app/export/TreePrint.h"
#include "app/export/TreeSaveAction.h"
#include "app/results/VirtualStringTreeEx.h"
#include "foundation/dialogs/Dialog.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/widgets/Dialogs.h"
#include "support/FakeClipboard.h"
#include "support/FakePrinterDcSource.h"
#include "support/TextSettings.h"
#include "ui/PrintJob.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"
#include "ui/progress/ProgressPanel.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// A single selected row counts as no selection: with only a selected all three rows are copied,
// with a and c selected just those two.
TEST(ActionsTest, CopyTakesSelectedRowsOnlyWhenSeveralAreSelected)
{
    TFakeClipboard clipboard;
    TTextTree list({L"Name"}, {{L"a"}, {L"b"}, {L"c"}});
    TVirtualStringTreeCopy copy;
    copy.SetTree(&list.Tree());
    copy.SetSelectedOnly(true);
    copy.Update();
    EXPECT_TRUE(copy.Enabled());
    int after = 0;
    std::wstring seen;
    copy.OnAfterExecute = [&](TVirtualStringTreeAction&) { ++after; };
    // The action's own handler runs after the export, before OnAfterExecute.
    copy.SetOnExecute([&](TBasicAction&) { seen = clipboard.Text() + std::to_wstring(after); });

    list.Model().SetSelected(list.Model().GetFirst(), true);
    ASSERT_TRUE(copy.Execute());
    EXPECT_EQ(clipboard.Text(), L"Name\r\na\r\nb\r\nc\r\n");
    // The trailing 0 is the counter at the time of the handler: the clipboard was already filled,
    // but OnAfterExecute had not run yet.
    EXPECT_EQ(seen, L"Name\r\na\r\nb\r\nc\r\n0");
    list.Model().SetSelected(list.Model().GetLast(), true);
    copy.Execute();
    EXPECT_EQ(clipboard.Text(), L"Name\r\na\r\nc\r\n");
    EXPECT_EQ(after, 2);

    // A tree without rows leaves the action disabled, although a tree is set.
    TTextTree empty({L"Name"});
    TVirtualStringTreeCopy idle;
    idle.SetTree(&empty.Tree());
    idle.Update();
    EXPECT_FALSE(idle.Enabled());
}

/// The actions' export steps, reachable for the tests.
struct TCopyProbe : TVirtualStringTreeCopy {
    using TVirtualStringTreeCopy::ExportStep;
};
struct TSaveProbe : TVirtualStringTreeSave {
    using TVirtualStringTreeSave::ExportStep;
};

/// Clicks the cancel button of *pAction while the third row's text is read, as a user would during a slow export.
void CancelAtTheThirdRow(TTextTree& pList, TVirtualStringTreeExport*& pAction)
{
    // The handler in place is copied and called first, so the tree still delivers its real texts.
    // The copy is held by value because this function has returned long before the lambda runs.
    const auto getText = pList.Tree().OnGetText;
    // pAction is captured as a reference to the caller's pointer. A test can therefore point it at
    // another action without hooking the tree again, but the pointer must live as long as the tree
    // is read.
    pList.Tree().OnGetText = [&pAction, getText](TVirtualNode pNode, int pColumn, std::wstring& pText) {
        getText(pNode, pColumn, pText);
        // The text c also turns up when no export is showing its progress. The button is then
        // missing and nothing is clicked.
        if (pText == L"c" && pAction->ProgressForm().CancelButton())
            pAction->ProgressForm().CancelButton()->Click();
    };
}

TEST(ActionsTest, ACancelledCopyOrSaveAnswersFalseAndLeavesClipboardAndFileAlone)
{
    TFakeClipboard clipboard;
    clipboard.SetText(L"before");
    TTextTree list({L"Name"}, {{L"a"}, {L"b"}, {L"c"}, {L"d"}});
    TCopyProbe copy;
    copy.SetTree(&list.Tree());
    TVirtualStringTreeExport* cancelled = &copy;
    CancelAtTheThirdRow(list, cancelled);
    int after = 0;
    copy.OnAfterExecute = [&](TVirtualStringTreeAction&) { ++after; };
    // The export step is called directly to see its own answer. Execute follows to show that the
    // clipboard stays untouched on the full path too.
    EXPECT_FALSE(copy.ExportStep(list.Tree()));
    EXPECT_TRUE(copy.ProgressForm().IsCancelled());
    EXPECT_EQ(clipboard.Text(), L"before");
    copy.Execute();
    EXPECT_EQ(clipboard.Text(), L"before");
    // The count is 1 after two cancelled exports: the bare ExportStep does not raise
    // OnAfterExecute, while Execute raises it even when the export was cancelled.
    EXPECT_EQ(after, 1);

    TAnsweringDialogs dialogs;
    TScratchFolder folder;
    TSaveProbe save;
    save.SetTree(&list.Tree());
    // From here on the hook in the tree clicks the cancel button of the save action.
    cancelled = &save;
    // Opening is switched on so that the empty list of opened files means something: a cancelled
    // save must not open its file.
    save.SetOpenFileAfterSaving(true);
    std::vector<std::wstring> opened;
    save.SetFileOpener([&](const std::wstring& pName) { opened.push_back(pName); });
    for (const wchar_t* name : {L"list.txt", L"list.html", L"list.xlsx"}) {
        const std::wstring chosen = folder.File(name);
        save.SetDialogRunner([&](TZUBCheckBoxSaveDialog& pDialog) {
            pDialog.SetFileName(chosen);
            return true;
        });
        save.Execute();
        EXPECT_FALSE(save.ExportStep(list.Tree())) << ToUtf8(name);
        EXPECT_TRUE(opened.empty()) << ToUtf8(name);
        // A cancel is the user's wish and not a failure, so no error may be shown for it.
        EXPECT_TRUE(dialogs.Errors.empty()) << ToUtf8(name);
    }
    EXPECT_EQ(GetFileAttributesW(folder.File(L"list.xlsx").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ActionsTest, ATreeDestroyedBeforeItsActionIsForgotten)
{
    // Both actions are declared outside the block, so they outlive the tree they are bound to.
    TVirtualStringTreeCopy bound, detected;
    {
        TTextTree list({L"Name"}, {{L"a"}});
        bound.SetTree(&list.Tree());
        detected.UpdateTarget(&list.Tree()); // taken while auto-detecting
        EXPECT_EQ(detected.Tree(), &list.Tree());
        // Setting a tree explicitly switches auto-detection off. When that tree dies the action
        // returns to auto-detection, as checked after the block.
        EXPECT_FALSE(bound.TreeAutoDetect());
    }
    EXPECT_EQ(bound.Tree(), nullptr);
    EXPECT_TRUE(bound.TreeAutoDetect());
    EXPECT_EQ(detected.Tree(), nullptr);
    bound.Update();
    EXPECT_FALSE(bound.Enabled());
    // Without a tree, Execute must answer false and not touch the destroyed one.
    EXPECT_FALSE(bound.Execute());

    // An action destroyed first leaves nothing behind in the tree.
    TTextTree list({L"Name"}, {{L"a"}});
    {
        TVirtualStringTreeCopy shortLived;
        shortLived.SetTree(&list.Tree());
    }
    // Nothing is compared here. Binding another action to the tree and releasing it again simply
    // has to work after shortLived has gone.
    bound.SetTree(&list.Tree());
    bound.SetTree(nullptr);
}

TEST(ActionsTest, SavingAsksToAppendToAnExistingTextFileButNotToAWorkbook)
{
    // The caption and the question are compared as English texts, and they follow the current
    // settings.
    const TCurrentSettingsScope settings(EnglishSettings());
    TAnsweringDialogs dialogs;
    TScratchFolder folder;
    TTextTree list({L"Name"}, {{L"a"}});
    list.Tree().SetText(L"Results");
    TVirtualStringTreeSave save;
    save.SetTree(&list.Tree());
    std::wstring chosen = folder.File(L"list.txt");
    // The runner holds chosen by reference, so assigning to it later changes what the next dialog
    // answers. An empty name stands for a cancelled dialog.
    save.SetDialogRunner([&](TZUBCheckBoxSaveDialog& pDialog) {
        EXPECT_EQ(pDialog.CheckBoxCaption1(), L"Export &selected only");
        pDialog.SetFileName(chosen);
        return !chosen.empty();
    });
    std::vector<std::wstring> opened;
    save.SetFileOpener([&](const std::wstring& pName) { opened.push_back(pName); });
    std::wstring selected;
    save.OnFileNameSelected = [&](TVirtualStringTreeSave&, std::wstring& pName) { selected = pName; };

    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(dialogs.Questions.empty());
    EXPECT_EQ(selected, chosen);
    // The file starts with the UTF-8 mark EF BB BF. The tree's text serves as the title, with an
    // empty line before and after it.
    EXPECT_EQ(FileText(chosen), "\xEF\xBB\xBF\r\nResults\r\n\r\nName\r\na\r\n");

    // Yes appends: the second list follows after two empty lines, with its title and header again
    // but without a second mark.
    dialogs.Answer = mrYes;
    save.Execute();
    ASSERT_EQ(dialogs.Questions.size(), 1u);
    EXPECT_EQ(dialogs.Questions[0], L"A file named \"" + chosen + L"\" already exists.");
    EXPECT_EQ(FileText(chosen), "\xEF\xBB\xBF\r\nResults\r\n\r\nName\r\na\r\n\r\n\r\nResults\r\n\r\nName\r\na\r\n");
    const size_t appended = FileText(chosen).size();
    // Cancel at the question must leave the existing file as it is, which the unchanged size
    // shows.
    dialogs.Answer = mrCancel;
    save.Execute();
    EXPECT_EQ(FileText(chosen).size(), appended);
    dialogs.Answer = mrNo;
    save.Execute();
    // No replaces the content. The replaced file starts with two empty lines, where the new one
    // above had a single one.
    EXPECT_EQ(FileText(chosen), "\xEF\xBB\xBF\r\n\r\nResults\r\n\r\nName\r\na\r\n");

    // A workbook always gets a new sheet: no question.
    chosen = folder.File(L"list.xlsx");
    save.Dialog().SetChecked2(true);
    save.SetOpenFileAfterSaving(true);
    save.Execute();
    save.Execute();
    // The three questions come from the Yes, Cancel and No runs above. Both workbook saves add
    // none, though the second finds the file of the first.
    EXPECT_EQ(dialogs.Questions.size(), 3u);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(dialogs.Errors.empty());

    // Cancelling the dialog writes nothing.
    chosen.clear();
    // The runner now answers false, so the count of opened files stays at 2.
    save.Execute();
    EXPECT_EQ(opened.size(), 2u);
}

// For this kind of tree the dialog's first check box has another meaning than for a plain one: it
// offers the collapsed rows where the other offers the selected rows.
TEST(ActionsTest, TheResultListOffersToExportCollapsedRows)
{
    const TCurrentSettingsScope settings(EnglishSettings());
    TAnsweringDialogs dialogs;
    TScratchFolder folder;
    TVirtualStringTreeEx tree;
    tree.SetColumns({TVirtualTreeColumn{.Text = L"Name"}});
    tree.OnGetText = [&](TVirtualNode pNode, int, std::wstring& pText) {
        pText = tree.Model().GetParent(pNode) ? L"child" : L"parent";
    };
    // The inner call adds a top-level row and the outer one a child below it. The parent is never
    // expanded, so the child counts as collapsed.
    tree.Model().AddChild(tree.Model().AddChild({}));
    TVirtualStringTreeSave save;
    save.SetTree(&tree);
    bool exportCollapsed = true;
    save.SetDialogRunner([&](TZUBCheckBoxSaveDialog& pDialog) {
        EXPECT_EQ(pDialog.CheckBoxCaption1(), L"&Export also non-expanded subitems");
        EXPECT_TRUE(pDialog.Checked1());
        pDialog.SetChecked1(exportCollapsed);
        pDialog.SetFileName(folder.File(L"tree.txt"));
        return true;
    });
    save.Execute();
    // The child is indented by one space. The tree has no text of its own, so there is no title
    // and no empty line before the header.
    EXPECT_EQ(FileText(folder.File(L"tree.txt")), "\xEF\xBB\xBFName\r\nparent\r\n child\r\n");
    exportCollapsed = false;
    // The file of the first run exists by now, so the save asks. With No the second result
    // replaces the first and can be compared alone.
    dialogs.Answer = mrNo;
    // The check box shows the opposite of this option: false makes it start ticked, and unticking
    // it in the runner turns the option to true.
    save.SetExpandedOnly(false);
    save.Execute();
    EXPECT_TRUE(save.ExpandedOnly());
    EXPECT_EQ(FileText(folder.File(L"tree.txt")), "\xEF\xBB\xBFName\r\nparent\r\n");
}

TEST(ActionsTest, PrintingBreaksPagesAndRepeatsNothingButTheColumnHeader)
{
    TFakePrinterDcSource source;
    TPrinter printer(source);
    // The fake printer and the error list are locals of this test, so what was installed before is
    // kept and put back at the end.
    TPrinter* previous = InstallPrinter(&printer);
    std::vector<std::wstring> errors;
    const TPrinterErrorDialog previousDialog =
        SetPrinterErrorDialog([&](const std::wstring& pMessage) { errors.push_back(pMessage); });
    // Prints a fresh list of pRows rows and answers the number of pages begun. Earlier calls are
    // cleared first, so only this print is counted.
    const auto pages = [&](size_t pRows, bool pSelectTwo) {
        TTextTree list({L"Name", L"Size"});
        for (size_t i = 0; i < pRows; ++i)
            list.Add({L"name " + std::to_wstring(i), L"1 KB"});
        if (pSelectTwo) {
            list.Model().SetSelected(list.Model().GetFirst(), true);
            list.Model().SetSelected(list.Model().GetLast(), true);
        }
        source.fCalls.clear();
        PrintTree(list.Tree(), L"Brisklocate : *.txt\r\nsecond line", pSelectTwo, {}, 32);
        return std::count(source.fCalls.begin(), source.fCalls.end(), L"StartPage");
    };
    // On an A4 page the first holds 67 rows under the two heading lines, every further one 71.
    EXPECT_EQ(pages(67, false), 1);
    EXPECT_EQ(pages(68, false), 2);
    // 67 + 71 = 138 rows just fill two pages, and one more row begins the third.
    EXPECT_EQ(pages(138, false), 2);
    EXPECT_EQ(pages(139, false), 3);
    // Only the two selected rows are printed. All 500 would take 8 pages.
    EXPECT_EQ(pages(500, true), 1);
    EXPECT_EQ(source.fCalls.back(), L"DeleteDc");
    EXPECT_TRUE(errors.empty());

    TVirtualStringTreePrintAction action;
    TTextTree list({L"Name"}, {{L"a"}});
    action.SetTree(&list.Tree());
    action.Update();
    EXPECT_TRUE(action.Enabled());
    int before = 0;
    action.OnBeforePrint = [&](TVirtualStringTreeCustomPrintAction&, TVirtualStringTree* pTree) {
        ++before;
        EXPECT_EQ(pTree, &list.Tree());
    };
    action.SetDialogRunner([](TPrinterSelection&) { return false; });
    source.fCalls.clear();
    action.Execute();
    // A refused dialog ends the action before OnBeforePrint and before the printer is asked for
    // anything.
    EXPECT_EQ(before, 0);
    EXPECT_TRUE(source.fCalls.empty());
    action.SetDialogRunner([](TPrinterSelection&) { return true; });
    action.Execute();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(std::count(source.fCalls.begin(), source.fCalls.end(), L"StartPage"), 1);
    // This runner accepted the dialog without changing the selection, so no device mode was passed
    // on.
    EXPECT_TRUE(source.fModes.empty());

    // The settings made in the dialog's preferences are those the list prints with.
    action.SetDialogRunner([](TPrinterSelection& pSelection) {
        // A device mode is handed over as movable global memory. The 8 extra bytes are the
        // driver's private part, and dmDriverExtra must name the same number, since the size of
        // the block is dmSize plus dmDriverExtra.
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEW) + 8);
        auto* mode = static_cast<DEVMODEW*>(GlobalLock(block));
        wcscpy(mode->dmDeviceName, L"Office");
        mode->dmSize = sizeof(DEVMODEW);
        mode->dmDriverExtra = 8;
        // Only members flagged in dmFields count as set, so orientation and copies need their
        // flags beside their values.
        mode->dmFields = DM_ORIENTATION | DM_COPIES;
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        mode->dmCopies = 2;
        GlobalUnlock(block);
        // The selection takes over the block, which is therefore not freed here. The handle with
        // the device names stays the one it had.
        pSelection.Take(block, pSelection.DevNamesHandle());
        return true;
    });
    action.Execute();
    ASSERT_EQ(source.fModes.size(), 1u);
    EXPECT_EQ(source.fModes[0].dmCopies, 2);
    EXPECT_EQ(source.fModes[0].dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape);

    SetPrinterErrorDialog(previousDialog);
    InstallPrinter(previous);
}

} // namespace
} // namespace zub
