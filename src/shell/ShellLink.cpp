/*
 * Passes what one shell control announces on to the other controls registered with the same link.
 * Membership has two sides, the control's pointer to its link and the link's list of plain
 * pointers, and joining, leaving and either destructor keep them in agreement. Folder and file
 * changes are compared with the last known ones and sent round with the link disabled, so that the
 * controls' own announcements in response are dropped. Selecting all, refreshing and going up keep
 * no state and leave the link enabled during the round.
 */
#include "shell/ShellLink.h"

#include "foundation/core/ComponentVersion.h"

#include <algorithm>

namespace zub {

std::wstring TZubBaseComponent::Version() const
{
    return ComponentVersionText(ClassName());
}

// While it lives, a control that reacts to NavigateToFolder by calling PathChanged is turned away
// by the Enabled test; without that, the controls would keep answering one another.
class TZubShellLink::TDisabledScope {
public:
    explicit TDisabledScope(TZubShellLink& pLink) : fLink(pLink), fWasEnabled(pLink.Enabled())
    {
        fLink.SetEnabled(false);
    }
    ~TDisabledScope() { fLink.SetEnabled(fWasEnabled); }
    TDisabledScope(const TDisabledScope&) = delete;
    TDisabledScope& operator=(const TDisabledScope&) = delete;

private:
    TZubShellLink& fLink;
    bool fWasEnabled;
};

void TZubLinkedShellControl::SetShellLink(TZubShellLink* pLink)
{
    if (pLink == fShellLink)
        return;
    // The old link is left first, while fShellLink still points to it, so a control is never
    // listed in two links through this method.
    LeaveShellLink();
    fShellLink = pLink;
    if (fShellLink)
        fShellLink->RegisterShellControl(this);
    ShellLinkChanged();
}

// Clearing the pointer makes a second call harmless, as when a derived destructor calls this and
// the base destructor follows.
void TZubLinkedShellControl::LeaveShellLink() noexcept
{
    if (fShellLink)
        fShellLink->UnregisterShellControl(this);
    fShellLink = nullptr;
}

TZubShellLink::TZubShellLink() : fSelectionList(std::make_unique<TZubSelectionList>(this))
{
    SetEnabled(true);
}

void TZubShellLink::SetSelectionList(std::unique_ptr<TZubSelectionList> pValue)
{
    // Refusing null keeps SelectionList() able to dereference the pointer. A reference obtained
    // from it earlier ends with the replaced list.
    if (pValue)
        fSelectionList = std::move(pValue);
}

TZubShellLink::~TZubShellLink()
{
    while (!fControls.empty()) {
        IZubShellControl* control = fControls.back();
        // Removed before the call, so the loop ends even if the control does not unregister; when
        // it does, the erase finds nothing.
        fControls.pop_back();
        control->SetShellLink(nullptr);
    }
}

void TZubShellLink::RegisterShellControl(IZubShellControl* pShellControl)
{
    if (pShellControl && std::ranges::find(fControls, pShellControl) == fControls.end())
        fControls.push_back(pShellControl);
}

void TZubShellLink::UnregisterShellControl(IZubShellControl* pShellControl)
{
    std::erase(fControls, pShellControl);
}

// A call that returns true ends the round. With a null pSender, no control is left out.
template <class TCall>
void TZubShellLink::ForOthers(IZubShellControl* pSender, TCall pCall)
{
    // A control may unregister (and be destroyed) while another is told: the round works on a copy and passes
    // over a control that is no longer registered.
    const std::vector<IZubShellControl*> controls = fControls;
    for (IZubShellControl* control : controls)
        if (control != pSender && std::ranges::find(fControls, control) != fControls.end() && pCall(*control))
            return;
}

void TZubShellLink::PathChanged(IZubShellControl* pSender, const TItemIdListRef& pPidl)
{
    if (!Enabled())
        return;
    {
        TDisabledScope disabled(*this);
        const bool changed = fCurrentFolderItemIdList ? !fCurrentFolderItemIdList->Equals(pPidl) : pPidl != nullptr;
        if (changed) {
            fCurrentFolderItemIdList = pPidl;
            ForOthers(pSender, [&](IZubShellControl& pControl) {
                pControl.NavigateToFolder(pPidl);
                return false;
            });
        }
    }
    // Outside the scope, so the handler finds the link enabled again and may announce changes
    // itself.
    DoChange();
}

void TZubShellLink::FileChanged(IZubShellControl* pSender, const TItemIdListRef& pFolderPidl,
                                const TItemIdListRef& pFilePidl)
{
    if (!Enabled())
        return;
    // If either part is null, the joined list is null too, which clears the current file and tells
    // the others once.
    const TItemIdListRef joined = pFolderPidl && pFilePidl ? pFolderPidl->Concat(pFilePidl) : nullptr;
    TDisabledScope disabled(*this);
    const bool changed = fCurrentFileItemIdList ? !fCurrentFileItemIdList->Equals(joined) : joined != nullptr;
    if (!changed)
        return;
    fCurrentFileItemIdList = joined;
    ForOthers(pSender, [&](IZubShellControl& pControl) {
        pControl.NavigateToFile(pFolderPidl, pFilePidl);
        return false;
    });
}

void TZubShellLink::SelectAll(IZubShellControl* pSender)
{
    if (!Enabled())
        return;
    ForOthers(pSender, [](IZubShellControl& pControl) {
        pControl.SelectAll();
        return false;
    });
}

void TZubShellLink::Refresh(IZubShellControl* pSender, TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList)
{
    if (!Enabled())
        return;
    ForOthers(pSender, [&](IZubShellControl& pControl) {
        pControl.Refresh(pRefreshLevel, pItemIdList);
        return false;
    });
}

void TZubShellLink::GoUp(IZubShellControl* pSender)
{
    if (!Enabled())
        return;
    bool done = false;
    // If the first control asked returns false and the second true, a third is not asked and the
    // sender stays where it is.
    ForOthers(pSender, [&](IZubShellControl& pControl) { return done = pControl.GoUp(); });
    if (!done && pSender)
        pSender->GoUp();
}

void TZubShellLink::DoChange()
{
    if (fOnChange)
        fOnChange(*this);
}

} // namespace zub
