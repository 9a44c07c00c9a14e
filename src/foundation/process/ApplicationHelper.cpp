/*
 * Builds title and version texts, pumps waiting window messages and ends the application, with
 * decisions of higher layers supplied as hooks. One process-wide hook set is replaced as a whole
 * by SetHooks and read again at each use; where a hook is empty, built-in behaviour takes over.
 * GetTitleWithVersion builds on GetVersionText, and TerminateDelayed runs ProcessDialogMessages
 * before it terminates at once.
 */
#include "foundation/process/ApplicationHelper.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/CommandLine.h"
#include "foundation/drives/Version.h"
#include "platform/runtime/Handle.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr std::wstring_view cOutdated = L"outdated";
constexpr unsigned cTerminateDelayMs = 300;

TApplicationHooks& Hooks()
{
    static TApplicationHooks hooks;
    return hooks;
}

std::wstring Trim(std::wstring_view pText)
{
    // Blanks only; tabs stay. A text of nothing but blanks gives npos here and returns empty
    // before a length is calculated.
    const size_t first = pText.find_first_not_of(L' ');
    if (first == std::wstring_view::npos)
        return {};
    return std::wstring(pText.substr(first, pText.find_last_not_of(L' ') - first + 1));
}

} // namespace

void TApplicationHelper::SetHooks(TApplicationHooks pHooks)
{
    Hooks() = std::move(pHooks);
}

std::wstring TApplicationHelper::GetCommandLineParameters()
{
    // Only the leading program token goes: the same text inside an argument (a folder) must stay.
    return TCommandLineText::WithoutProgram(TCommandLineText::Current());
}

void TApplicationHelper::ProcessDialogMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has taken the quit message out of the queue, so it is posted again for the
            // outer loop; without the return this loop would fetch it again and not end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        const HWND active = GetActiveWindow();
        // A message that the dialog manager has handled, such as a Tab key, must not be dispatched
        // a second time.
        if (active && IsDialogMessageW(active, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplicationHelper::ProcessPaintMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageW(&message);
    while (PeekMessageW(&message, nullptr, WM_ACTIVATE, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&message);
}

std::wstring TApplicationHelper::GetVersionText(unsigned pFlags)
{
    std::wstring text;
    const std::wstring title = ApplicationTitle();
    if ((pFlags & cTitlePart) && title.find(L' ') != std::wstring::npos)
        text = title.substr(title.rfind(L' ') + 1);
    if (pFlags & cVersion)
        text = text.empty() ? L"V" + GetProgramProductVersion() : text + L" V" + GetProgramProductVersion();
    // With flags 7, the title "Alpha Studio" and version 5.1 the text grows from "Studio" to
    // "Studio V5.1" to "Studio V5.1 (outdated)".
    if ((pFlags & cOutdatedMark) && Hooks().IsOutdated && Hooks().IsOutdated())
        text = text.empty() ? std::wstring(cOutdated) : text + L" (" + std::wstring(cOutdated) + L")";
    return text;
}

std::wstring TApplicationHelper::GetTitleWithVersion(unsigned pFlags)
{
    const std::wstring title = ApplicationTitle();
    const std::wstring name = (pFlags & cTitlePart) ? title : title.substr(0, title.find(L' '));
    // Bit 1 is masked out because the name already holds the title's last word; with flags 0 Trim
    // drops the blank left at the end.
    return Trim(name + L" " + GetVersionText(pFlags & ~cTitlePart));
}

void TApplicationHelper::TerminateDelayed()
{
    const TApplicationHooks& hooks = Hooks();
    if (hooks.MainFormShowing && hooks.MainFormShowing() && hooks.RunDelayed) {
        hooks.RunDelayed(
            [] {
                // Looked up when the delay has run out, so a Terminate hook installed in the
                // meantime is used.
                if (Hooks().Terminate)
                    Hooks().Terminate();
                else
                    Application().Terminate();
            },
            cTerminateDelayMs);
        return;
    }
    ProcessDialogMessages();
    if (hooks.Terminate)
        hooks.Terminate();
    else
        Application().Terminate();
}

void TApplicationHelper::ForceForeground(HWND pWindow)
{
    // Windows lets the foreground move only from the foreground process; a tiny window of ours gets it first.
    TWindowHandle helper(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                         1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    SetForegroundWindow(pWindow);
}

} // namespace zub
