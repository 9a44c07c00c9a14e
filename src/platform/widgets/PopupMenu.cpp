#include "platform/widgets/PopupMenu.h"

#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/Widget.h"

#include <algorithm>
#include <unordered_map>

namespace zub {

namespace {

constexpr wchar_t cMenuWindowClass[] = L"TZubPopupList";

UINT NextCommand() noexcept
{
    static UINT next = 0x100;
    if (++next > 0x7FFF)
        next = 0x101;
    return next;
}

TPopupMenu* tOpenMenu = nullptr;

LRESULT CALLBACK MenuWindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (HandleMenuImage(pMessage, pLParam))
        return TRUE;
    if (pMessage == WM_MENUSELECT && tOpenMenu) {
        // The hint's handler runs inside the menu's loop: its exception must not unwind through the system.
        try {
            const UINT flags = HIWORD(pWParam);
            std::wstring hint;
            if (!(flags & MF_POPUP) && !(flags == 0xFFFF && pLParam == 0))
                if (TMenuItem* item = tOpenMenu->Items().FindCommand(LOWORD(pWParam)))
                    hint = item->Hint();
            Application().SetHint(hint);
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
        return 0;
    }
    return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

HWND MenuWindow()
{
    static HWND window = [] {
        WNDCLASSEXW windowClass{sizeof(windowClass)};
        windowClass.lpfnWndProc = &MenuWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = cMenuWindowClass;
        RegisterClassExW(&windowClass);
        return CreateWindowExW(0, cMenuWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }();
    return window;
}

/// The image beside an item, drawn by us when the menu asks (HBMMENU_CALLBACK): a menu blends a 32-bit bitmap
/// of its own only on some systems, an image list draws it the same everywhere.
struct TMenuImage {
    ULONG_PTR Item;
    const TImageList* Images;
    int Index;
};
std::unordered_map<UINT, TMenuImage>& MenuImages()
{
    static std::unordered_map<UINT, TMenuImage> images;
    return images;
}

/// The room an item's picture asks of the menu: the picture, a gap before the text that the system sets right after
/// it, and a little above and below, so that the pictures of neighbouring items do not touch. Both grow with the
/// pictures, which the image list has at the window's resolution (4 and 2 pixels beside a 16-pixel picture).
SIZE MenuImageCell(const TImageList& pImages)
{
    return {pImages.Width() + pImages.Width() / 4, pImages.Height() + pImages.Height() / 8};
}

} // namespace

bool HandleMenuImage(UINT pMessage, LPARAM pLParam) noexcept
{
    if (pMessage == WM_MEASUREITEM) {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(pLParam);
        if (measure.CtlType != ODT_MENU)
            return false;
        const auto found = MenuImages().find(measure.itemID);
        if (found == MenuImages().end() || found->second.Item != measure.itemData)
            return false;
        const SIZE cell = MenuImageCell(*found->second.Images);
        measure.itemWidth = static_cast<UINT>(cell.cx);
        measure.itemHeight = static_cast<UINT>(cell.cy);
        return true;
    }
    if (pMessage != WM_DRAWITEM)
        return false;
    const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(pLParam);
    if (draw.CtlType != ODT_MENU)
        return false;
    // Only items of our menus: the number and the item together, so that a merged menu's own items pass by.
    const auto found = MenuImages().find(draw.itemID);
    if (found == MenuImages().end() || found->second.Item != draw.itemData)
        return false;
    const TImageList& images = *found->second.Images;
    // The gap stays on the right, between the picture and the text.
    const int gap = MenuImageCell(images).cx - images.Width();
    const int x = draw.rcItem.left +
                  std::max(0, (static_cast<int>(draw.rcItem.right - draw.rcItem.left) - gap - images.Width()) / 2);
    const int y =
        draw.rcItem.top + std::max(0, (static_cast<int>(draw.rcItem.bottom - draw.rcItem.top) - images.Height()) / 2);
    try {
        images.Draw(draw.hDC, x, y, found->second.Index, (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) == 0,
                    ILD_TRANSPARENT);
    } catch (...) {
        // Inside the system's menu loop: the item stays without its image.
    }
    return true;
}

TMenuItem::TMenuItem(std::wstring pCaption, std::function<void(TMenuItem&)> pOnClick)
    : fCaption(std::move(pCaption)), fOnClick(std::move(pOnClick))
{
}

TMenuItem::~TMenuItem()
{
    if (fAction)
        fAction->RemoveClient(this);
}

void TMenuItem::SetChecked(bool pChecked)
{
    fChecked = pChecked;
    if (pChecked && fRadioItem && fGroupIndex > 0 && fParent)
        for (auto& sibling : fParent->fItems)
            if (sibling.get() != this && sibling->fRadioItem && sibling->fGroupIndex == fGroupIndex)
                sibling->fChecked = false;
}

void TMenuItem::SetCaption(std::wstring pCaption)
{
    fOwnCaption = fAction && pCaption != fAction->Caption();
    fCaption = std::move(pCaption);
}

void TMenuItem::SetAction(TAction* pAction)
{
    if (fAction)
        fAction->RemoveClient(this);
    fAction = pAction;
    fOwnCaption = false;
    if (!pAction)
        return;
    const auto follow = [this] {
        if (!fOwnCaption)
            fCaption = fAction->Caption();
        fHint = fAction->Hint();
        fChecked = fAction->Checked();
        fEnabled = fAction->Enabled();
        fVisible = fAction->Visible();
        fImageIndex = fAction->ImageIndex();
        fHelpContext = fAction->HelpContext();
    };
    follow();
    pAction->AddClient(this, follow, [this] {
        fAction = nullptr;
        if (!fGoesWithAction || !fParent)
            return;
        // Destroys this item: nothing of it is touched afterwards.
        auto& siblings = fParent->fItems;
        const auto self = std::ranges::find_if(siblings, [this](const auto& pItem) { return pItem.get() == this; });
        if (self != siblings.end())
            siblings.erase(self);
    });
}

TMenuItem& TMenuItem::Add(std::wstring pCaption, std::function<void(TMenuItem&)> pOnClick)
{
    return Insert(fItems.size(), std::make_unique<TMenuItem>(std::move(pCaption), std::move(pOnClick)));
}

TMenuItem& TMenuItem::Insert(size_t pIndex, std::unique_ptr<TMenuItem> pItem)
{
    pItem->fParent = this;
    TMenuItem& item = *pItem;
    fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(std::min(pIndex, fItems.size())), std::move(pItem));
    return item;
}

void TMenuItem::Delete(size_t pIndex)
{
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(pIndex));
}

std::unique_ptr<TMenuItem> TMenuItem::Extract(size_t pIndex)
{
    std::unique_ptr<TMenuItem> item = std::move(fItems.at(pIndex));
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(pIndex));
    item->fParent = nullptr;
    item->fOwnerMenu = nullptr;
    return item;
}

