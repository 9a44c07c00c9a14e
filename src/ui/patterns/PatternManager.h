// The editor of a list of name patterns: one row per pattern in a scroll box with a column header, three buttons
// under it, a context menu (activation, import, export, clipboard, clear) and keyboard and wheel handling. It fills its
// rows from a pattern list, merges a list into them, and writes its rows (all, the active or the selected ones) back.
#pragma once

#include "ntfs/patterns/PatternList.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/PopupMenu.h"
#include "ui/patterns/ButtonEx.h"
#include "ui/patterns/PatternScrollBox.h"

#include <memory>
#include <string>

namespace zub {

/// Which rows AssignTo copies.
enum class TIncludeType : std::uint8_t { itAll, itActive, itSelected };
ZUB_ENUM_INFO(TIncludeType, itAll, itActive, itSelected)

/// The targets a new editor offers: all but "File Name" and "Folder Name".
inline const TPatternTargets DefaultAvailablePatternTargets{
    TPatternTarget::ptaFullPath,         TPatternTarget::ptaOwner,
    TPatternTarget::ptaParentFolderName, TPatternTarget::ptaAnyParentFolderName,
    TPatternTarget::ptaObjectName,       TPatternTarget::ptaFileContent};

/// Main thread only. Setting Name, ShowBottomButtons, EnablePopupMenu or OptionalColumns rebuilds the controls and
/// drops every row, so hosts set them before they assign patterns.
class TPatternManagerEx : public TPanel {
public:
    static constexpr std::wstring_view cClassName = L"TPatternManagerEx";
    /// pParent must not be nullptr (EInvalidArgumentValue).
    explicit TPatternManagerEx(TWidget* pParent, std::wstring_view pName = L"PatternManager");
    ~TPatternManagerEx() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Replaces the rows by the list's patterns.
    void Assign(const TPatternList& pPatternList);
    /// Merges the list's patterns into the rows: a pattern already shown only sets its row's check box.
    void AddPatterns(const TPatternList& pPatternList);
    /// Writes rows with text into the list. pPersistEmptyPatternMatchesAll keeps the list's own flag; otherwise the
    /// flag follows DefaultPatternType.
    void AssignTo(TPatternList& pPatternList, TIncludeType pInclude, bool pPersistEmptyPatternMatchesAll);
    TGridPanel& GetMainGridPanel() { return fScrollBox->MainGridPanel(); }
    TPatternScrollBox& ScrollBox() noexcept { return *fScrollBox; }
    void UpdateButtons();
    void ApplyOptimalHeight(int pNumberOfPattern);
    void ApplyOptimalWidth();

    /// Edits pPatterns in a dialog of its own; false (the list untouched) on Cancel.
    static bool ShowPatternDialog(TPatternList& pPatterns, TPatternTargets pAvailablePatternTargets,
                                  TPatternType pDefaultPatternType, const std::wstring& pMessageText,
                                  TPatternTypes pAvailablePatternTypes);

    void RenameManager(std::wstring pName);
    bool ShowBottomButtons() const noexcept { return fShowBottomButtons; }
    void SetShowBottomButtons(bool pShow);
    bool EnablePopupMenu() const noexcept { return fEnablePopupMenu; }
    void SetEnablePopupMenu(bool pEnable);
    TPatternTargets AvailablePatternTargets() const noexcept { return fAvailablePatternTargets; }
    void SetAvailablePatternTargets(TPatternTargets pTargets);
    TPatternType DefaultPatternType() const noexcept { return fDefaultPatternType; }
    void SetDefaultPatternType(TPatternType pType) noexcept { fDefaultPatternType = pType; }
    TOptionalColumns OptionalColumns() const noexcept { return fOptionalColumns; }
    void SetOptionalColumns(TOptionalColumns pColumns);
    bool ShowLines() const noexcept { return fShowLines; }
    void SetShowLines(bool pShowLines);
    bool HighlightSelectedPatterns() const noexcept { return fHighlightSelectedPatterns; }
    void SetHighlightSelectedPatterns(bool pHighlight);
    bool InsertEmptyPanel() const noexcept { return fInsertEmptyPanel; }
    void SetInsertEmptyPanel(bool pInsert);
    int PatternTopAndBottomMargin() const noexcept { return fTopAndBottomPatternMargin; }
    void SetPatternTopAndBottomMargin(int pMargin);
    bool MergeSelection() const noexcept { return fMergeSelection; }
    void SetMergeSelection(bool pMerge);
    int PatternHeightPadding() const noexcept { return fPatternHeightPadding; }
    void SetPatternHeightPadding(int pPadding);
    TPatternTarget DefaultPatternTarget() const noexcept { return fDefaultPatternTarget; }
    void SetDefaultPatternTarget(TPatternTarget pTarget);
    void SetOnChange(TNotifyEvent pHandler) { fOnChange = std::move(pHandler); }
    /// The preview of a row: the pattern preview window unless a host sets another.
    void SetOnPreview(TPatternPreviewHandler pHandler) { fOnPreview = std::move(pHandler); }

