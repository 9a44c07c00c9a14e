/*
 * Checks the path edit, a panel made of a text field and a browse button that should act as one
 * control. Most tests put it on a shown form, drive it through its setters, direct window messages
 * or its drop target, and look at which widget the handlers are given as sender. The browse tests
 * open real dialogs, which block until they are closed, so a timer that answers the dialog is
 * always set up before Browse is called. Paths on disk come from a scratch folder.
 */
#include "shell/controls/PathEdit.h"

#include "foundation/files/FileFixture.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Form.h"
#include "shell/DataObjects.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellFixture.h"
#include "support/DialogTimer.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace zub {

namespace {

using test::TDialogTimer;

/// A shown form holding one path edit.
struct TPathEditFixture {
    // The form is shown last, after the edit has its place, so that the tests find the windows of
    // the panel and its parts already created. The pointer refers to a child of the form and is
    // valid only as long as the form.
    TPathEditFixture()
    {
        form.SetBounds(40, 40, 400, 120);
        edit = &form.Add<TZubPathEdit>();
        edit->SetBounds(8, 8, 200, 24);
        form.Show();
    }
    TForm form;
    TZubPathEdit* edit;
};

} // namespace

TEST(PathEditTest, SettingThePathRaisesChangeOnlyForAnotherText)
{
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    int changes = 0;
    TWidget* sender = nullptr;
    edit.SetOnChange([&](TWidget& pSender) { ++changes, sender = &pSender; });
    edit.SetPath(L"C:\\Data");
    EXPECT_EQ(changes, 1);
    // For a change of text the sender is the inner edit, unlike the key, mouse and drag events,
    // which name the panel.
    EXPECT_EQ(sender, &edit.Edit());
    // Case is ignored in the comparison, so the new spelling raises no event and is not taken over
    // either: the path keeps its first form.
    edit.SetPath(L"c:\\DATA");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit.Path(), L"C:\\Data");
    EXPECT_EQ(edit.Version(), L"TZubPathEdit V1.0.0.0");
}

TEST(PathEditTest, DragsOverTheEditAndTheButtonAreThePanelsAndNoFurtherControlIsTaken)
{
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    IDropTarget& target = edit.DropTarget();
    // Windows allows one drop target per window and refuses a second registration. The refusal
    // shows that both inner windows already have a target, so a drag over them does not fall
    // through.
    for (TWidget* inner : {static_cast<TWidget*>(&edit.Edit()), static_cast<TWidget*>(&edit.Button())})
        EXPECT_EQ(RegisterDragDrop(inner->HandleIfAllocated(), &target), DRAGDROP_E_ALREADYREGISTERED);
    TStringList files;
    files.Add(L"C:\\dropped.txt");
    const TComPtr<IDataObject> data = CreateHDropDataObject(files);
    // Drop targets are given screen coordinates. The point lies 5 and 6 pixels from the panel's
    // client corner, and the handler should see just this offset, wherever the form stands.
    POINT corner{};
    ClientToScreen(edit.HandleIfAllocated(), &corner);
    const POINTL point{corner.x + 5, corner.y + 6};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, point, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "without a handler nothing is taken";
    target.DragLeave();

    std::vector<TDragState> states;
    TWidget* sender = nullptr;
    POINT at{};
    edit.OnDragOver = [&](TWidget& pSender, TPathEditDrag& pDrag) {
        sender = &pSender;
        states.push_back(pDrag.State);
        at = pDrag.Point;
        pDrag.Accept = pDrag.Data != nullptr;
    };
    edit.OnDragDrop = [&](TWidget&, const TPathEditDrag& pDrag) {
        edit.SetPath((*GetFileNamesFromDataObject(pDrag.Data))[0]);
    };
    // The effect is both input and output. The call above left it at none, so the allowed effects
    // have to be set again before the next drag enters.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, point, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY)) << "the edit reads what it takes";
    EXPECT_EQ(sender, &edit);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 6);
    // Reported to OnDragOver as dsDragMove. The drop that follows goes to OnDragDrop instead and
    // adds no state to the list.
    target.DragOver(MK_LBUTTON, point, &effect);
    ASSERT_EQ(target.Drop(data.Get(), 0, point, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(edit.Path(), L"C:\\dropped.txt");
    target.DragEnter(data.Get(), MK_LBUTTON, point, &effect);
    target.DragLeave();
    // Four states from two drags: enter and move before the drop, then enter and leave. The very
    // first drag is missing because no handler was set yet.
    EXPECT_EQ(states, (std::vector{TDragState::dsDragEnter, TDragState::dsDragMove, TDragState::dsDragEnter,
                                   TDragState::dsDragLeave}));

    const size_t children = edit.Children().size();
    // The panel refuses further children by throwing, and the count shows that the refused button
    // is not left behind among them.
    EXPECT_THROW(edit.Add<TButton>(), EListError);
    EXPECT_EQ(edit.Children().size(), children);
}

TEST(PathEditTest, FocusEntersAndLeavesThePanelOnceWhateverPartOfItHasIt)
{
    TForm form; // never shown, so that the focus moves without a window that takes the keyboard
    TZubPathEdit& edit = form.Add<TZubPathEdit>();
    TEdit& other = form.Add<TEdit>();
    std::vector<std::wstring> events;
    edit.SetOnEnter([&](TWidget&) { events.emplace_back(L"enter"); });
    edit.SetOnExit([&](TWidget&) { events.emplace_back(L"exit"); });
    // The moves from edit to button and back stay inside the panel and raise nothing. Only the
    // first arrival and the move to the other edit cross its border, which makes one enter and one
    // exit.
    form.SetActiveControl(&edit.Edit());
    form.SetActiveControl(&edit.Button());
    form.SetActiveControl(&edit.Edit());
    form.SetActiveControl(&other);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"enter", L"exit"}));
}

