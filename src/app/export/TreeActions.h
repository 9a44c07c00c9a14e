// The result list's copy and save commands as actions for menus and tool bars: the base binds a tree and enables
// itself by the tree's content, the export base carries the export settings and the execution frame.
#pragma once

#include "platform/widgets/Action.h"

#include <functional>
#include <memory>
#include <string>

namespace zub {

class TProgressDialog;
class TVirtualStringTree;
class TWidget;

/// An action over one tree: bound with SetTree, or, while none is bound, over the tree it is asked about.
class TVirtualStringTreeAction : public TAction {
public:
    TVirtualStringTreeAction();
    ~TVirtualStringTreeAction() override;
    TVirtualStringTreeAction(const TVirtualStringTreeAction&) = delete;
    TVirtualStringTreeAction& operator=(const TVirtualStringTreeAction&) = delete;

    TVirtualStringTree* Tree() const noexcept { return fTree; }
    /// Binds pTree; nullptr unbinds, and the action then takes the tree it is asked about. A tree destroyed while
    /// bound (or taken) is forgotten.
    void SetTree(TVirtualStringTree* pTree);
    bool TreeAutoDetect() const noexcept { return fTreeAutoDetect; }

    /// pTarget is a tree.
    static bool HandlesTarget(TWidget* pTarget) noexcept;
    /// Enabled while the tree (bound, or pTarget while auto-detecting) has a top-level node.
    virtual void UpdateTarget(TWidget* pTarget);
    virtual void ExecuteTarget(TWidget* pTarget) = 0;
    /// Over the bound tree.
    bool Execute() override;
    bool Update() override;

    std::function<void(TVirtualStringTreeAction&)> OnBeforeExecute;
    std::function<void(TVirtualStringTreeAction&)> OnAfterExecute;

protected:
    /// The bound tree, else pTarget when it is a tree.
    TVirtualStringTree* TreeFor(TWidget* pTarget) const noexcept;

private:
    /// Holds pTree and asks it to be told of its destruction.
    void Hold(TVirtualStringTree* pTree);

    TVirtualStringTree* fTree = nullptr;
    bool fTreeAutoDetect = true;
};

/// The settings of a copy or save and its frame: before, dialog, export, after.
class TVirtualStringTreeExport : public TVirtualStringTreeAction {
public:
    TVirtualStringTreeExport();
    ~TVirtualStringTreeExport() override;

    const std::wstring& Separator() const noexcept { return fSeparator; }
    void SetSeparator(std::wstring pValue) { fSeparator = std::move(pValue); }
    /// Around non-numeric cells of a copy.
    const std::wstring& Quote() const noexcept { return fQuote; }
    void SetQuote(std::wstring pValue) { fQuote = std::move(pValue); }
    bool IncludeHeader() const noexcept { return fIncludeHeader; }
    void SetIncludeHeader(bool pValue) noexcept { fIncludeHeader = pValue; }
    /// Only the selected rows, when more than one is selected.
    bool SelectedOnly() const noexcept { return fSelectedOnly; }
    void SetSelectedOnly(bool pValue) noexcept { fSelectedOnly = pValue; }
    bool ExpandedOnly() const noexcept { return fExpandedOnly; }
    void SetExpandedOnly(bool pValue) noexcept { fExpandedOnly = pValue; }
    bool ShowDialog() const noexcept { return fShowDialog; }
    void SetShowDialog(bool pValue) noexcept { fShowDialog = pValue; }
    /// Made on the first read and owned; it shows itself only when the work is slow.
    TProgressDialog& ProgressForm();

    /// Before, the dialog step (with ShowDialog), the export step and after; after also when the export raises.
    void ExecuteTarget(TWidget* pTarget) override;

protected:
    virtual bool DialogStep(TVirtualStringTree& /*pTree*/) { return true; }
    virtual bool ExportStep(TVirtualStringTree& pTree) = 0;
    /// SelectedOnly, and more than one row selected: one selected row means all rows.
    bool SelectionApplies(const TVirtualStringTree& pTree) const;

private:
    std::wstring fSeparator = L"\t";
    std::wstring fQuote;
    bool fIncludeHeader = true;
    bool fSelectedOnly = false;
    bool fExpandedOnly = false;
    std::unique_ptr<TProgressDialog> fProgressForm;
    bool fShowDialog = false;
};

/// Copies the rows to the clipboard as text. A cancel leaves the clipboard as it was.
class TVirtualStringTreeCopy : public TVirtualStringTreeExport {
public:
    TVirtualStringTreeCopy();

protected:
    bool ExportStep(TVirtualStringTree& pTree) override;
};

} // namespace zub
