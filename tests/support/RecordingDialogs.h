// A dialog backend for tests that records every message and task dialog shown and answers as it is told.
#pragma once

#include "foundation/dialogs/Dialog.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// Installs itself for its lifetime; any thread may show through it.
class TRecordingDialogs final : public IDialogBackend {
public:
    // The methods below fill this by position, so the order of the fields matters; those left out
    // stay empty.
    struct TShown {
        /// "Show", "ShowError" or "Task".
        std::wstring Kind;
        std::wstring Title;
        std::wstring Text;
        std::wstring Caption;
        // The captions in the order of the buttons.
        std::vector<std::wstring> CustomButtons;
        std::wstring CheckBox;
    };

    // Keeps the backend it replaces for the destructor to put back, so nested instances must end
    // in reverse order.
    TRecordingDialogs() : fPrevious(SetDialogBackend(this)) {}
    ~TRecordingDialogs() override { SetDialogBackend(fPrevious); }
    TRecordingDialogs(const TRecordingDialogs&) = delete;
    TRecordingDialogs& operator=(const TRecordingDialogs&) = delete;

    /// What a task dialog with custom buttons answers (its default button when mrNone), and what every task dialog
    /// leaves in its check box.
    TModalResult TaskAnswer = mrNone;
    bool CheckBoxAnswer = true;
    /// What a message dialog answers (its default button when unset), and what a file-name prompt gives.
    std::optional<TZubDialogResult> ShowAnswer;
    std::wstring FileNameAnswer;

    // Returns a copy, so a test can look through it while other threads go on showing dialogs.
    std::vector<TShown> Shown() const
    {
        const std::lock_guard lock(fLock);
        return fShown;
    }
    // Forgets the records only; the answers set stay in force.
    void Clear()
    {
        const std::lock_guard lock(fLock);
        fShown.clear();
    }

    // The upper text is recorded as Title and the lower as Text; type and buttons are not kept.
    TZubDialogResult Show(const std::wstring& pUpperText, const std::wstring& pLowerText, TZubDialogType,
                          TZubDialogButtons, TZubDialogResult pDefaultButton) override
    {
        Record({L"Show", pUpperText, pLowerText});
        return ShowAnswer.value_or(pDefaultButton);
    }
    // ShowAnswer has no effect here: an error always gets its default button.
    TZubDialogResult ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType,
                               TZubDialogButtons, TZubDialogResult pDefaultButton) override
    {
        Record({L"ShowError", pTitle, pMessage});
        return pDefaultButton;
    }
    TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring& pMessageTitle,
                                             TZubDialogIcon, TZubDialogButtons, TZubDialogResult pDefaultButton,
                                             const std::wstring&) override
    {
        // This method takes the text before the title, so the two change places for the record.
        Record({L"DoNotAskAgain", pMessageTitle, pMessageText});
        return pDefaultButton;
    }
    TModalResult ShowTaskDialog(TTaskDialogProperties& pDialogProperties) override
    {
        // Only the fact that a dialog was shown is kept, nothing of its properties.
        Record({L"Task"});
        return pDialogProperties.DefaultButton;
    }
    TModalResult ShowTaskDialog(TTaskDialogForm pForm, const std::wstring& pMessageText,
                                const std::wstring& pMessageTitle, const std::wstring& pDialogCaption, TZubDialogIcon,
                                TZubDialogButtons, const IZubDialogCustomButtons& pCustomButtons,
                                TModalResult pDefaultButton, const std::wstring& pCheckBoxMsg,
                                bool& pCheckState) override
    {
        // The empty braces hold the place of CustomButtons, which the loop fills.
        TShown shown{L"Task", pMessageTitle, pMessageText, pDialogCaption, {}, pCheckBoxMsg};
        if (pCustomButtons)
            for (int i = 0; i < pCustomButtons->Count(); ++i)
                shown.CustomButtons.push_back(pCustomButtons->Item(i).Caption);
        Record(std::move(shown));
        // Without a check box text the caller's state stays as it was.
        if (!pCheckBoxMsg.empty())
            pCheckState = CheckBoxAnswer;
        // A dialog of the form tfResults gets its default button even when TaskAnswer is set.
        return TaskAnswer != mrNone && pForm != TTaskDialogForm::tfResults ? TaskAnswer : pDefaultButton;
    }
    // Recorded as "Task" like the others, but without title or caption; the check state is left
    // alone and TaskAnswer is not used.
    TModalResult ShowEmulatedTaskDialog(const std::wstring& pMessage, TZubDialogIcon, TZubDialogButtons,
                                        TModalResult pDefaultButton, const std::wstring& pCheckBoxMsg, bool&,
                                        const IList<std::wstring>&, bool) override
    {
        Record({L"Task", {}, pMessage, {}, {}, pCheckBoxMsg});
        return pDefaultButton;
    }
    std::wstring PromptForFileName(TFileFilters, TFileFilter, const std::wstring&, TOpenOptions, bool,
                                   const std::wstring*, bool) override
    {
        // Prompts are not recorded; the answer is empty unless the test sets one.
        return FileNameAnswer;
    }

private:
    // Takes fLock itself, and the mutex isn't recursive, so a caller must not hold it.
    void Record(TShown pShown)
    {
        const std::lock_guard lock(fLock);
        fShown.push_back(std::move(pShown));
    }

    // Guards fShown alone. The answers are plain fields, so set them before other threads show
    // dialogs.
    mutable std::mutex fLock;
    std::vector<TShown> fShown;
    // Not owned; it has to outlive this object, which hands it back at the end.
    IDialogBackend* fPrevious;
};

} // namespace zub