TEST(PathEditTest, TellsWhetherTheTextNamesWhatTheModeWants)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"file.txt";
    Touch(file);
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    // The kind has to fit the mode: an existing file fails in folder mode and an existing folder
    // in file mode. A trailing backslash does no harm to a folder, empty text fails, and wildcards
    // never name a file.
    const struct {
        bool folderMode;
        std::wstring text;
        bool valid;
    } cases[] = {
        {true, std::wstring(), false},
        {true, L"Q:\\", true}, // a root is valid without a look at the disk
        {true, scratch.Path(), true},
        {true, scratch.Path() + L"\\", true},
        {true, file, false},
        {true, scratch / L"missing", false},
        {false, file, true},
        {false, scratch.Path(), false},
        {false, scratch / L"missing.txt", false},
        {false, scratch / L"*.txt", false},
        {false, scratch / L"fil?.txt", false},
    };
    for (const auto& [folderMode, text, valid] : cases) {
        edit.SetFolderMode(folderMode);
        edit.SetPath(text);
        EXPECT_EQ(edit.IsValidPath(), valid) << folderMode << " " << ToUtf8(text);
    }
}

TEST(PathEditTest, AWidePathBecomesTheHintAndTheCallersHintComesBack)
{
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    edit.SetHint(L"Choose a folder");
    // At 123 characters neither path fits the edit's 200 pixels.
    const std::wstring wide1 = L"C:\\" + std::wstring(120, L'a');
    const std::wstring wide2 = L"C:\\" + std::wstring(120, L'b');
    edit.SetPath(L"C:\\x");
    EXPECT_EQ(edit.Hint(), L"Choose a folder");
    edit.SetPath(wide1);
    EXPECT_EQ(edit.Hint(), wide1);
    // Going from one wide path straight to another is the delicate step: if the first path were
    // saved as the caller's hint here, it would come back below instead of the original text.
    edit.SetPath(wide2);
    EXPECT_EQ(edit.Hint(), wide2);
    edit.SetPath(L"C:\\y");
    EXPECT_EQ(edit.Hint(), L"Choose a folder");
}

TEST(PathEditTest, KeepsItsShapeAndFollowsEnabled)
{
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    // A height below the minimum is raised to it, and the parts are then laid out in the corrected
    // height.
    edit.SetHeight(5);
    PumpFor(std::chrono::milliseconds(20));
    EXPECT_GE(edit.Height(), TZubPathEdit::cMinimumHeight);
    // A square button at the right end, the edit up to it.
    const RECT button = edit.Button().BoundsRect();
    EXPECT_NEAR(button.right - button.left, button.bottom - button.top, 2);
    EXPECT_NEAR(button.right, edit.ClientWidth(), 2);
    EXPECT_EQ(edit.Edit().Left(), 0);
    // One pixel stays free between the edit and the button.
    EXPECT_EQ(edit.Edit().BoundsRect().right, button.left - 1);

    EXPECT_TRUE(edit.ShowImage());
    EXPECT_EQ(edit.Button().Text(), L"");
    edit.SetShowImage(false);
    EXPECT_FALSE(edit.ShowImage());
    EXPECT_EQ(edit.Button().Text(), L"...");

    edit.SetEnabled(false);
    EXPECT_FALSE(edit.Edit().Enabled());
    EXPECT_FALSE(edit.Button().Enabled());
    EXPECT_EQ(edit.Edit().Color(), cColorButtonFace);
    edit.SetEnabled(true);
    EXPECT_TRUE(edit.Button().Enabled());
    EXPECT_EQ(edit.Edit().Color(), edit.Color());
    // This switch concerns the button alone: the text can still be typed while browsing is off.
    edit.SetOpenDialogButtonEnabled(false);
    EXPECT_FALSE(edit.Button().Enabled());
    EXPECT_TRUE(edit.Edit().Enabled());
}