void TMenuItem::Clear()
{
    fItems.clear();
}

TMenuItem* TMenuItem::FindCommand(UINT pCommand)
{
    if (fCommand == pCommand && pCommand != 0)
        return this;
    for (auto& item : fItems)
        if (TMenuItem* found = item->FindCommand(pCommand))
            return found;
    return nullptr;
}

TMenuItem* TMenuItem::Find(std::wstring_view pCaption) const
{
    for (const auto& item : fItems) {
        std::wstring caption = item->fCaption;
        std::erase(caption, L'&');
        if (caption == pCaption || item->fCaption == pCaption)
            return item.get();
    }
    return nullptr;
}

void TMenuItem::Click()
{
    if (fAutoCheck)
        SetChecked(!fChecked);
    if (fAction) {
        fAction->Execute();
        return;
    }
    if (fOnClick)
        fOnClick(*this);
}

void TMenuItem::DoPopup()
{
    if (fAction)
        fAction->Update();
    if (fOnPopup)
        fOnPopup(*this);
}

void TMenuItem::FillMenu(HMENU pMenu, const TImageList* pImages, std::vector<HBITMAP>& pBitmaps)
{
    UINT position = 0;
    for (auto& item : fItems) {
        if (item->fAction)
            item->fAction->Update();
        if (!item->fVisible)
            continue;
        MENUITEMINFOW info{sizeof(info)};
        if (item->IsSeparator()) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
            InsertMenuItemW(pMenu, position++, TRUE, &info);
            continue;
        }
        std::wstring text = item->fCaption;
        if (item->fAction && item->fAction->ShortCut())
            text += L"\t" + ShortCutToText(item->fAction->ShortCut());
        item->fCommand = NextCommand();
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
        info.wID = item->fCommand;
        info.dwTypeData = text.data();
        info.fType = item->fRadioItem ? MFT_RADIOCHECK : MFT_STRING;
        info.fState = (item->fChecked ? MFS_CHECKED : 0) | (item->fEnabled ? 0 : MFS_DISABLED) |
                      (item->fDefault ? MFS_DEFAULT : 0);
        info.dwItemData = reinterpret_cast<ULONG_PTR>(item.get());
        if (!item->fItems.empty()) {
            // Submenus are filled with the whole menu: a handle merged into the shell's menu opens in the
            // shell's window, whose WM_INITMENUPOPUP never reaches us.
            item->DoPopup();
            HMENU submenu = CreatePopupMenu();
            item->FillMenu(submenu, pImages, pBitmaps);
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = submenu;
        }
        if (pImages && item->fImageIndex >= 0 && item->fImageIndex < pImages->Count()) {
            MenuImages()[item->fCommand] = {info.dwItemData, pImages, item->fImageIndex};
            info.fMask |= MIIM_BITMAP;
            info.hbmpItem = HBMMENU_CALLBACK;
        }
        InsertMenuItemW(pMenu, position++, TRUE, &info);
    }
}

