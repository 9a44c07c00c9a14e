#include "ShellListFixture.h"
#include "shell/DataObjects.h"
#include "shell/ShellControlHelper.h"
#include "support/DesktopLock.h"
#include "support/FakeClipboard.h"
#include "support/FakeContextMenu.h"

namespace zub {
namespace {

/// The list with its key handling open to the tests.
class TKeyedShellList : public TZubShellList {
public:
    using TZubShellList::KeyDown;
    using TZubShellList::KeyPress;
};

/// A drop target that copies or moves the dropped files into its folder, as the shell's would, and answers the
/// effect it was built with (none: the shell finished in the background).
class TFolderDropTarget final : public IDropTarget {
public:
    TFolderDropTarget(std::wstring pFolder, DWORD pEffect) : fFolder(std::move(pFolder)), fEffect(pEffect) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        if (pInterface == IID_IUnknown || pInterface == IID_IDropTarget) {
            *pObject = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++fReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --fReferences;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* pEffect) override
    {
        *pEffect &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* pEffect) override
    {
        *pEffect &= DROPEFFECT_COPY | DROPEFFECT_MOVE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD, POINTL, DWORD* pEffect) override
    {
        const std::unique_ptr<TStringList> files = GetFileNamesFromDataObject(pDataObject);
        DWORD performed = *pEffect & fEffect;
        if (performed == DROPEFFECT_NONE)
            performed =
                (*pEffect & DROPEFFECT_MOVE) && !(*pEffect & DROPEFFECT_COPY) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
        const bool move = performed == DROPEFFECT_MOVE;
        for (int i = 0; files && i < files->Count(); ++i) {
            const std::wstring target =
                TPath::IncludeTrailingPathDelimiter(fFolder) + TPath::ExtractFileName(files->Get(i));
            if (move)
                MoveFileW(files->Get(i).c_str(), target.c_str());
            else
                CopyFileW(files->Get(i).c_str(), target.c_str(), TRUE);
        }
        *pEffect = fEffect == DROPEFFECT_NONE ? DROPEFFECT_NONE : performed;
        return S_OK;
    }

private:
    std::wstring fFolder;
    DWORD fEffect;
    ULONG fReferences = 1;
};

struct TShellListCommandsTest : TShellListTest {
    TShellListCommandsTest()
    {
        list.SetPath(scratch.Path());
        list.OnOperation = [this](TWidget&, TZubShellOperations pOperations, const TStringList& pFiles,
                                  const std::wstring& pDestination) {
            operations.push_back(pOperations);
            files.Assign(pFiles);
            destination = pDestination;
        };
    }
    ~TShellListCommandsTest() override
    {
        SetDropTargetSource({});
        SetMenuTracker({});
        SetContextMenuSource({});
    }
    /// The shell menu of the selection is pMenu, and the user picks the entry captioned pCaption.
    void ChooseFromMenu(TFakeContextMenu& pMenu, const std::wstring& pCaption)
    {
        SetContextMenuSource(
            [&pMenu](TCairnview&) { return TComPtr<IContextMenu>(static_cast<IContextMenu*>(&pMenu)); });
        SetMenuTracker([pCaption](HMENU pShown, POINT, HWND) -> UINT {
            for (int i = 0; i < GetMenuItemCount(pShown); ++i) {
                wchar_t text[100]{};
                GetMenuStringW(pShown, static_cast<UINT>(i), text, 100, MF_BYPOSITION);
                if (pCaption == text)
                    return GetMenuItemID(pShown, i);
            }
            return 0;
        });
    }
    /// Drops pFiles on the row (or the empty space) through the list's IDropTarget, as OLE would.
    HRESULT DropOn(TZubShellListItem* pRow, const TStringList& pFiles, DWORD pEffect, DWORD pTargetEffect)
    {
        SetDropTargetSource([pTargetEffect](TCairnview& pBrowser) {
            return TComPtr<IDropTarget>::Attach(new TFolderDropTarget(pBrowser.FullPath(), pTargetEffect));
        });
        TComPtr<IDataObject> data = CreateHDropDataObject(pFiles);
        POINT client{300, 290};
        if (pRow) {
            const RECT bounds = pRow->DisplayRect(LVIR_LABEL);
            client = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        }
        const POINT screen = list.ClientToScreen(client);
        const POINTL point{screen.x, screen.y};
        DWORD effect = pEffect;
        list.DragEnter(data.Get(), MK_LBUTTON, point, &effect);
        effect = pEffect;
        list.DragOver(MK_LBUTTON, point, &effect);
        lastOverEffect = effect;
        effect = pEffect;
        return list.Drop(data.Get(), MK_LBUTTON, point, &effect);
    }

