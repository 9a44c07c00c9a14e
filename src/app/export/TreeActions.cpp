#include "app/export/TreeActions.h"

#include "app/export/DelimitedText.h"
#include "app/export/ExportTexts.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/ScopeGuard.h"
#include "ui/progress/ProgressPanel.h"

namespace zub {

TVirtualStringTreeAction::TVirtualStringTreeAction()
{
    SetHint(std::wstring(export_texts::cActionHint));
}

void TVirtualStringTreeAction::SetTree(TVirtualStringTree* pTree) noexcept
{
    fTree = pTree;
    fTreeAutoDetect = pTree == nullptr;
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
        if (tree && tree->Model().RootNodeCount() > 0)
            fTree = tree;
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
    const TScopeGuard after([this]() noexcept {
        if (OnAfterExecute)
            OnAfterExecute(*this);
    });
    if (!tree || (fShowDialog && !DialogStep(*tree)))
        return;
    ExportStep(*tree);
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
