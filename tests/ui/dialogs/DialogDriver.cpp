/*
 * Finds the main thread's dialog by polling from a second thread and works it through window
 * messages. The constructor starts that thread, which runs the action once on the first matching
 * window and then ends; the destructor joins it. The static helpers look up windows and controls
 * and post input, and actions call them while the main thread is inside the dialog's message loop.
 */
#include "ui/dialogs/DialogDriver.h"

#include "platform/runtime/MainThread.h"

namespace zub::test {

TDialogDriver::TDialogDriver(TAction pAction, DWORD pTimeoutMs, std::wstring pClassName)
    : fThread([this, action = std::move(pAction), pTimeoutMs, className = std::move(pClassName)] {
          // Actions may take pictures, which need COM on this thread.
          CoInitializeEx(nullptr, COINIT_MULTITHREADED);
          const ULONGLONG end = GetTickCount64() + pTimeoutMs;
          while (GetTickCount64() < end) {
              if (HWND dialog = FindDialog(className)) {
                  // Let the dialog finish its own set-up (focus, default button) first.
                  Sleep(150);
                  // Set before the action, so Found() tells that a dialog appeared, not that the
                  // action has finished. When the time runs out first, it stays false and the
                  // action never runs.
                  fFound = true;
                  action(dialog);
                  CoUninitialize();
                  return;
              }
              Sleep(20);
          }
          CoUninitialize();
      })
{
}

TDialogDriver::~TDialogDriver()
{
    // Blocks until the action is done or, without a dialog, until the timeout. Whatever the action
    // captures by reference must be declared before the driver.
    fThread.join();
}

HWND TDialogDriver::FindDialog(const std::wstring& pClassName, HWND pExcept)
{
    struct TSearch {
        const std::wstring& ClassName;
        HWND Except;
        HWND Found = nullptr;
    } search{pClassName, pExcept};
    EnumThreadWindows(
        TMainThread::Id(),
        [](HWND pWindow, LPARAM pSearch) -> BOOL {
            auto& state = *reinterpret_cast<TSearch*>(pSearch);
            wchar_t name[64]{};
            GetClassNameW(pWindow, name, 64);
            if (pWindow != state.Except && IsWindowVisible(pWindow) && state.ClassName == name) {
                state.Found = pWindow;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND TDialogDriver::Child(HWND pDialog, const std::wstring& pClassName, int pId)
{
    // A negative pId accepts any id, so a control whose own id is -1 can't be singled out.
    for (const TChild& child : Children(pDialog))
        if (child.ClassName == pClassName && (pId < 0 || GetDlgCtrlID(child.Handle) == pId))
            return child.Handle;
    return nullptr;
}

std::vector<TDialogDriver::TChild> TDialogDriver::Children(HWND pDialog)
{
    std::vector<TChild> children;
    EnumChildWindows(
        pDialog,
        [](HWND pWindow, LPARAM pList) -> BOOL {
            wchar_t name[64]{};
            GetClassNameW(pWindow, name, 64);
            wchar_t text[512]{};
            // From another thread the text comes by message, which the dialog's thread answers.
            SendMessageTimeoutW(pWindow, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, nullptr);
            reinterpret_cast<std::vector<TChild>*>(pList)->push_back(
                {pWindow, name, text, static_cast<LONG>(GetWindowLongPtrW(pWindow, GWL_STYLE))});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

void TDialogDriver::PressEnter(HWND pDialog)
{
    GUITHREADINFO info{sizeof(info)};
    HWND target = GetGUIThreadInfo(TMainThread::Id(), &info) && info.hwndFocus ? info.hwndFocus : pDialog;
    // Posted rather than sent, so that the keys pass through the message loop, where a dialog
    // turns Enter into its default button.
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(target, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

bool TDialogDriver::ClickButtonWithText(HWND pDialog, const std::wstring& pText)
{
    for (const TChild& child : Children(pDialog))
        if (child.ClassName == L"Button" && child.Text.starts_with(pText)) {
            // A sent click would return only after its handler, which for a button that opens
            // another modal dialog means after that dialog has closed. Posting leaves the driver
            // free to work the new one.
            PostMessageW(child.Handle, BM_CLICK, 0, 0);
            return true;
        }
    return false;
}

} // namespace zub::test
