// The presenter over rows of real files in the prefix, with the real shell: the keys act on those files.
#include "app/results/SearchResultListViewPresenter.h"

#include "ResultFakes.h"
#include "fileops/FileOpsFixture.h"
#include "foundation/files/FileFixture.h"
#include "foundation/files/Files.h"
#include "ntfs/search/MftImageSearch.h"
#include "shell/DataObjects.h"
#include "support/ControlHost.h"
#include "support/DesktopLock.h"
#include "support/DialogAnswer.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace zub {
namespace {

using test::Match;
using test::TControlHost;
using test::TFakeResultOptions;
using test::TFinishedSearch;
using test::TPathImage;

/// Pumps until pCondition holds, for at most two seconds: the clipboard and the editor are the system's.
template <class TCondition>
bool Eventually(TCondition pCondition)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        TControlHost::Pump();
        if (pCondition())
            return true;
        Sleep(20);
    }
    return false;
}

std::vector<std::wstring> ClipboardFiles()
{
    TComPtr<IDataObject> data;
    if (FAILED(OleGetClipboard(data.Put())) || !data)
        return {};
    const std::unique_ptr<TStringList> list = GetFileNamesFromDataObject(data.Get());
    std::vector<std::wstring> names;
    for (int i = 0; list && i < list->Count(); ++i) {
        std::wstring name = list->Get(i);
        CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Two files of the scratch folder (its record is 5) and an orphan, in a shown list with the real shell.
class RealFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        Touch(fScratch / L"one.txt");
        Touch(fScratch / L"two.txt");
        fImage->Folders = {{5, fScratch.Path() + L"\\"}};
        TSearchResultListViewPresenter::TServices services;
        services.Search = &fSearch;
        services.Options = std::make_unique<TFakeResultOptions>();
        services.ImageCount = [] { return 1; };
        services.Terminating = [] { return false; };
        fPresenter = std::make_unique<TSearchResultListViewPresenter>(fList, fCombo, fProgress, std::move(services));
        fList.OnFreeNode = [this](TResultListItem pItem) { fPresenter->FreeNode(pItem); };
        fList.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            fPresenter->GetText(fList.GetResultListItem(pNode), pColumn, pText);
        };
        fList.SetColumns({{L"Name", 185}, {L"Path", 250}});
        fList.SetEditable(true);
        fList.Model().SetAlwaysSelectNode(false);
        fCombo.SetText(L"*.txt");
        fList.SetBounds(0, 0, 600, 300);
        fList.SetParentWindow(fHost.Handle());
        fHost.Show();
        TFinishedSearch item(fImage, {Match(u"one.txt", 5, 1), Match(u"two.txt", 5, 1), Match(u"lost.txt", 9, 1)});
        fPresenter->AddSearchResults(item);
        TControlHost::Pump();
    }
    void TearDown() override
    {
        fList.Clear();
        fPresenter.reset();
    }
    TVirtualNode Row(const std::wstring& pName)
    {
        for (TVirtualNode node = fList.Model().GetFirst(); node; node = fList.Model().GetNext(node))
            if (fList.GetText(node, 0) == pName)
                return node;
        return {};
    }
    void Press(WORD pKey, TShiftState pShift)
    {
        fPresenter->KeyDown(pKey, pShift);
        TControlHost::Pump();
    }

    TFileScratch fScratch;
    TControlHost fHost;
    std::shared_ptr<TPathImage> fImage = std::make_shared<TPathImage>();
    TMftImageSearch fSearch{[] { return std::vector<IMftImageRef>(); }};
    THierachicalObjectResultList fList;
    TZubComboBox fCombo;
    TZubProgressBar fProgress;
    std::unique_ptr<TSearchResultListViewPresenter> fPresenter;
};