    std::vector<TZubShellOperations> operations;
    TStringList files;
    std::wstring destination;
    DWORD lastOverEffect = 0;
};

constexpr TZubShellOperations Ops(std::initializer_list<TZubShellOperation> pOperations)
{
    TZubShellOperations bits = 0;
    for (TZubShellOperation operation : pOperations)
        bits |= OperationBit(operation);
    return bits;
}

TEST_F(TShellListCommandsTest, CopyPutsTheSelectedFilesOnTheClipboardAsFileDrop)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    Select({L"b.log", L"file2.txt"});
    ASSERT_TRUE(list.InvokeCommandOnSelected(L"copy"));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    std::unique_ptr<TStringList> names = TShellControlHelper::GetFilenamesFromClipboard();
    ASSERT_TRUE(names);
    EXPECT_EQ(names->Count(), 2);
    EXPECT_GE(names->IndexOf(Path(L"b.log")), 0);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0], OperationBit(TZubShellOperation::sopCopy));
    EXPECT_EQ(files.Count(), 2);
    EXPECT_TRUE(list.Browser().MultiObjects().Empty()) << "no later verb acts on this selection";
}

TEST_F(TShellListCommandsTest, TheParentRowAloneGetsNoShellMenuAndTheBrowserStaysOnTheFolder)
{
    list.SetShowParentFolder(true);
    list.SetPath(Path(L"folder"));
    int menus = 0;
    SetMenuTracker([&](HMENU, POINT, HWND) -> UINT {
        ++menus;
        return 0;
    });
    list.ListItem(0).SetSelected(true);
    ASSERT_TRUE(list.ListItem(0).IsParentFolderItem());
    EXPECT_EQ(list.ShowContextMenu(POINT{10, 10}), L"");
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(SamePath(list.Browser().Folder(), Path(L"folder")));

    list.SetPath(scratch.Path());
    Select({L"b.log", L"file2.txt"});
    list.ShowContextMenu(POINT{10, 10});
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(list.Browser().MultiObjects().Empty()) << "the menu's objects are gone with the menu";
}

TEST_F(TShellListCommandsTest, AMenuTheFormHandlesLeavesNoObjectsForALaterVerb)
{
    int menus = 0;
    SetMenuTracker([&](HMENU, POINT, HWND) -> UINT {
        ++menus;
        return 0;
    });
    int objectsMeanwhile = -1;
    list.SetOnContextPopup([&](TWidget&, POINT, bool& pHandled) {
        objectsMeanwhile = list.Browser().MultiObjects().Count();
        pHandled = true;
    });
    Select({L"b.log", L"file2.txt"});
    EXPECT_EQ(list.ShowContextMenu(POINT{10, 10}), L"");
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(objectsMeanwhile, 2);
    EXPECT_TRUE(list.Browser().MultiObjects().Empty());
}

TEST_F(TShellListCommandsTest, APasteOnARowNamesItsPathAndADeclinedDeleteKeepsTheRows)
{
    TFakeClipboard clipboard;
    clipboard.SetFileNames(std::vector<std::wstring>{Path(L"b.log")});
    TFakeContextMenu menu({{L"paste", L"Paste"}, {L"delete", L"Delete"}});
    ChooseFromMenu(menu, L"Paste");
    Select({L"folder"});
    EXPECT_EQ(list.ShowContextMenu(POINT{10, 10}), L"paste");
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0],
              Ops({TZubShellOperation::sopPaste, TZubShellOperation::sopAdd, TZubShellOperation::sopCopy}))
        << "the pasted file is still where it was";
    EXPECT_TRUE(SamePath(destination, Path(L"folder"))) << "the row's full path";

    // The user says no to the shell's question: the file stays, and so does its row.
    operations.clear();
    list.SetAutomaticRefresh(false);
    ChooseFromMenu(menu, L"Delete");
    Select({L"b.log"});
    list.ShowContextMenu(POINT{10, 10});
    EXPECT_EQ(menu.Invoked.back(), L"delete");
    EXPECT_NE(Row(L"b.log"), nullptr);
    EXPECT_TRUE(operations.empty()) << "nothing is gone, nothing is reported";
    DeleteFileW(Path(L"b.log").c_str());
    EXPECT_TRUE(list.InvokeCommandOnSelected(L"delete"));
    EXPECT_EQ(Row(L"b.log"), nullptr) << "the file that is gone loses its row";
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(files.Count(), 1);
    EXPECT_TRUE(SamePath(files[0], Path(L"b.log")));
}

