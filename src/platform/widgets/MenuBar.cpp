#include "platform/widgets/MenuBar.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/widgets/Application.h"

#include <windowsx.h>

namespace zub {

namespace {

/// The menu bar whose menu is open now; the message filter hook works for it. Main thread only.
TMenuBar* gTrackingBar = nullptr;

} // namespace

// ---- TMenuBar

TMenuBar::TMenuBar()
{
    SetAlign(TAlign::Top);
    SetBounds(0, 0, 300, 22);
    SetParentColor(true);
}

TMenuBar::~TMenuBar()
{
    if (fFilter)
        UnhookWindowsHookEx(fFilter);
    if (gTrackingBar == this)
        gTrackingBar = nullptr;
}

void TMenuBar::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = TOOLBARCLASSNAMEW;
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    pParams.Style |=
        TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TRANSPARENT | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_TOP;
}

void TMenuBar::WindowCreated()
{
    SendMessageW(HandleIfAllocated(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(HandleIfAllocated(), TB_SETDRAWTEXTFLAGS, DT_HIDEPREFIX, 0);
    Rebuild();
}

int TMenuBar::VisibleItemCount() const
{
    int count = 0;
    for (size_t i = 0; i < fItems.Count(); ++i)
        if (fItems.Item(i).Visible())
            ++count;
    return count;
}

TMenuItem* TMenuBar::VisibleItem(int pIndex) const
{
    for (size_t i = 0; i < fItems.Count(); ++i)
        if (fItems.Item(i).Visible() && pIndex-- == 0)
            return &fItems.Item(i);
    return nullptr;
}

void TMenuBar::Rebuild()
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    while (SendMessageW(window, TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessageW(window, TB_DELETEBUTTON, 0, 0);
    const int count = VisibleItemCount();
    for (int i = 0; i < count; ++i) {
        TMenuItem& item = *VisibleItem(i);
        std::wstring caption = item.Caption();
        caption.push_back(L'\0');
        TBBUTTON button{};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = i + 1;
        button.fsState = static_cast<BYTE>(item.Enabled() ? TBSTATE_ENABLED : 0);
        button.fsStyle = BTNS_AUTOSIZE | BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN;
        button.iString =
            static_cast<INT_PTR>(SendMessageW(window, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(caption.c_str())));
        SendMessageW(window, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
    SendMessageW(window, TB_AUTOSIZE, 0, 0);
}

void TMenuBar::SetHot(int pIndex)
{
    fHot = pIndex;
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, TB_SETHOTITEM, static_cast<WPARAM>(pIndex), 0);
}

void TMenuBar::EnterMenuMode()
{
    if (VisibleItemCount() == 0)
        return;
    fMenuMode = true;
    SetHot(0);
}

void TMenuBar::LeaveMenuMode()
{
    fMenuMode = false;
    SetHot(-1);
}

void TMenuBar::ToggleMenuMode()
{
    if (fMenuMode)
        LeaveMenuMode();
    else
        EnterMenuMode();
}

bool TMenuBar::HandleMenuKey(WORD pKey)
{
    if (!fMenuMode)
        return false;
    const int count = VisibleItemCount();
    switch (pKey) {
    case VK_LEFT:
        SetHot((fHot + count - 1) % count);
        return true;
    case VK_RIGHT:
        SetHot((fHot + 1) % count);
        return true;
    case VK_DOWN:
    case VK_RETURN:
    case VK_SPACE:
        TrackMenu(fHot);
        return true;
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
        LeaveMenuMode();
        return true;
    default:
        return true; // other keys do nothing while the bar has the keyboard
    }
}

bool TMenuBar::OpenByMnemonic(wchar_t pKey)
{
    const auto upper = [](wchar_t pChar) {
        wchar_t text[2] = {pChar, 0};
        CharUpperBuffW(text, 1);
        return text[0];
    };
    const wchar_t key = upper(pKey);
    for (int i = 0; i < VisibleItemCount(); ++i) {
        const std::wstring& caption = VisibleItem(i)->Caption();
        const size_t amp = caption.find(L'&');
        if (amp == std::wstring::npos || amp + 1 >= caption.size())
            continue;
        if (upper(caption[amp + 1]) == key) {
            TrackMenu(i);
            return true;
        }
    }
    return false;
}

LRESULT CALLBACK TMenuBar::MenuFilter(int pCode, WPARAM pWParam, LPARAM pLParam)
{
    TMenuBar* bar = gTrackingBar;
    if (pCode == MSGF_MENU && bar) {
        const auto* message = reinterpret_cast<const MSG*>(pLParam);
        const int count = bar->VisibleItemCount();
        const bool left = message->wParam == VK_LEFT;
        // Right opens the selected item's submenu and Left closes an open submenu: those the menu answers itself.
        // Otherwise they move to the neighbouring menu of the bar.
        const bool submenuTakes =
            left ? bar->fSelectedMenu && bar->fSelectedMenu != bar->fTopMenu : bar->fSelectedOpensSubmenu;
        if (message->message == WM_KEYDOWN && (left || message->wParam == VK_RIGHT) && !submenuTakes) {
            const int step = left ? count - 1 : 1;
            bar->fNextTrack = (bar->fTracking + step) % count;
            EndMenu();
            return TRUE;
        }
        if (message->message == WM_MOUSEMOVE && bar->HandleIfAllocated()) {
            // The position on the screen: the message's own coordinates are those of the window that has the
            // capture (the open menu's), and read as the bar's they would hop between its menus.
            POINT point = message->pt;
            ::ScreenToClient(bar->HandleIfAllocated(), &point);
            const int hit = static_cast<int>(
                SendMessageW(bar->HandleIfAllocated(), TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
            if (hit >= 0 && hit < count && hit != bar->fTracking) {
                bar->fNextTrack = hit;
                EndMenu();
                return TRUE;
            }
        }
    }
    return CallNextHookEx(nullptr, pCode, pWParam, pLParam);
}

void TMenuBar::MenuSelected(WPARAM pWParam, LPARAM pLParam) noexcept
{
    const UINT flags = HIWORD(pWParam);
    const bool closed = flags == 0xFFFF && pLParam == 0;
    fSelectedMenu = closed ? nullptr : reinterpret_cast<HMENU>(pLParam);
    fSelectedOpensSubmenu = !closed && (flags & MF_POPUP);
    // The item's hint, as a pop-up menu shows it; this runs inside the menu's own loop, so nothing may leave.
    CatchAtTop([&] {
        std::wstring hint;
        if (!closed && !(flags & MF_POPUP) && fTracking >= 0)
            if (TMenuItem* item = VisibleItem(fTracking))
                if (TMenuItem* selected = item->FindCommand(LOWORD(pWParam)))
                    hint = selected->Hint();
        Application().SetHint(hint);
    });
}

void TMenuBar::TrackMenu(int pIndex)
{
    HWND window = Handle();
    fNextTrack = pIndex;
    while (fNextTrack >= 0) {
        const int index = std::exchange(fNextTrack, -1);
        TMenuItem* item = VisibleItem(index);
        if (!item)
            break;
        fTracking = index;
        fMenuMode = true;
        SetHot(index);
        SendMessageW(window, TB_PRESSBUTTON, static_cast<WPARAM>(index + 1), TRUE);
        item->DoPopup();
        std::vector<HBITMAP> bitmaps;
        HMENU menu = CreatePopupMenu();
        item->FillMenu(menu, fImages, bitmaps);
        RECT button{};
        SendMessageW(window, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&button), 2);
        fTopMenu = menu;
        fSelectedMenu = nullptr;
        fSelectedOpensSubmenu = false;
        TMenuBar* const previous = std::exchange(gTrackingBar, this);
        fFilter = SetWindowsHookExW(WH_MSGFILTER, &TMenuBar::MenuFilter, nullptr, GetCurrentThreadId());
        const UINT command = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                                                button.left, button.bottom, window, nullptr));
        if (fFilter)
            UnhookWindowsHookEx(std::exchange(fFilter, nullptr));
        gTrackingBar = previous;
        fTopMenu = fSelectedMenu = nullptr;
        DestroyMenu(menu);
        for (HBITMAP bitmap : bitmaps)
            DeleteObject(bitmap);
        SendMessageW(window, TB_PRESSBUTTON, static_cast<WPARAM>(index + 1), FALSE);
        fTracking = -1;
        if (command != 0) {
            LeaveMenuMode();
            if (TMenuItem* chosen = item->FindCommand(command))
                chosen->Click();
            return;
        }
    }
    LeaveMenuMode();
}

void TMenuBar::WndProc(TMessage& pMessage)
{
    // The menus this bar opens are owned by its window.
    if ((pMessage.Msg == WM_MEASUREITEM || pMessage.Msg == WM_DRAWITEM) &&
        HandleMenuImage(pMessage.Msg, pMessage.LParam)) {
        pMessage.Result = TRUE;
        return;
    }
    if (pMessage.Msg == Reflected(WM_NOTIFY)) {
        const auto* header = reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (header->code == TBN_DROPDOWN) {
            const auto* toolbar = reinterpret_cast<const NMTOOLBARW*>(pMessage.LParam);
            TrackMenu(toolbar->iItem - 1);
            pMessage.Result = TBDDRET_DEFAULT;
            return;
        }
        pMessage.Result = 0;
        return;
    }
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        TrackMenu(static_cast<int>(LOWORD(pMessage.WParam)) - 1);
        return;
    }
    if (pMessage.Msg == WM_MENUSELECT && fTopMenu) {
        MenuSelected(pMessage.WParam, pMessage.LParam);
        pMessage.Result = 0;
        return;
    }
    TWidget::WndProc(pMessage);
}

// ---- TCoolBar

TCoolBar::TCoolBar()
{
    SetAlign(TAlign::Top);
    SetBounds(0, 0, 300, 26);
    SetParentColor(true);
}

void TCoolBar::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = REBARCLASSNAMEW;
    pParams.NativeClass = true;
    pParams.Style |= RBS_VARHEIGHT | RBS_BANDBORDERS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    pParams.ExStyle |= WS_EX_CONTROLPARENT;
}

void TCoolBar::WindowCreated()
{
    for (int i = 0; i < BandCount(); ++i)
        PushBand(i, true);
    FitHeight();
}

void TCoolBar::WindowDestroying()
{
    ReadBands();
    TWidget::WindowDestroying();
}

void TCoolBar::PushBand(int pIndex, bool pInsert)
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    TBand& band = fBands[static_cast<size_t>(pIndex)];
    REBARBANDINFOW info{sizeof(info)};
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE | RBBIM_LPARAM | RBBIM_ID;
    info.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS | (band.Break ? RBBS_BREAK : 0);
    info.hwndChild = band.Control->Handle();
    info.cxMinChild = static_cast<UINT>(band.MinWidth);
    info.cyMinChild = static_cast<UINT>(band.MinHeight);
    info.cx = static_cast<UINT>(band.Width > 0 ? band.Width : band.MinWidth);
    info.lParam = reinterpret_cast<LPARAM>(band.Control);
    info.wID = static_cast<UINT>(pIndex);
    SendMessageW(window, pInsert ? RB_INSERTBANDW : RB_SETBANDINFOW, pInsert ? static_cast<WPARAM>(-1) : pIndex,
                 reinterpret_cast<LPARAM>(&info));
}

