// The shell's context menu of the browser's object(s) merged into a menu of the program, and the folder's
// background menu: built, shown, and the chosen entry run.
#include "shell/Cairnview.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/DrivePart.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/MessageWindow.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/PopupMenu.h"
#include "shell/MenuCopy.h"

namespace zub {

namespace {

// Commands 1 to 255 are reserved for the shell's entries, and 0 means that nothing was chosen. The
// program's own entries need commands above 255, since that is how a choice is told apart. The
// shell counts from 0, so command 5 is its offset 4.
constexpr UINT cFirstShellCommand = 1, cLastShellCommand = 255;
constexpr size_t cVerbLength = 260, cHelpTextLength = 2601;
constexpr int cShellBackgroundEntriesToDrop = 3;
constexpr std::wstring_view cOpen = L"open", cRename = L"rename";
constexpr std::wstring_view cDestructive[] = {L"delete", L"cut", L"paste"};

TMenuTracker& Tracker()
{
    static TMenuTracker tracker;
    return tracker;
}

UINT TrackMenu(HMENU pMenu, POINT pPoint, HWND pOwner)
{
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen command instead of sending WM_COMMAND,
    // hence the cast of its BOOL to a number.
    if (Tracker())
        return Tracker()(pMenu, pPoint, pOwner);
    return static_cast<UINT>(
        TrackPopupMenu(pMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pPoint.x, pPoint.y, 0, pOwner, nullptr));
}

// The query runs the code of shell extensions inside this process. A fault in one of them is
// turned into E_FAIL, so callers need to test only for FAILED.
HRESULT GuardedQuery(IContextMenu* pMenu, HMENU pTarget, UINT pPosition, UINT pFlags)
{
    HRESULT result = E_FAIL;
    if (TryFaultGuarded([&] {
            result = pMenu->QueryContextMenu(pTarget, pPosition, cFirstShellCommand, cLastShellCommand, pFlags);
        }))
        result = E_FAIL;
    return result;
}

// The buffer holds wide characters although the interface asks for an LPSTR, so pKind must be one
// of the wide kinds (GCS_VERBW, GCS_HELPTEXTW). Entries without such a string give ''. The length
// is measured within the buffer in case no terminator was written.
std::wstring CommandString(IContextMenu* pMenu, UINT pOffset, UINT pKind, size_t pLength)
{
    std::wstring text(pLength, L'\0');
    if (FAILED(pMenu->GetCommandString(pOffset, pKind, nullptr, reinterpret_cast<LPSTR>(text.data()),
                                       static_cast<UINT>(pLength))))
        return {};
    text.resize(wcsnlen(text.c_str(), pLength));
    return text;
}

/// The part of a hint that the status line shows: after "|" when there is one.
std::wstring LongHint(const std::wstring& pHint)
{
    const size_t bar = pHint.find(L'|');
    return bar == std::wstring::npos ? pHint : pHint.substr(bar + 1);
}

// Compares addresses only and never reads through pWanted, so it may be given a pointer that does
// not point to a menu item at all.
bool Holds(const TMenuItem& pItem, const TMenuItem* pWanted)
{
    for (size_t i = 0; i < pItem.Count(); ++i)
        if (&pItem.Item(i) == pWanted || Holds(pItem.Item(i), pWanted))
            return true;
    return false;
}

/// The program's item behind a submenu entry: the menu keeps a pointer to it with each entry it fills.
TMenuItem* SubmenuItem(TMenuItem& pItems, HMENU pMenu, UINT pPosition)
{
    MENUITEMINFOW info{sizeof(info)};
    info.fMask = MIIM_DATA;
    if (!pMenu || !GetMenuItemInfoW(pMenu, pPosition, TRUE, &info))
        return nullptr;
    auto* item = reinterpret_cast<TMenuItem*>(info.dwItemData);
    // The submenu may be one of the shell's, whose item data means something else. The pointer is
    // used only after it has been found in the program's own item tree.
    return Holds(pItems, item) ? item : nullptr;
}

} // namespace

void SetMenuTracker(TMenuTracker pTracker)
{
    Tracker() = std::move(pTracker);
}

std::optional<LRESULT> TCairnview::HandlePopupMessages(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    // The program's own entries carry the pictures of its image list, drawn when this window is asked for them.
    if ((pMessage == WM_MEASUREITEM || pMessage == WM_DRAWITEM) && HandleMenuImage(pMessage, pLParam))
        return TRUE;
    // From here on messages go to the shell's menu, which exists only while a menu is being shown.
    if (!fActiveContextMenu || Application().Terminated())
        return std::nullopt;
    switch (pMessage) {
    case WM_INITMENUPOPUP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
        fActiveContextMenu->HandleMenuMsg(pMessage, pWParam, pLParam);
        break;
    case WM_MENUSELECT: {
        // For a plain entry the low word is its command; for a submenu it is a position in the
        // menu given by pLParam. When the menu closes, Windows sends flags 0xFFFF and a null menu:
        // this counts as a submenu, finds no item and clears the hint.
        const UINT item = LOWORD(pWParam), flags = HIWORD(pWParam);
        const bool submenu = (flags & MF_POPUP) != 0;
        if (!submenu && item >= cFirstShellCommand && item <= cLastShellCommand) {
            Application().SetHint(
                CommandString(fActiveContextMenu.Get(), item - cFirstShellCommand, GCS_HELPTEXTW, cHelpTextLength));
        } else if (fActivePopupMenu) {
            TMenuItem& items = fActivePopupMenu->Items();
            TMenuItem* found =
                submenu ? SubmenuItem(items, reinterpret_cast<HMENU>(pLParam), item) : items.FindCommand(item);
            Application().SetHint(found ? LongHint(found->Hint()) : std::wstring());
        } else {
            Application().SetHint({});
        }
        break;
    }
    default:
        break;
    }
    return std::nullopt;
}

UINT TCairnview::TrackWithCallbackWindow(HMENU pMenu, POINT pPoint)
{
    const TMessageWindow callback([this](UINT pMessage, WPARAM pWParam,
                                         LPARAM pLParam) { return HandlePopupMessages(pMessage, pWParam, pLParam); },
                                  TMessageWindowKind::Hidden);
    fContextMenuCallbackWnd = callback.Handle();
    // Tracking is modal, so a local window lives long enough. The guard is declared after the
    // window and therefore runs first: the handle is forgotten before the window object is
    // destroyed.
    const TScopeGuard forget([this] { fContextMenuCallbackWnd = nullptr; });
    return TrackMenu(pMenu, pPoint, callback.Handle());
}

// The background menu belongs to a view of the folder, not to the folder itself, so a view object
// is created just to be asked for it. A failure at any step gives null.
TComPtr<IContextMenu> TCairnview::BackgroundContextMenu()
{
    const TComPtr<IShellFolder> folder = ShellFolder();
    TComPtr<IShellView> view;
    TComPtr<IContextMenu> menu;
    if (!folder || FAILED(folder->CreateViewObject(GetUIOwnerWindow(false), IID_IShellView, view.PutVoid())) || !view ||
        FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IContextMenu, menu.PutVoid())))
        menu.Reset();
    return menu;
}

