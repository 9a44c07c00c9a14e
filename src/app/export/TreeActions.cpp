/*
 * Ties the copy and export commands to a tree and runs them in a fixed frame. UpdateTarget enables
 * the action by the tree's content and, while detecting, holds the tree it was asked about;
 * Execute later works on that held tree. The export base wraps the dialog and the ExportStep of
 * the derived class between the two handlers, and the copy command supplies a step that fills the
 * clipboard.
 */
#include "app/export/TreeActions.h"

#include "app/export/DelimitedText.h"
#include "app/export/ExportTexts.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/VirtualStringTree.h"
#include "ui/progress/ProgressPanel.h"

namespace zub {

TVirtualStringTreeAction::TVirtualStringTreeAction()
{
    SetHint(std::wstring(export_texts::cActionHint));
}

TVirtualStringTreeAction::~TVirtualStringTreeAction()
{
    // The notification captures this action, so it has to be withdrawn before the action is gone.
    Hold(nullptr);
}

void TVirtualStringTreeAction::SetTree(TVirtualStringTree* pTree)
{
    Hold(pTree);
    // A tree given here switches detection off. One taken by UpdateTarget goes through Hold alone,
    // so detection stays on and the next target can replace it.
    fTreeAutoDetect = pTree == nullptr;
}

void TVirtualStringTreeAction::Hold(TVirtualStringTree* pTree)
{
    // Keeps a tree that is already held from being registered a second time.
    if (pTree == fTree)
        return;
    if (fTree)
        fTree->RemoveFreeNotification(this);
    fTree = pTree;
    if (fTree)
        fTree->AddFreeNotification(this, [this] {
            // The tree is being destroyed, so the pointer is just dropped; Hold would call back
            // into the tree.
            fTree = nullptr;
            fTreeAutoDetect = true;
        });
}

bool TVirtualStringTreeAction::HandlesTarget(TWidget* pTarget) noexcept
{
    return dynamic_cast<TVirtualStringTree*>(pTarget) != nullptr;
}

TVirtualStringTree* TVirtualStringTreeAction::TreeFor(TWidget* pTarget) const noexcept
{
    return fTree ? fTree : dynamic_cast<TVirtualStringTree*>(pTarget);
}

void TVirtualStringTreeAction::UpdateTarget(TWidget* pTarget)
{
    if (!fTree || fTreeAutoDetect) {
        auto* tree = dynamic_cast<TVirtualStringTree*>(pTarget);
        SetEnabled(tree && tree->Model().RootNodeCount() > 0);
        // An empty tree or another widget disables the action but leaves the held tree as it is.
        if (tree && tree->Model().RootNodeCount() > 0)
            Hold(tree);
        return;
    }
    SetEnabled(fTree->Model().RootNodeCount() > 0);
}

bool TVirtualStringTreeAction::Execute()
{
    if (!Enabled() || !fTree)
        return false;
    ExecuteTarget(fTree);
    return true;
}

bool TVirtualStringTreeAction::Update()
{
    // With no tree held this passes null, the cast gives null, and the action is disabled.
    UpdateTarget(fTree);
    return TAction::Update();
}

TVirtualStringTreeExport::TVirtualStringTreeExport() = default;
TVirtualStringTreeExport::~TVirtualStringTreeExport() = default;

TProgressDialog& TVirtualStringTreeExport::ProgressForm()
{
    if (!fProgressForm)
        fProgressForm = std::make_unique<TProgressDialog>();
    return *fProgressForm;
}

bool TVirtualStringTreeExport::SelectionApplies(const TVirtualStringTree& pTree) const
{
    return fSelectedOnly && pTree.Model().SelectedCount() > 1;
}

void TVirtualStringTreeExport::ExecuteTarget(TWidget* pTarget)
{
    TVirtualStringTree* tree = TreeFor(pTarget);
    if (OnBeforeExecute)
        OnBeforeExecute(*this);
    // Made after OnBeforeExecute and before the first return, so the after handler also runs when
    // there is no tree or the dialog was refused. That handler must not throw, since the guard's
    // function is noexcept.
    const TScopeGuard after([this]() noexcept {
        if (OnAfterExecute)
            OnAfterExecute(*this);
    });
    if (!tree || (fShowDialog && !DialogStep(*tree)))
        return;
    ExportStep(*tree);
    // Then the action's own handler, as for any action.
    if (OnExecute())
        OnExecute()(*this);
}

TVirtualStringTreeCopy::TVirtualStringTreeCopy()
{
    SetHint(std::wstring(export_texts::cCopyHint));
    SetCaption(std::wstring(export_texts::cCopyCaption));
}

bool TVirtualStringTreeCopy::ExportStep(TVirtualStringTree& pTree)
{
    ProgressForm().SetCaptionFrame(export_texts::cCopyFrame);
    bool cancelled = false;
    const std::wstring text = GetAsText(pTree, SelectionApplies(pTree), IncludeHeader(), true, ExpandedOnly(),
                                        Separator(), Quote(), &ProgressForm(), false, &cancelled);
    if (cancelled)
        return false;
    Clipboard().SetText(text);
    return true;
}

} // namespace zub