void TCoolBar::ReadBands()
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    std::vector<TBand> bands;
    const int count = static_cast<int>(SendMessageW(window, RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        REBARBANDINFOW info{sizeof(info)};
        info.fMask = RBBIM_SIZE | RBBIM_STYLE | RBBIM_LPARAM | RBBIM_CHILDSIZE;
        SendMessageW(window, RB_GETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
        bands.push_back({reinterpret_cast<TWidget*>(info.lParam), static_cast<int>(info.cx),
                         (info.fStyle & RBBS_BREAK) != 0, static_cast<int>(info.cxMinChild),
                         static_cast<int>(info.cyMinChild)});
    }
    // Copied in place: a caller may hold a band while the rebar's notifications read the bands again.
    if (bands.size() == fBands.size())
        std::ranges::copy(bands, fBands.begin());
}

int TCoolBar::AddBand(TWidget& pControl, int pMinWidth, int pMinHeight, bool pBreak)
{
    pControl.SetParent(this);
    fBands.push_back({&pControl, pMinWidth, pBreak, pMinWidth, pMinHeight});
    PushBand(BandCount() - 1, true);
    FitHeight();
    return BandCount() - 1;
}

const TCoolBar::TBand& TCoolBar::Band(int pIndex) const
{
    const_cast<TCoolBar*>(this)->ReadBands();
    return fBands.at(static_cast<size_t>(pIndex));
}

int TCoolBar::IndexOfControl(std::wstring_view pName) const
{
    for (int i = 0; i < BandCount(); ++i) {
        // A band may hold no control of this bar's.
        const TWidget* control = Band(i).Control;
        if (!control)
            continue;
        const std::wstring& name = control->Name();
        if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), pName.data(),
                                 static_cast<int>(pName.size()), TRUE) == CSTR_EQUAL)
            return i;
    }
    return -1;
}

