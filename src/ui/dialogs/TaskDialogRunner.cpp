/*
 * Runs the system's task dialog for one request and gives back the button and the check box state.
 * RunTaskDialog turns the request into a TASKDIALOGCONFIG that points into strings of the request
 * and of its own frame, so these must live until the call returns. TaskDialogAvailable and
 * RunTaskDialog share one lookup of the system function.
 */
#include "ui/dialogs/TaskDialogRunner.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

namespace zub {

namespace {

using TTaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

/// Looked up rather than imported: systems before Vista have no such export, and the program must still start.
TTaskDialogIndirectFunction TaskDialogFunction()
{
    // The static runs the lookup once and keeps a failure too. A library loaded here is not freed,
    // so the pointer stays valid.
    static const auto function = [] {
        HMODULE module = GetModuleHandleW(L"comctl32.dll");
        if (!module)
            module = LoadLibraryW(L"comctl32.dll");
        return module ? reinterpret_cast<TTaskDialogIndirectFunction>(GetProcAddress(module, "TaskDialogIndirect"))
                      : nullptr;
    }();
    return function;
}

// The result points into pText and is valid only as long as that string is alive and unchanged.
const wchar_t* OrNull(const std::wstring& pText)
{
    return pText.empty() ? nullptr : pText.c_str();
}

} // namespace

bool TaskDialogAvailable()
{
    return TaskDialogFunction() != nullptr;
}

// GetActiveWindow sees only windows of the calling thread. The main form serves next, but only if
// its handle exists already.
HWND DialogOwner()
{
    if (HWND active = GetActiveWindow())
        return active;
    if (TForm* mainForm = Application().MainForm(); mainForm && mainForm->HandleAllocated())
        return mainForm->HandleIfAllocated();
    return nullptr;
}

// No value means that the dialog was not available or failed; a cancelled dialog still gives an
// answer with its button.
std::optional<TTaskDialogAnswer> RunTaskDialog(const TTaskDialogRequest& pRequest)
{
    const TTaskDialogIndirectFunction show = TaskDialogFunction();
    if (!show)
        return std::nullopt;
    std::vector<TASKDIALOG_BUTTON> buttons;
    // Command links take the description after a line feed.
    std::vector<std::wstring> texts;
    texts.reserve(pRequest.Buttons.size());
    for (const TTaskDialogButton& button : pRequest.Buttons)
        texts.push_back(pRequest.CommandLinks && !button.Description.empty()
                            ? button.Caption + L"\n" + button.Description
                            : button.Caption);
    // Filled in a second pass, as the buttons point into texts, which must not change any more.
    for (size_t i = 0; i < pRequest.Buttons.size(); ++i)
        buttons.push_back({pRequest.Buttons[i].Id, texts[i].c_str()});

    TASKDIALOGCONFIG config{sizeof(config)};
    config.hwndParent = pRequest.Owner;
    config.dwFlags = TDF_SIZE_TO_CONTENT;
    if (pRequest.AllowCancel)
        config.dwFlags |= TDF_ALLOW_DIALOG_CANCELLATION;
    if (pRequest.CommandLinks)
        config.dwFlags |= TDF_USE_COMMAND_LINKS;
    if (pRequest.VerificationChecked)
        config.dwFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    if (pRequest.CentreOnOwner && pRequest.Owner)
        config.dwFlags |= TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = pRequest.CommonButtons;
    // Without a caption of its own a dialog carries the program's title, never the system's default (the name
    // of the executable).
    const std::wstring& caption = pRequest.Caption.empty() ? Application().Title() : pRequest.Caption;
    config.pszWindowTitle = OrNull(caption);
    // Both icon forms share one union in the structure, and the flag tells which of them is set.
    if (pRequest.MainIconHandle) {
        config.dwFlags |= TDF_USE_HICON_MAIN;
        config.hMainIcon = pRequest.MainIconHandle;
    } else {
        config.pszMainIcon = pRequest.MainIcon;
    }
    config.pszMainInstruction = OrNull(pRequest.MainInstruction);
    config.pszContent = OrNull(pRequest.Content);
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    config.nDefaultButton = pRequest.DefaultButton;
    config.pszVerificationText = OrNull(pRequest.VerificationText);

    TTaskDialogAnswer answer{0, pRequest.VerificationChecked};
    BOOL checked = pRequest.VerificationChecked ? TRUE : FALSE;
    Application().ModalStarted();
    const HRESULT shown = show(&config, &answer.Button, nullptr, &checked);
    // Called before the result is tested, so that a failed call also closes the pair begun by
    // ModalStarted.
    Application().ModalFinished();
    if (FAILED(shown))
        return std::nullopt;
    answer.VerificationChecked = checked != FALSE;
    return answer;
}

} // namespace zub
