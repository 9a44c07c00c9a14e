// The dialog in which the user edits the exclude list of the search, keeping the main window's "Use" check box and
// the search in step with what was done.
#pragma once

#include "platform/widgets/Action.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/StdControls.h"
#include "settings/GlobalOptions.h"
#include "ui/ZUBForm.h"
#include "ui/patterns/PatternManager.h"

#include <functional>
#include <memory>

namespace zub {

/// Main thread only; made, shown modally and freed by the main window for each use.
class TExcludePatternOptionForm : public TZUBForm {
public:
    static constexpr std::wstring_view cClassName = L"TExcludePatternOptionForm";
    static constexpr int cHelpContext = 40;
    /// The smallest the editor may become; the dialog's own minimum follows from it.
    static constexpr int cEditorMinWidth = 480;
    static constexpr int cEditorMinHeight = 132;

    /// Loads the stored exclude list into the editor and writes it straight back, so that the list takes the
    /// editor's form. pDoSearch starts a new search.
    TExcludePatternOptionForm(TGlobalOptions& pOptions, TCheckBox& pUseExcludeFilterCheckbox,
                              std::function<void()> pDoSearch);
    /// The dialog and its empty editor alone, bound to no options, check box or search: OK and closing touch
    /// nothing outside it, and without options to take them from there are no default filters to add. Its
    /// owner reads the rows from PatternManagerEx().
    TExcludePatternOptionForm();
    ~TExcludePatternOptionForm() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TPatternManagerEx& PatternManagerEx() noexcept { return *fPatternManagerEx; }
    TButton& OkBtn() noexcept { return fOkBtn; }
    TButton& CancelBtn() noexcept { return fCancelBtn; }
    TButton& DefaultFilterButton() noexcept { return fDefaultFilterButton; }
    /// "Ok" while applying would change nothing in the search, "Apply" once it would.
    bool WouldApply() const;

    void OkBtnClick();
    void DefaultFilterButtonClick();

protected:
    void DoShow() override;
    void DoClose(TCloseAction& pAction) override;
    void WndProc(TMessage& pMessage) override;

private:
    void BuildComponents();
    void StoreRows();
    bool StoredListIsEmpty() const;
    void SetUse(bool pChecked);
    void FollowEditorMinimum();

    TGlobalOptions* fOptions = nullptr;
    TCheckBox* fUseExcludeFilterCheckbox = nullptr;
    std::function<void()> fDosearch;
    TGroupBox fGroupBox;
    std::unique_ptr<TPatternManagerEx> fPatternManagerEx;
    TPanel fButtonPanel;
    TButton fOkBtn;
    TButton fCancelBtn;
    TButton fDefaultFilterButton;
    TButton fHelpBtn;
    TActionList fActionManager;
    TAction* fHelpContents = nullptr;
    bool fClosedWithOk = false;
};

} // namespace zub