void TCoolBar::MoveBand(int pFrom, int pTo)
{
    ReadBands();
    if (pFrom < 0 || pFrom >= BandCount() || pTo < 0 || pTo >= BandCount())
        throw EListError(L"Band index out of bounds");
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, RB_MOVEBAND, static_cast<WPARAM>(pFrom), pTo);
    const TBand band = fBands[static_cast<size_t>(pFrom)];
    fBands.erase(fBands.begin() + pFrom);
    fBands.insert(fBands.begin() + pTo, band);
    FitHeight();
}

void TCoolBar::SetBandWidth(int pIndex, int pWidth)
{
    ReadBands();
    fBands.at(static_cast<size_t>(pIndex)).Width = pWidth;
    PushBand(pIndex, false);
    FitHeight();
}

void TCoolBar::SetBandBreak(int pIndex, bool pBreak)
{
    ReadBands();
    fBands.at(static_cast<size_t>(pIndex)).Break = pBreak;
    PushBand(pIndex, false);
    FitHeight();
}

void TCoolBar::SetBandMinSize(int pIndex, int pMinWidth, int pMinHeight)
{
    ReadBands();
    TBand& band = fBands.at(static_cast<size_t>(pIndex));
    band.MinWidth = pMinWidth;
    band.MinHeight = pMinHeight;
    PushBand(pIndex, false);
    FitHeight();
}

void TCoolBar::FitHeight()
{
    if (HWND window = HandleIfAllocated()) {
        const int height = static_cast<int>(SendMessageW(window, RB_GETBARHEIGHT, 0, 0));
        if (height > 0 && height != Height())
            SetHeight(height);
    }
}

void TCoolBar::AlignControls(RECT&)
{
    // The rebar places the controls of its bands itself.
}

void TCoolBar::ChangeScale(int pMultiplier, int pDivisor)
{
    ReadBands();
    for (TBand& band : fBands) {
        band.Width = MulDiv(band.Width, pMultiplier, pDivisor);
        band.MinWidth = MulDiv(band.MinWidth, pMultiplier, pDivisor);
        band.MinHeight = MulDiv(band.MinHeight, pMultiplier, pDivisor);
    }
    TWidget::ChangeScale(pMultiplier, pDivisor);
    for (int i = 0; i < BandCount(); ++i)
        PushBand(i, false);
    FitHeight();
}

void TCoolBar::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY)) {
        const auto* header = reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (header->code == RBN_HEIGHTCHANGE)
            FitHeight();
        pMessage.Result = 0;
        return;
    }
    TWidget::WndProc(pMessage);
}

} // namespace zub