TEST_F(TShellListCommandsTest, OpenEntersAFolderUnlessTheCommandIsRefused)
{
    Select({L"folder"});
    std::wstring asked;
    list.SetOnBeforeShellCommand([&](TCairnview&, const std::wstring& pCommand, TZubPathList& pPaths, bool& pAllow) {
        asked = pCommand + L":" + pPaths[0];
        pAllow = false;
    });
    EXPECT_FALSE(list.InvokeCommandOnSelected(L"open"));
    EXPECT_EQ(asked, L"open:folder");
    EXPECT_TRUE(SamePath(list.Path(), scratch.Path()));
    list.SetOnBeforeShellCommand({});
    EXPECT_TRUE(list.InvokeCommandOnSelected(L"open"));
    EXPECT_TRUE(SamePath(list.Path(), Path(L"folder")));
}

TEST_F(TShellListCommandsTest, RenamingARowRenamesTheFile)
{
    TZubShellListItem* row = Row(L"b.log");
    ASSERT_NE(row, nullptr);
    shown.EndLabelEdit(row->Index(), L"c.log");
    EXPECT_TRUE(PathExists(Path(L"c.log")));
    EXPECT_FALSE(PathExists(Path(L"b.log")));
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.back(), OperationBit(TZubShellOperation::sopRename));
}

TEST_F(TShellListCommandsTest, NewFoldersTakeTheNextFreeNumberAndAVirtualFolderRefusesOne)
{
    const std::wstring base = ShellTexts().NewFolder;
    ASSERT_FALSE(base.empty());
    CreateDirectoryW(Path(base).c_str(), nullptr);
    CreateDirectoryW(Path(base + L" (1)").c_str(), nullptr);
    EXPECT_TRUE(list.CreateDir({}, true));
    EXPECT_TRUE(PathExists(Path(base + L" (2)")));
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->GetCaption(), base + L" (2)") << "the new row is selected for editing";
    EXPECT_TRUE(list.CreateDir(L"given\\deep", false)) << "a given name is used as it is, parents made";
    EXPECT_TRUE(PathExists(Path(L"given\\deep")));

    list.SetSpecialFolder(TZubShellFolder::SF_DRIVES);
    list.SetShowErrorMessages(true);
    EXPECT_FALSE(list.CreateDir(L"x", false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"Unable to create directory");
}

TEST_F(TShellListCommandsTest, AnEditorThatEndsAsTheListMovesOnLeavesTheListInItsNewFolder)
{
    // The list view ends an open editor when its rows go, so also when they go because the list moves to another
    // folder: cancelled, or with the typed name, which still renames the file in the folder that was left.
    const struct {
        const wchar_t* typed;
        const wchar_t* leftInFolder;
    } cases[] = {{nullptr, L"b.log"}, {L"c.log", L"c.log"}};
    for (const auto& [typed, leftInFolder] : cases) {
        list.SetPath(scratch.Path());
        ASSERT_NE(Row(L"b.log"), nullptr);
        list.OnBeforeFullRefresh = [this, text = typed](TWidget&) {
            if (TZubShellListItem* row = Row(L"b.log"))
                shown.EndLabelEdit(row->Index(), text);
        };
        list.SetSpecialFolder(TZubShellFolder::SF_DRIVES);
        list.OnBeforeFullRefresh = nullptr;
        EXPECT_TRUE(list.Path().empty()) << list.Path();
        EXPECT_EQ(list.SpecialFolder(), TZubShellFolder::SF_DRIVES);
        EXPECT_TRUE(PathExists(Path(leftInFolder)));
        list.SetShowErrorMessages(true);
        EXPECT_FALSE(list.CreateDir(L"x", false)) << "a command after the move acts on the new folder";
        EXPECT_FALSE(PathExists(Path(L"x")));
        list.SetShowErrorMessages(false);
    }
}

