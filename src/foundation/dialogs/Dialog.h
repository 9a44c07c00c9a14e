// The one dialog interface of the program: messages, errors, remembered questions, task and check-box dialogs and
// file-name prompts. Every layer asks the user through TDialog; the user interface installs the dialogs behind it
// at start-up, and until then every question quietly takes its default answer.
#pragma once

#include "foundation/dialogs/FileFilters.h"
#include "foundation/dialogs/TaskDialogProperties.h"

#include <exception>

namespace zub {

/// The options of the classic open and save dialogs, with the system's own ordinals.
enum class TOpenOption : uint8_t {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden,
};
ZUB_ENUM_INFO(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
              ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
              ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
              ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden)
using TOpenOptions = TEnumSet<TOpenOption>;

/// Which of the list forms of the task dialog a call is: they differ before Vista.
enum class TTaskDialogForm : uint8_t {
    /// Common and custom buttons; the text alone before Vista.
    tfList,
    /// Common buttons, answered as dialog results; title, empty line and text before Vista.
    tfResults,
    /// Custom buttons only; title, empty line and text before Vista.
    tfCustomOnly,
};

/// What shows the dialogs; installed by the user interface. Any thread may call it.
class IDialogBackend {
public:
    virtual ~IDialogBackend() = default;
    virtual TZubDialogResult Show(const std::wstring& pUpperText, const std::wstring& pLowerText,
                                  TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                  TZubDialogResult pDefaultButton) = 0;
    virtual TZubDialogResult ShowError(const std::wstring& pTitle, const std::wstring& pMessage,
                                       TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                       TZubDialogResult pDefaultButton) = 0;
    virtual TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText,
                                                     const std::wstring& pMessageTitle, TZubDialogIcon pIconType,
                                                     TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                                     const std::wstring& pUniqueID) = 0;
    virtual TModalResult ShowTaskDialog(TTaskDialogProperties& pDialogProperties) = 0;
    /// pDefaultButton is a modal result also for tfResults.
    virtual TModalResult ShowTaskDialog(TTaskDialogForm pForm, const std::wstring& pMessageText,
                                        const std::wstring& pMessageTitle, const std::wstring& pDialogCaption,
                                        TZubDialogIcon pIconType, TZubDialogButtons pCommonButtons,
                                        const IZubDialogCustomButtons& pCustomButtons, TModalResult pDefaultButton,
                                        const std::wstring& pCheckBoxMsg, bool& pCheckState) = 0;
    /// Any thread. The emulated dialog: custom buttons answer 100 + their index.
    virtual TModalResult ShowEmulatedTaskDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                TZubDialogButtons pButtons, TModalResult pDefaultButton,
                                                const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                                const IList<std::wstring>& pCustomButtons, bool pAllowCancel) = 0;
    virtual std::wstring PromptForFileName(TFileFilters pExtensions, TFileFilter pDefaultExt,
                                           const std::wstring& pCaption, TOpenOptions pAdditionalOptions,
                                           bool pSaveFileDialog, const std::wstring* pInitialDir, bool pMultiple) = 0;
};

/// Installs the dialogs (nullptr: the quiet defaults); returns the previous ones. Main thread, at start-up.
IDialogBackend* SetDialogBackend(IDialogBackend* pBackend) noexcept;

/// Never made: class methods only. Every method may be called from any thread: a worker's call runs on the main
/// thread while the worker waits, and gets the answer or the exception. Without a visible main window or with
/// NOGUI a question becomes an event-log entry and answers its default.
class TDialog {
public:
    TDialog() = delete;

    static TZubDialogResult Show(const std::wstring& pUpperText, const std::wstring& pLowerText,
                                 TZubDialogType pDlgType, TZubDialogButtons pButtons, TZubDialogResult pDefaultButton);
    static TZubDialogResult Show(const std::wstring& pMessageText, TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                 TZubDialogResult pDefaultButton);