std::wstring TCairnview::TrackShellContextMenu(POINT pPoint, TPopupMenu& pPopup, TMenuItem* pAnchor)
{
    std::optional<TWaitCursor> wait(std::in_place);
    // Runs on each way out. The popup belongs to the caller and must not stay referenced, and the
    // selection is used up, so MultiObjects has to be filled again before the next menu.
    const TScopeGuard finish([&] {
        fActiveContextMenu.Reset();
        fActivePopupMenu = nullptr;
        fMultiObjects->Clear();
    });
    const TComPtr<IContextMenu> menu = ObjectsContextMenu();
    if (!menu)
        return std::wstring(cMenuError);
    // Null when the menu offers only IContextMenu. Its entries can still be chosen, but no menu
    // messages are passed on to it.
    fActiveContextMenu = menu.TryAs<IContextMenu2>();
    fActivePopupMenu = &pPopup;
    UINT flags = CMF_EXPLORE;
    if (IsShiftDown())
        flags |= CMF_EXTENDEDVERBS;
    // The shell is asked for its rename entry only when a handler exists, because that handler
    // carries out the renaming below.
    if (fOnRename)
        flags |= CMF_CANRENAME;
    HMENU popupHandle = pPopup.Handle();
    HMENU target = popupHandle;
    // With five entries and no anchor the shell's entries start at 5, after the last one. An
    // anchor found at 2 moves the start to 3, and fShowContextMenuOnTop overrides both with 0.
    UINT position = static_cast<UINT>(GetMenuItemCount(popupHandle));
    // The shell's entries go into the menu that holds the anchor: at its top, or right below the anchor.
    int anchorPosition = 0;
    if (pAnchor && FindMenuCommand(popupHandle, pAnchor->Command(), target, anchorPosition))
        position = static_cast<UINT>(anchorPosition + 1);
    if (fShowContextMenuOnTop)
        position = 0;
    if (FAILED(GuardedQuery(menu.Get(), target, position, flags)))
        return std::wstring(cMenuError);

    wait.reset();
    UINT command = TrackWithCallbackWindow(popupHandle, pPoint);
    // A choice above 255 is an entry of the program and is clicked here. The value that comes back
    // goes through the range check below, so only 1 to 255 continues as a shell command.
    if (command > cLastShellCommand)
        command = ClickMenuCommand(pPopup.Items(), command);
    if (command < cFirstShellCommand || command > cLastShellCommand)
        return {};
    std::wstring verb = CommandString(menu.Get(), command - cFirstShellCommand, GCS_VERBW, cVerbLength);
    // A refusal here returns the verb although nothing was run, while the vetoes below return ''.
    if (!DoBeforeShellCommand(verb))
        return verb;
    bool vetoed = !DoContextMenuSelect(verb);
    if (fReadOnly)
        for (const std::wstring_view destructive : cDestructive)
            vetoed = vetoed || SameText(verb, destructive);
    if (vetoed)
        return {};
    wait.emplace();
    bool ran = true;
    if (SameText(verb, cRename) && fOnRename) {
        fOnRename(*this);
    } else if (SameText(verb, cOpen) && fMultiObjects->Count() > 1 && IsAbsolutePath(fMultiObjects->Get(0))) {
        // The selection is copied because fMultiObjects is itself consumed by the verbs and must
        // not change under the call that reads it.
        const TStringList selection = *fMultiObjects;
        ran = InvokeDefaultContextMenuCommand(selection);
    } else {
        ran = SUCCEEDED(InvokeShellCommand(menu.Get(), verb, static_cast<int>(command)));
    }
    return ran ? verb : std::wstring();
}

