#include "app/SingleInstance.h"

#include "foundation/core/System.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/PathChecks.h"
#include "foundation/messages/Debug.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/Path.h"
#include "platform/runtime/CheckedClose.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Widget.h"

#include <algorithm>
#include <vector>

namespace zub {

namespace {

constexpr wchar_t cExceptionRaised[] = L" An Exception was raised ";
constexpr wchar_t cWithMessage[] = L"with the message : ";

/// The owners that hold a component now.
std::vector<const TWidget*>& Owners()
{
    static std::vector<const TWidget*> owners;
    return owners;
}

std::wstring MessageOf(std::exception_ptr pError)
{
    try {
        std::rethrow_exception(std::move(pError));
    } catch (const EException& error) {
        return error.Message();
    } catch (const std::exception& error) {
        return std::wstring(error.what(), error.what() + strlen(error.what()));
    } catch (...) {
        return {};
    }
}

/// Milliseconds the hand-over waits for the other instance to take the command line: a first instance that hangs
/// must not hang every later start with it.
constexpr UINT cHandOverTimeout = 10000;

// The windows belong to another process: each call below only queues its request there, so that a busy first
// instance holds up no second one. For a window of the calling thread the calls act at once.

void RestoreAndRaise(HWND pWindow)
{
    ShowWindowAsync(pWindow, SW_RESTORE);
    SetWindowPos(pWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}

/// A tool window of the other instance becomes an application window, with a button on the taskbar.
void SwitchToApplicationWindow(HWND pWindow)
{
    ShowWindowAsync(pWindow, SW_HIDE);
    const LONG_PTR style = GetWindowLongPtrW(pWindow, GWL_EXSTYLE);
    SetWindowLongPtrW(pWindow, GWL_EXSTYLE, (style & ~LONG_PTR(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW);
    ShowWindowAsync(pWindow, SW_SHOW);
}

} // namespace

TOneInstance::TOneInstance(TWidget* pOwner) : fOwner(pOwner)
{
    if (!pOwner)
        return;
    if (std::ranges::find(Owners(), pOwner) != Owners().end())
        throw EOneInstance(std::wstring(cDuplicated) + pOwner->Name());
    Owners().push_back(pOwner);
    fMainFormClassName = std::wstring(pOwner->ClassName());
}

TOneInstance::~TOneInstance()
{
    if (fOwner)
        std::erase(Owners(), fOwner);
    if (fLockCreated) {
        if (!CloseChecked(fAppHandle))
            Report(cUnableToClose, std::make_exception_ptr(EOSError(GetLastError())));
        return;
    }
    try {
        RestorePriorInstance();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

std::wstring TOneInstance::MutexName()
{
    return TPath::ExtractFileName(TSystem::GetExecutingFile());
}

void TOneInstance::Report(std::wstring_view pText, const std::exception_ptr& pCause) noexcept
{
    try {
        std::wstring text(pText);
        if (pCause)
            text += std::wstring(cExceptionRaised) + cWithMessage + MessageOf(pCause);
        throw EOneInstance(text);
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

void TOneInstance::Loaded()
{
    fAppTitle = Application().Title();
    const std::wstring name = fMutexName.empty() ? MutexName() : fMutexName;
    bool exists = false;
    // An elevated instance's mutex refuses a process of lower rights: that too means it exists.
    fAppHandle.Reset(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str()));
    const DWORD error = fAppHandle ? ERROR_SUCCESS : GetLastError();
    if (fAppHandle || error == ERROR_ACCESS_DENIED)
        exists = true;
    else if (error != ERROR_FILE_NOT_FOUND)
        Report(cUnableToVerify, std::make_exception_ptr(EOSError(error)));
    if (!exists) {
        fAppHandle.Reset(CreateMutexW(nullptr, FALSE, name.c_str()));
        const DWORD error = GetLastError();
        if (fAppHandle && error != ERROR_ALREADY_EXISTS) {
            fLockCreated = true;
            return;
        }
        // Another start made it between the two calls, or it exists and refuses us.
        if (fAppHandle || error == ERROR_ACCESS_DENIED)
            exists = true;
        else {
            Report(cUnableToCreate, std::make_exception_ptr(EOSError(error)));
            return;
        }
    }
    // The handle stays open while this instance runs on, so that later starts still see the mutex.
    fLockCreated = false;
    if (fApplicationExists)
        fApplicationExists();
    if (fTerminate) {
        if (fInformUser)
            Report(cAnotherInstance);
        Application().Terminate();
    } else if (fInformUser) {
        TDialog::Show(std::wstring(cAnotherInstanceWarning), TZubDialogType::dtWarning, {TZubDialogButton::dbOk},
                      TZubDialogResult::drOk);
    }
}

void TOneInstance::RestorePriorInstance()
{
    if (!fRestorePriorInstance)
        return;
    if (fMainFormClassName.empty() && fUniqueInstanceIdentifier.empty())
        throw EInvalidOperation(std::wstring(cNeitherSet));
    const std::wstring& windowClass =
        fUniqueInstanceIdentifier.empty() ? fMainFormClassName : fUniqueInstanceIdentifier;
    const HWND window = FindWindowW(windowClass.c_str(), nullptr);
    if (!window)
        return;
    // The window itself when it has no pop-up.
    const HWND popup = GetLastActivePopup(window);
    RestoreAndRaise(window);
    if (fSwitchToolToApplicationFlag)
        SwitchToApplicationWindow(window);
    // The text goes to the main window itself: a dialog open there would not know what to do with it.
    std::wstring parameters = fParameters ? *fParameters : TApplicationHelper::GetCommandLineParameters();
    COPYDATASTRUCT record{};
    record.dwData = 0;
    record.cbData = static_cast<DWORD>((parameters.size() + 1) * sizeof(wchar_t));
    record.lpData = parameters.data();
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&record),
                        SMTO_ABORTIFHUNG, cHandOverTimeout, &answer);
    if (!popup || popup == window) {
        SetForegroundWindow(window);
        return;
    }
    RestoreAndRaise(popup);
    SetForegroundWindow(popup);
    if (fSwitchToolToApplicationFlag)
        SwitchToApplicationWindow(popup);
    SetForegroundWindow(popup);
}

std::optional<std::wstring> ReceiveCommandLine(std::wstring_view pReceiverClass, LPARAM pRecord)
{
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(pRecord);
    if (!record || !record->lpData || record->cbData == 0 || record->cbData % sizeof(wchar_t) != 0 ||
        record->cbData > TOneInstance::cMaxRecordBytes)
        return std::nullopt;
    const std::wstring_view data(static_cast<const wchar_t*>(record->lpData), record->cbData / sizeof(wchar_t));
    std::wstring text(data.substr(0, data.find(L'\0')));
    TDebug::Write(L"<" + std::wstring(pReceiverClass) + L".WMCopyData: " + text + L">");
    return text;
}

} // namespace zub