    /// Always the error icon, with a help button that searches the knowledge base.
    static TZubDialogResult ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType pDlgType,
                                      TZubDialogButtons pButtons, TZubDialogResult pDefaultButton);
    static TZubDialogResult ShowError(const std::wstring& pMessage, TZubDialogType pDlgType, TZubDialogButtons pButtons,
                                      TZubDialogResult pDefaultButton);
    /// The system's text for the code, a line break and pAdditionalMessage.
    static TZubDialogResult ShowError(uint32_t pErrorID, const std::wstring& pAdditionalMessage);
    /// The exception goes to the message channel first.
    static TZubDialogResult ShowError(const std::exception& pException, const std::wstring& pAdditionalMessage);
    static void ShowUACElevationError();

    /// A question that the user may answer for good: the answer is kept under pUniqueID.
    static TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                                    TZubDialogIcon pIconType, TZubDialogButtons pButtons,
                                                    TZubDialogResult pDefaultButton, const std::wstring& pUniqueID);
    /// The key is the title followed by the text, trimmed.
    static TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                                    TZubDialogIcon pIconType, TZubDialogButtons pButtons,
                                                    TZubDialogResult pDefaultButton);
    static TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                    TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                                    const std::wstring& pUniqueID);
    static TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                                    TZubDialogButtons pButtons, TZubDialogResult pDefaultButton);
    /// An OK-only notice.
    static void ShowDoNotAskAgainDialog(const std::wstring& pMessage, const std::wstring& pUniqueID,
                                        TZubDialogIcon pIconType);
    static void ShowDoNotAskAgainDialog(const std::wstring& pMessage);

    // Task dialogs. pDefaultButton is a modal result unless the form answers dialog results.
    static TModalResult ShowTaskDialog(TTaskDialogProperties& pDialogProperties);
    /// Custom buttons from captions and descriptions, answering 100, 101, ...
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       TZubDialogButtons pCommonButtons, const IList<std::wstring>& pCustomButtons,
                                       const IList<std::wstring>& pCustomButtonsDescription, int pDefaultButton,
                                       const std::wstring& pCheckBoxMsg, bool& pCheckState);
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       TZubDialogButtons pCommonButtons, const IList<std::wstring>& pCustomButtons,
                                       const IList<std::wstring>& pCustomButtonsDescription, int pDefaultButton);
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       TZubDialogButtons pCommonButtons, const IZubDialogCustomButtons& pCustomButtons,
                                       int pDefaultButton, const std::wstring& pCheckBoxMsg, bool& pCheckState);
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       TZubDialogButtons pCommonButtons, const IZubDialogCustomButtons& pCustomButtons,
                                       const TZubDialogCustomButton& pDefaultButton, const std::wstring& pCheckBoxMsg,
                                       bool& pCheckState);
    /// Common buttons only, answered as dialog results.
    static TZubDialogResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                           const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                           TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState);
    /// Custom buttons only.
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       const IZubDialogCustomButtons& pButtons, TModalResult pDefaultButton,
                                       const std::wstring& pCheckBoxMsg, bool& pCheckState);
    static TModalResult ShowTaskDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                       const std::wstring& pDialogCaption, TZubDialogIcon pIconType,
                                       const IZubDialogCustomButtons& pButtons, TModalResult pDefaultButton);

    // Check-box dialogs. pAllowCancel lets Escape and the close box cancel.
    static TZubDialogResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                               TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                               const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                               const IList<std::wstring>& pCustomButtons, bool pAllowCancel);
    static TModalResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                           TZubDialogButtons pButtons, int pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState,
                                           const IList<std::wstring>& pCustomButtons, bool pAllowCancel);
    static TModalResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                           TZubDialogButtons pButtons, int pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel,
                                           const TZubDialogCustomButtons& pCustomButtons);
    static TZubDialogResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                               TZubDialogButtons pButtons, TZubDialogResult pDefaultButton,
                                               const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel);
    static TModalResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                           const TZubDialogCustomButtons& pButtons, int pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel);
    static TModalResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                           const IList<std::wstring>& pButtons, int pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel);
    static TModalResult ShowCheckBoxDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                           const TZubDialogCustomButtons& pButtons,
                                           const TZubDialogCustomButton& pDefaultButton,
                                           const std::wstring& pCheckBoxMsg, bool& pCheckState, bool pAllowCancel);
    /// Custom buttons only, answering 100 + index; pDefaultButtonIndex is the default's number as it stands.
    static TModalResult ShowCustomButtonDialog(const std::wstring& pMessage, TZubDialogIcon pIconType,
                                               const IList<std::wstring>& pCustomButtons, int pDefaultButtonIndex);

    // File-name prompts; '' when cancelled.
    static std::wstring PromptForFileName(TFileFilters pExtensions, TFileFilter pDefaultExt,
                                          const std::wstring& pCaption, TOpenOptions pAdditionalOptions,
                                          bool pSaveFileDialog);
    /// The chosen files joined with ";".
    static std::wstring PromptForFileNames(TFileFilters pExtensions, TFileFilter pDefaultExt,
                                           const std::wstring& pCaption, TOpenOptions pAdditionalOptions,
                                           bool pSaveFileDialog, const std::wstring& pInitialDir);
};

} // namespace zub