std::wstring TCairnview::ShowContextMenu(POINT pPoint, TPopupMenu* pMenu, TMenuItem* pShellMenuAnchor)
{
    // The path is worked out before the menu is shown, since the selection is cleared by then.
    // "C:\Data\a.txt" has a drive and is taken whole; "a.txt" is put behind Folder().
    std::wstring firstPath;
    if (fMultiObjects->Empty())
        firstPath = Folder() + ObjectName();
    else if (const std::wstring& line = fMultiObjects->Get(0); !ExtractFileDrive(line).empty())
        firstPath = line;
    else
        firstPath = Folder() + line;
    // DoPopup comes before the copy so that changes it makes to the items are copied too. The
    // shell's entries go only into the local copy, never into pMenu.
    if (pMenu)
        pMenu->DoPopup();
    TPopupMenu popup;
    TMenuItem* anchor = nullptr;
    if (pMenu) {
        // Our items draw their pictures from the image list with or without a visual style.
        popup.SetImages(pMenu->Images());
        anchor = CopyMenuItems(pMenu->Items(), popup.Items(), pShellMenuAnchor);
    }
    std::wstring result = TrackShellContextMenu(pPoint, popup, anchor);
    if (result == cMenuError && pMenu)
        pMenu->Popup(pPoint.x, pPoint.y);
    // With synchronous operations a path that still exists after the delete shows that it was
    // cancelled or failed, so '' is returned. Only the first path of a selection is checked.
    if (!fAsyncContextMenuOperations && SameText(result, L"DELETE") && PathExists(firstPath))
        result.clear();
    return result;
}