TEST(PathEditTest, InnerEventsReachThePanelsHandlers)
{
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    std::vector<TWidget*> senders;
    edit.SetOnKeyDown([&](TWidget& pSender, WORD&, TShiftState) { senders.push_back(&pSender); });
    edit.SetOnMouseDown([&](TWidget& pSender, TMouseButton, TShiftState, int, int) { senders.push_back(&pSender); });
    // The messages go straight to the inner windows, so the panel's handlers run only if the parts
    // pass their events on, with the panel as sender. Key down and button down make two calls; the
    // release adds none.
    SendMessageW(edit.Edit().Handle(), WM_KEYDOWN, 'A', 0);
    SendMessageW(edit.Button().Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(2, 2));
    SendMessageW(edit.Button().Handle(), WM_RBUTTONUP, 0, MAKELPARAM(2, 2));
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], &edit);
    EXPECT_EQ(senders[1], &edit);
}

TEST(PathEditTest, TheButtonBrowsesForAFolder)
{
    TFileScratch scratch;
    const std::wstring folder = scratch / L"Chosen";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The last chosen folder is shared by all browse dialogs. It is cleared here so that an
    // earlier choice cannot decide where this dialog opens, and again at the end for the tests
    // that follow.
    TZubBaseBrowseDialog::ResetLastChosenFolder();
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    edit.SetFolderMode(true);
    edit.SetInitialDialogPath(scratch.Path());
    int clicks = 0;
    edit.SetOnClick([&](TWidget&) { ++clicks; });
    {
        TDialogTimer answer([](HWND pDialog) { TDialogTimer::ChooseName(pDialog, L"Chosen"); });
        edit.Browse();
        EXPECT_TRUE(answer.Answered());
    }
    // Calling Browse from code raises OnClick as well, once per call.
    EXPECT_EQ(clicks, 1);
    // The delimiter is stripped before comparing, so the test holds whether or not the dialog's
    // result ends in a backslash.
    EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter(edit.Path()), folder);
    EXPECT_TRUE(edit.IsValidPath());

    // A cancelled dialog changes nothing.
    TDialogTimer cancel(&TDialogTimer::PressCancel);
    edit.Browse();
    EXPECT_EQ(TPath::ExcludeTrailingPathDelimiter(edit.Path()), folder);
    TZubBaseBrowseDialog::ResetLastChosenFolder();
}

TEST(PathEditTest, TheButtonBrowsesForAFile)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"pick.txt";
    Touch(file);
    TPathEditFixture fixture;
    TZubPathEdit& edit = *fixture.edit;
    // Folder mode is left unset, which makes Browse open the file dialog.
    edit.SetInitialDialogPath(scratch.Path());
    edit.SetFileFilter(L"Text files|*.txt|All files|*.*");
    edit.SetDialogButtonCaption(L"Take");
    std::wstring okCaption;
    // The caption has to be read before the name is chosen, since that closes the dialog. The
    // button is found by its id, not its text, because the text is what is being tested; without a
    // match the caption stays empty and the comparison fails.
    TDialogTimer answer([&](HWND pDialog) {
        wchar_t text[64]{};
        for (HWND child = FindWindowExW(pDialog, nullptr, L"Button", nullptr); child;
             child = FindWindowExW(pDialog, child, L"Button", nullptr))
            if (GetDlgCtrlID(child) == IDOK)
                GetWindowTextW(child, text, 64);
        okCaption = text;
        TDialogTimer::ChooseName(pDialog, L"pick.txt");
    });
    edit.Browse();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(okCaption, L"Take");
    EXPECT_TRUE(SameText(edit.Path(), file)) << ToUtf8(edit.Path());
}

} // namespace zub
