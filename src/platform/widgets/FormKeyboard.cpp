// A form's focus and keyboard: the active control, default and cancel buttons, action shortcuts, the menu bar's
// Alt and F10, mnemonics and key preview, all decided before a key reaches the focused control.
#include "platform/widgets/Form.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MenuBar.h"

namespace zub {

void TForm::SetActiveControl(TWidget* pControl)
{
    if (pControl && !ContainsWidget(*pControl))
        throw EListError(L"The control is not on this form");
    if (pControl && HandleAllocated() && IsWindowVisible(HandleIfAllocated()) && pControl->CanFocus())
        pControl->SetFocus();
    else
        FocusMovedTo(pControl);
}

void TForm::FocusMovedTo(TWidget* pControl)
{
    TWidget* old = fActiveControl;
    if (old == pControl)
        return;
    fActiveControl = pControl;
    if (old)
        old->RemoveRemovalNotice(this);
    if (pControl)
        pControl->AddRemovalNotice(this, [this](TWidget&) { fActiveControl = nullptr; });
    // Exit from the old control up to the common parent, then enter down to the new one.
    std::vector<TWidget*> entering;
    for (TWidget* widget = pControl; widget && widget != this; widget = widget->Parent())
        entering.push_back(widget);
    for (TWidget* widget = old; widget && widget != this; widget = widget->Parent()) {
        if (std::ranges::find(entering, widget) != entering.end())
            break;
        widget->DoExit();
    }
    for (auto it = entering.rbegin(); it != entering.rend(); ++it)
        if (!old || !(*it)->ContainsWidget(*old) || *it == old)
            (*it)->DoEnter();
}

void TForm::SetDefaultButton(TWidget* pButton)
{
    if (fDefaultButton)
        fDefaultButton->RemoveRemovalNotice(&fDefaultButton);
    fDefaultButton = pButton;
    if (pButton)
        pButton->AddRemovalNotice(&fDefaultButton, [this](TWidget&) { fDefaultButton = nullptr; });
}

void TForm::SetCancelButton(TWidget* pButton)
{
    if (fCancelButton)
        fCancelButton->RemoveRemovalNotice(&fCancelButton);
    fCancelButton = pButton;
    if (pButton)
        pButton->AddRemovalNotice(&fCancelButton, [this](TWidget&) { fCancelButton = nullptr; });
}

void TForm::AddActionList(TActionList& pList)
{
    if (std::ranges::find(fActionLists, &pList) == fActionLists.end())
        fActionLists.push_back(&pList);
}

void TForm::RemoveActionList(TActionList& pList) noexcept
{
    std::erase(fActionLists, &pList);
}

void TForm::SetMenuBar(TMenuBar* pMenuBar)
{
    if (fMenuBar)
        fMenuBar->RemoveRemovalNotice(&fMenuBar);
    fMenuBar = pMenuBar;
    if (pMenuBar)
        pMenuBar->AddRemovalNotice(&fMenuBar, [this](TWidget&) { fMenuBar = nullptr; });
}

bool TForm::MenuBarKey(const MSG& pMessage)
{
    if (!fMenuBar || !fMenuBar->Visible())
        return false;
    switch (pMessage.message) {
    case WM_SYSKEYDOWN:
        if (pMessage.wParam == VK_MENU) {
            // Alt pressed and released alone enters the menu bar; pressed with another key it does not.
            if (!(pMessage.lParam & (1 << 30)))
                fAltAlone = true;
            return true;
        }
        fAltAlone = false;
        if (pMessage.wParam == VK_F10 && GetKeyState(VK_SHIFT) >= 0) {
            fMenuBar->ToggleMenuMode();
            return true;
        }
        return false;
    case WM_SYSKEYUP:
        if (pMessage.wParam == VK_MENU && fAltAlone) {
            fAltAlone = false;
            fMenuBar->ToggleMenuMode();
            return true;
        }
        return false;
    case WM_SYSCHAR:
        fAltAlone = false;
        return fMenuBar->OpenByMnemonic(static_cast<wchar_t>(pMessage.wParam));
    case WM_KEYDOWN:
        fAltAlone = false;
        return fMenuBar->InMenuMode() && fMenuBar->HandleMenuKey(static_cast<WORD>(pMessage.wParam));
    case WM_CHAR:
        return fMenuBar->InMenuMode();
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (fMenuBar->InMenuMode() && pMessage.hwnd != fMenuBar->HandleIfAllocated())
            fMenuBar->LeaveMenuMode();
        return false;
    default:
        return false;
    }
}

bool TForm::PreTranslateMessage(MSG& pMessage)
{
    if (MenuBarKey(pMessage))
        return true;
    switch (pMessage.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (fKeyPreview) {
            auto key = static_cast<WORD>(pMessage.wParam);
            if (KeyDown(key, KeyboardShiftState()))
                return true;
            pMessage.wParam = key;
        }
        if (IsShortCut(pMessage))
            return true;
        break;
    }
    case WM_CHAR:
        if (fKeyPreview) {
            auto key = static_cast<wchar_t>(pMessage.wParam);
            if (KeyPress(key))
                return true;
            pMessage.wParam = key;
        }
        break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return MouseWheelHandler(pMessage);
    default:
        break;
    }
    if (pMessage.message >= WM_KEYFIRST && pMessage.message <= WM_KEYLAST && HandleAllocated())
        return IsDialogMessageW(HandleIfAllocated(), &pMessage) != FALSE;
    return false;
}

bool TForm::IsShortCut(const MSG& pMessage)
{
    if (fOnShortCut) {
        bool handled = false;
        fOnShortCut(pMessage, handled);
        if (handled)
            return true;
    }
    const TShortCut shortCut = zub::ShortCut(static_cast<WORD>(pMessage.wParam), KeyboardShiftState());
    for (TActionList* list : std::vector<TActionList*>(fActionLists))
        if (list->IsShortCut(shortCut))
            return true;
    return false;
}

bool TForm::ExecuteAction(TBasicAction&)
{
    return false;
}

bool TForm::MouseWheelHandler(MSG&)
{
    return false;
}

} // namespace zub