TEST_F(RealFilesTest, CtrlCCopiesTheFilesAndF2EditsTheName)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    auto& model = fList.Model();
    model.SelectAll();
    OleSetClipboard(nullptr);
    Press('C', static_cast<TShiftState>(TShift::Ctrl));
    std::wstring one = fScratch / L"one.txt";
    std::wstring two = fScratch / L"two.txt";
    CharUpperBuffW(one.data(), static_cast<DWORD>(one.size()));
    CharUpperBuffW(two.data(), static_cast<DWORD>(two.size()));
    // The orphan is not on the clipboard: "\lost.txt" would be another file.
    const std::vector<std::wstring> expected{one, two};
    EXPECT_TRUE(Eventually([&] { return ClipboardFiles() == expected; }));
    EXPECT_EQ(ClipboardFiles(), expected);
    OleSetClipboard(nullptr);

    // The editor closes again at once when a program beside this one takes the keyboard: that it opened on the row
    // is what shows, as the tree asks whether the row may be edited.
    TVirtualNode asked;
    fList.OnEditing = [&](TVirtualNode pNode, int, bool&) { asked = pNode; };
    model.ClearSelection();
    model.SetSelected(Row(L"two.txt"), true);
    Press(VK_F2, 0);
    EXPECT_TRUE(Eventually([&] { return asked == Row(L"two.txt"); }));
    if (HWND edit = ListView_GetEditControl(fList.HandleIfAllocated()))
        SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    TControlHost::Pump();

    // No editor for an orphan.
    asked = {};
    model.ClearSelection();
    model.SetSelected(Row(L"lost.txt"), true);
    Press(VK_F2, 0);
    TControlHost::Pump();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(fList.IsEditing());

    // Through the list's own key handling, as the window forwards keys: the list's F2 does not follow the
    // presenter's, which would edit the focused orphan.
    fList.SetOnKeyDown([this](TWidget&, WORD& pKey, TShiftState pShift) { fPresenter->KeyDown(pKey, pShift); });
    model.SetFocusedNode(Row(L"lost.txt"));
    SendMessageW(fList.HandleIfAllocated(), WM_KEYDOWN, VK_F2, 0);
    TControlHost::Pump();
    EXPECT_FALSE(fList.IsEditing());
    fList.SetOnKeyDown(nullptr);
}

TEST_F(RealFilesTest, DeleteRemovesTheFilesAndTheirRowsOnly)
{
    auto& model = fList.Model();
    model.SetSelected(Row(L"one.txt"), true);
    model.SetSelected(Row(L"lost.txt"), true);
    // Declined in the shell's box: files and rows stay.
    {
        TDialogAnswer no(IDNO);
        Press(VK_DELETE, 0);
        EXPECT_TRUE(no.Answered());
    }
    EXPECT_TRUE(FileExistsLong(fScratch / L"one.txt"));
    EXPECT_EQ(model.TotalCount(), 3u);

    // To the recycle bin; the orphan beside it is removed from the list and touches nothing.
    {
        TDialogAnswer yes(IDYES);
        Press(VK_DELETE, 0);
        EXPECT_TRUE(yes.Answered());
    }
    EXPECT_FALSE(FileExistsLong(fScratch / L"one.txt"));
    EXPECT_TRUE(FileExistsLong(fScratch / L"two.txt"));
    EXPECT_FALSE(Row(L"one.txt"));
    EXPECT_FALSE(Row(L"lost.txt"));
    EXPECT_TRUE(Row(L"two.txt"));

    // For good with Shift.
    model.ClearSelection();
    model.SetSelected(Row(L"two.txt"), true);
    TScriptedDialogs dialogs;
    dialogs.Answers = {TZubDialogResult::drNo, TZubDialogResult::drYes};
    Press(VK_DELETE, static_cast<TShiftState>(TShift::Shift));
    EXPECT_TRUE(FileExistsLong(fScratch / L"two.txt")); // declined in the program's own question
    EXPECT_TRUE(Row(L"two.txt"));
    Press(VK_DELETE, static_cast<TShiftState>(TShift::Shift));
    EXPECT_EQ(dialogs.Asked.size(), 2u);
    EXPECT_FALSE(FileExistsLong(fScratch / L"two.txt"));
    EXPECT_EQ(model.TotalCount(), 0u);
}

} // namespace
} // namespace zub
