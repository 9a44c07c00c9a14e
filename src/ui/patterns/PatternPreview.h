// The modal window in which the user tries one pattern against real files and folders before keeping it: a one-row
// pattern editor over an Explorer-like folder tree and folder list and a list of typed-in paths, each item green when
// the pattern matches it and red when it does not.
#pragma once

#include "ntfs/patterns/Pattern.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/StdControls.h"
#include "shell/ShellLink.h"
#include "shell/controls/FileList.h"
#include "shell/controls/PathEdit.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellTree.h"
#include "ui/patterns/PatternManager.h"

#include <memory>
#include <string_view>

namespace zub {

/// Main thread only. Made by the row that is previewed, shown modally once and freed.
class TPatternPreviewForm : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TPatternPreviewForm";
    /// The options value that keeps the tree's folder from one preview to the next.
    static constexpr std::wstring_view cSelectedFolderOption = L"TPatternPreviewForm.ZubShellTree.SelectedFolder";
    /// The text colours of an item the pattern matches, and of any other.
    static constexpr TColor cMatchColor = RGB(0, 128, 0);
    static constexpr TColor cNoMatchColor = RGB(255, 0, 0);

    TPatternPreviewForm();
    ~TPatternPreviewForm() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Shows pPattern alone in the editor; an invalid regular expression is reported and shown not at all. A full
    /// path from a drive or server root opens its leading folder in the tree.
    void AddPattern(const IPatternRef& pPattern);
    /// The pattern of the editor's first row; nullptr without a row or for an empty text.
    IPatternRef GetPattern() const;

    TPatternManagerEx& PatternManager() noexcept { return *fPatternManager; }
    TPageControl& PageControl() noexcept { return fPageControl; }
    TZubShellTree& ZubShellTree() noexcept { return fZubShellTree; }
    TZubShellList& ZubShellList() noexcept { return fZubShellList; }
    TZubFileList& ZubFileList() noexcept { return fZubFileList; }
    TZubPathEdit& PathEdit() noexcept { return fPathEdit; }
    TButton& AddButton() noexcept { return fAddButton; }
    TButton& OKButton() noexcept { return fOKButton; }
    TButton& CancelButton() noexcept { return fCancelButton; }
    TPopupMenu& FileListPopupMenu() noexcept { return fFileListPopupMenu; }

    // The handlers of the controls.
    void PatternManagerChange();
    void PathEditChange();
    void AddButtonClick();
    void DeleteSelectedMenuItemClick();
    void ClearMenuItemClick();
    void ZubFileListKeyDown(WORD& pKey);
    void ColorFileListItems();
    void ColorShellTreeNodes();
    void ColorShellListItems();

    bool CloseQuery() override;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& pAction) override;

private:
    /// The tree's folder as the form was made or a pattern asked for it.
    void SelectFolder(const std::wstring& pFolder);

    TPanel fButtonPanel;
    TButton fOKButton;
    TButton fCancelButton;
    TPageControl fPageControl;
    TTabSheet* fList = nullptr;
    TTabSheet* fExplorer = nullptr;
    TZubShellLink fZubShellLink;
    TZubShellTree fZubShellTree;
    TSplitter fSplitter;
    TZubShellList fZubShellList;
    TZubFileList fZubFileList;
    TPanel fPanel1;
    TZubPathEdit fPathEdit;
    TButton fAddButton;
    TPopupMenu fFileListPopupMenu;
    std::unique_ptr<TPatternManagerEx> fPatternManager;
    std::wstring fFolderToSelect;
};

/// Opens the preview of a row: its pattern in the window, and the pattern kept on OK back in the row.
void ShowPatternPreview(TPatternGridPanel& pRow);

} // namespace zub
