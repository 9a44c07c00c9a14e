// The dialogs behind TDialog: the can-show test and its quiet fallback into the event log, the hand-over of a
// worker's call to the main thread, the message, error and remembered-question dialogs, the task-dialog families
// and the file-name prompts.
#pragma once

#include "foundation/dialogs/Dialog.h"
#include "system/ZUBEventLog.h"

namespace zub {

class TDialogService final : public IDialogBackend {
public:
    /// The one instance; Install puts it behind TDialog, Uninstall takes it away again.
    static TDialogService& Instance();
    static void Install();
    static void Uninstall() noexcept;

    TZubDialogResult Show(const std::wstring& pUpperText, const std::wstring& pLowerText, TZubDialogType pDlgType,
                          TZubDialogButtons pButtons, TZubDialogResult pDefaultButton) override;
    TZubDialogResult ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType pDlgType,
                               TZubDialogButtons pButtons, TZubDialogResult pDefaultButton) override;
    TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                             TZubDialogIcon pIconType, TZubDialogButtons pButtons,
                                             TZubDialogResult pDefaultButton, const std::wstring& pUniqueID) override;
    TModalResult ShowTaskDialog(TTaskDialogProperties& pDialogProperties) override;
    TModalResult ShowTaskDialog(TTaskDialogForm pForm, const std::wstring& pMessageText,
                                const std::wstring& pMessageTitle, const std::wstring& pDialogCaption,
                                TZubDialogIcon pIconType, TZubDialogButtons pCommonButtons,
                                const IZubDialogCustomButtons& pCustomButtons, TModalResult pDefaultButton,
                                const std::wstring& pCheckBoxMsg, bool& pCheckState) override;
    TModalResult ShowEmulatedTaskDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                        TZubDialogButtons pButtons, TModalResult pDefaultButton,
                                        const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                        const IList<std::wstring>& pCustomButtons, bool pAllowCancel) override;
    std::wstring PromptForFileName(TFileFilters pExtensions, TFileFilter pDefaultExt, const std::wstring& pCaption,
                                   TOpenOptions pAdditionalOptions, bool pSaveFileDialog,
                                   const std::wstring* pInitialDir, bool pMultiple) override;

    /// A window may be shown: the main window is visible and NOGUI was not given. Main thread.
    static bool CanShow();
    /// The event-log entry that stands in for a dialog that may not be shown.
    static void LogInstead(const std::wstring& pText, TEventType pType);
    static TEventType EventTypeOf(TZubDialogIcon pIcon) noexcept;
    static TEventType EventTypeOf(TZubDialogType pType) noexcept;
    /// The help button's address: the knowledge-base search for the anonymised, percent-encoded message.
    static std::wstring KnowledgeBaseAddress(const std::wstring& pMessage);
    /// Line breaks become blanks; quoted paths and identifiers become <var>.
    static std::wstring AnonymizeErrorText(const std::wstring& pMessage);

private:
    TDialogService() = default;
    /// The platform task dialog of the forms that have one; the answer is the preset default when it did not run.
    TModalResult RunPlatformTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       TZubDialogButtons pCommonButtons, const IZubDialogCustomButtons& pCustomButtons,
                                       TModalResult pDefaultButton, const std::wstring& pCheckBoxMsg,
                                       bool& pCheckState);
};

} // namespace zub