TPopupMenu::TPopupMenu()
{
    fItems.fOwnerMenu = this;
}

TPopupMenu::~TPopupMenu()
{
    if (fHandle)
        DestroyMenu(fHandle);
    for (HBITMAP bitmap : fBitmaps)
        DeleteObject(bitmap);
}

void TPopupMenu::Rebuild()
{
    if (fOnPopup)
        fOnPopup(*this);
    if (fHandle)
        DestroyMenu(fHandle);
    for (HBITMAP bitmap : fBitmaps)
        DeleteObject(bitmap);
    fBitmaps.clear();
    fHandle = CreatePopupMenu();
    fItems.FillMenu(fHandle, fImages, fBitmaps);
}

HMENU TPopupMenu::Handle()
{
    Rebuild();
    return fHandle;
}

TMenuItem* TPopupMenu::Popup(int pX, int pY)
{
    Rebuild();
    TPopupMenu* const previous = std::exchange(tOpenMenu, this);
    HWND window = MenuWindow();
    // A menu opened while another program is in the foreground (the tray icon's) closes on a click elsewhere only
    // when its window is made the foreground one, and WM_NULL afterwards lets it close at once. While one of our
    // windows is active that would take activation away from it, and nothing would give it back.
    const HWND foreground = GetForegroundWindow();
    const bool ours = foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
    if (!ours)
        SetForegroundWindow(window);
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        fHandle, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, pX, pY, window, nullptr));
    if (!ours)
        PostMessageW(window, WM_NULL, 0, 0);
    tOpenMenu = previous;
    Application().SetHint({});
    if (command == 0)
        return nullptr;
    TMenuItem* item = fItems.FindCommand(command);
    if (item)
        item->Click();
    return item;
}

bool TPopupMenu::DispatchCommand(UINT pCommand)
{
    TMenuItem* item = fItems.FindCommand(pCommand);
    if (!item)
        return false;
    item->Click();
    return true;
}

} // namespace zub