    // Commands of the buttons, the menu, the keys and the rows' own buttons.
    void AddButtonClick();
    void DeleteButtonClick();
    void PreviewButtonClick();
    void DeleteButtonBClick(TPatternGridPanel& pRow);
    void ActivateAllClick();
    void ActivateSelectedClick();
    void DeactivateAllClick();
    void ClearClick();
    void SelectAll();
    void ImportPatterns();
    void ExportPatterns();
    /// Reads pFileName into the rows (replacing them); false, with an error message, when it can't be read.
    bool ImportPatternsFrom(const std::wstring& pFileName);
    /// Writes the rows to pFileName by its extension; the caller confirmed a replacement.
    void ExportPatternsTo(const std::wstring& pFileName);
    void PasteFromClipboard();
    void CopyToClipboardAsXML();
    void CopyToClipboardAsText();
    /// The key handling of the manager, its scroll box and every pattern edit.
    void PatternKeyDown(TWidget& pSender, WORD pKey, TShiftState pShift);
    void PatternManagerMouseWheel(int pWheelDelta);
    /// Rebuilds the context menu as it opens.
    void PopupMenuPopup();
    TPopupMenu* PopupMenu() const noexcept { return fPopupMenu.get(); }
    TButtonEx* AddButton() const noexcept { return fAddButton.get(); }
    TButtonEx* DeleteButton() const noexcept { return fDeleteButton.get(); }
    TButtonEx* PreviewButton() const noexcept { return fPreviewButton.get(); }

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WndProc(TMessage& pMessage) override;

private:
    void RecreateControls();
    /// The popup menu first, then the controls in the reverse order of their making.
    void DestroyControls();
    /// Stores a value that every row shows too, and gives it to them when it changed.
    void SetRowFlag(bool& pField, bool pValue, void (TPatternGridPanel::*pSetter)(bool));
    void EnsureEmptyPanel();
    TPatternGridPanel& AddPanel(const IPattern* pPattern);
    void DeleteSelectedPanels();
    void BeginUpdate();
    void EndUpdate();
    void PanelChange();
    void RaiseChange();
    void GetSelectedOrAllPatterns(TPatternList& pList);
    struct TSelectedRows {
        bool any = false;
        bool withText = false;
    };
    /// Whether a row is selected, and whether a selected row holds a pattern text (what delete and preview need).
    TSelectedRows SelectedRows();
    /// The rows in the list's text form, and the lines of a text or CSV file.
    void AssignLines(const TStringList& pLines);
    int TextHeight(const std::wstring& pText);
    int TextWidth(const std::wstring& pText);

    std::unique_ptr<TPanel> fButtonPanel;
    std::unique_ptr<TButtonEx> fAddButton;
    std::unique_ptr<TButtonEx> fDeleteButton;
    std::unique_ptr<TButtonEx> fPreviewButton;
    std::unique_ptr<TPatternScrollBox> fScrollBox;
    std::unique_ptr<TPopupMenu> fPopupMenu;
    bool fShowBottomButtons = true;
    bool fEnablePopupMenu = true;
    bool fShowLines = false;
    TPatternTargets fAvailablePatternTargets = DefaultAvailablePatternTargets;
    TPatternType fDefaultPatternType = TPatternType::ptyInclude;
    TOptionalColumns fOptionalColumns{TOptionalColumn::hcActive, TOptionalColumn::hcAction,
                                      TOptionalColumn::hcPatternType};
    bool fHighlightSelectedPatterns = true;
    bool fInsertEmptyPanel = false;
    int fTopAndBottomPatternMargin = 0;
    bool fMergeSelection = false;
    int fPatternHeightPadding = 10;
    TPatternTarget fDefaultPatternTarget = TPatternTarget::ptaObjectName;
    TNotifyEvent fOnChange;
    TPatternPreviewHandler fOnPreview;
    int fUpdating = 0;
};

} // namespace zub