TEST_F(TShellListCommandsTest, DropsReachTheRowOrTheFolderAndReportWhatHappened)
{
    TFileScratch source;
    TFileListTest::Touch(source / L"one.txt", "1");
    TFileListTest::Touch(source / L"two.txt", "2");
    TStringList one{source / L"one.txt"};

    EXPECT_EQ(DropOn(Row(L"folder"), one, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY), S_OK);
    EXPECT_TRUE(PathExists(Path(L"folder\\one.txt")));
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0], Ops({TZubShellOperation::sopDrop, TZubShellOperation::sopCopy}));
    EXPECT_TRUE(SamePath(destination, Path(L"folder"))) << "the row's full path";

    // The shell finished in the background and names no effect: a copy stays a copy.
    operations.clear();
    TStringList two{source / L"two.txt"};
    EXPECT_EQ(DropOn(nullptr, two, DROPEFFECT_COPY, DROPEFFECT_NONE), S_OK);
    EXPECT_TRUE(PathExists(Path(L"two.txt")));
    EXPECT_TRUE(operations.empty()) << "the source file is still there: no move is reported";

    // ... and a move whose first file is gone is reported as one.
    TFileListTest::Touch(source / L"three.txt", "3");
    TStringList three{source / L"three.txt"};
    EXPECT_EQ(DropOn(nullptr, three, DROPEFFECT_MOVE, DROPEFFECT_NONE), S_OK);
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0], Ops({TZubShellOperation::sopDrop, TZubShellOperation::sopMove}));
    EXPECT_TRUE(SamePath(destination, scratch.Path()));
}

TEST_F(TShellListCommandsTest, CopyModeAndReadOnlyLimitWhatADropMayDo)
{
    TFileScratch source;
    TFileListTest::Touch(source / L"one.txt", "1");
    TStringList one{source / L"one.txt"};
    list.SetCopyMode(TZubCopyMode::cmCopy);
    DropOn(Row(L"folder"), one, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE);
    EXPECT_EQ(lastOverEffect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_TRUE(PathExists(source / L"one.txt")) << "a copy-only list never moves";
    list.SetReadOnly(true);
    DropOn(Row(L"folder"), one, DROPEFFECT_COPY, DROPEFFECT_COPY);
    EXPECT_EQ(lastOverEffect, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST_F(TShellListCommandsTest, KeysGoUpAndBackAndAReadOnlyListKeepsItsFiles)
{
    TShown<TKeyedShellList> keyed;
    TKeyedShellList& view = keyed.list;
    view.SetPath(Path(L"folder"));
    WORD key = VK_UP;
    view.KeyDown(key, static_cast<TShiftState>(TShift::Alt));
    EXPECT_TRUE(SamePath(view.Path(), scratch.Path()));
    key = VK_LEFT;
    view.KeyDown(key, TShift::Alt | TShift::Shift);
    EXPECT_TRUE(SamePath(view.Path(), scratch.Path())) << "Alt+Shift+Left is not back";
    key = VK_LEFT;
    view.KeyDown(key, static_cast<TShiftState>(TShift::Alt));
    EXPECT_TRUE(SamePath(view.Path(), Path(L"folder")));
    wchar_t backspace = L'\b';
    view.KeyPress(backspace);
    EXPECT_TRUE(SamePath(view.Path(), scratch.Path()));

    view.SetReadOnly(true);
    TFakeClipboard clipboard;
    const std::wstring outside = Path(L"folder\\inner.txt");
    clipboard.SetFileNames(std::vector<std::wstring>{outside});
    key = 'V';
    EXPECT_FALSE(view.KeyDown(key, static_cast<TShiftState>(TShift::Ctrl))) << "Ctrl+V is not taken";
    EXPECT_FALSE(PathExists(Path(L"inner.txt")));
    bool copied = false;
    view.OnOperation = [&](TWidget&, TZubShellOperations pOperations, const TStringList&, const std::wstring&) {
        copied = pOperations == OperationBit(TZubShellOperation::sopCopy);
    };
    for (int i = 0; i < view.ItemCount(); ++i)
        view.ListItem(i).SetSelected(view.ListItem(i).GetCaption() == L"b.log");
    key = 'C';
    EXPECT_TRUE(view.KeyDown(key, static_cast<TShiftState>(TShift::Ctrl)));
    EXPECT_TRUE(copied) << "copying writes nothing: a read-only list still copies";
}

} // namespace
} // namespace zub