std::wstring TCairnview::ShowContextMenu(POINT pPoint, TMenuItem& pShellMenuAnchor)
{
    // The anchor's own menu is shown as the program's menu, with the shell's entries below the anchor.
    if (TPopupMenu* menu = pShellMenuAnchor.Menu())
        return ShowContextMenu(pPoint, menu, &pShellMenuAnchor);
    // An anchor without a menu of its own is shown with its whole item tree, so the climb goes up
    // to the topmost parent.
    TMenuItem* root = &pShellMenuAnchor;
    while (root->Parent())
        root = root->Parent();
    TPopupMenu popup;
    TMenuItem* anchor = CopyMenuItems(*root, popup.Items(), &pShellMenuAnchor);
    return TrackShellContextMenu(pPoint, popup, anchor);
}

std::wstring TCairnview::ShowBackgroundMenu(POINT pPoint, TPopupMenu* pMenu)
{
    const TComPtr<IContextMenu> menu = BackgroundContextMenu();
    if (!menu)
        return {};
    fActiveContextMenu = menu.TryAs<IContextMenu2>();
    const TScopeGuard finish([&] {
        fActiveContextMenu.Reset();
        fActivePopupMenu = nullptr;
    });
    if (pMenu)
        pMenu->DoPopup();
    TPopupMenu popup;
    if (pMenu) {
        CopyMenuItems(pMenu->Items(), popup.Items(), nullptr);
        popup.SetImages(pMenu->Images());
    }
    fActivePopupMenu = &popup;
    HMENU handle = popup.Handle();
    // Both the insertion point and the place of the deletions below. Each deletion moves the next
    // entry up to the same index: with four entries of the program, index 4 is deleted three times
    // and removes those first at 4, 5 and 6.
    const UINT position = fShowContextMenuOnTop ? 0 : static_cast<UINT>(GetMenuItemCount(handle));
    if (FAILED(GuardedQuery(menu.Get(), handle, position, CMF_EXPLORE)))
        return {};
    // The first three of the shell's own entries (the view choices) are the program's to offer.
    for (int i = 0; i < cShellBackgroundEntriesToDrop; ++i)
        DeleteMenu(handle, position, MF_BYPOSITION);
    UINT command = TrackWithCallbackWindow(handle, pPoint);
    if (command > cLastShellCommand)
        command = ClickMenuCommand(popup.Items(), command);
    if (command < cFirstShellCommand || command > cLastShellCommand)
        return {};
    std::wstring verb = CommandString(menu.Get(), command - cFirstShellCommand, GCS_VERBW, cVerbLength);
    // These names serve only as the return value; the entry is invoked by its offset. An unnamed
    // command 12 is returned as "12".
    if (verb.empty())
        verb = command == 6 ? L"refresh" : command == 19 ? L"thumbnails" : std::to_wstring(command);
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = GetUIOwnerWindow(true);
    info.lpVerb = MAKEINTRESOURCEA(command - cFirstShellCommand);
    info.nShow = SW_SHOWNORMAL;
    HRESULT result = E_FAIL;
    if (TryFaultGuarded([&] { result = menu->InvokeCommand(&info); }))
        result = E_FAIL;
    return SUCCEEDED(result) ? verb : std::wstring();
}

void TCairnview::QueryBackgroundMenu(POINT)
{
    const TComPtr<IContextMenu> menu = BackgroundContextMenu();
    if (!menu)
        return;
    // The menu is filled and destroyed at once: nothing is shown or run, and the outcome of the
    // query is ignored.
    HMENU popup = CreatePopupMenu();
    GuardedQuery(menu.Get(), popup, 0, CMF_EXPLORE);
    DestroyMenu(popup);
}

} // namespace zub
