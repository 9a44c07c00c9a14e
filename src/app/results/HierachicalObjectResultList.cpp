/*
 * Keeps result objects as nodes of a tree and hands out light handles that notice when their node
 * is gone. A node gets a fresh serial number at its slot in fSerials when it is added; a handle
 * remembers that number, and IsValid compares the two before the handle is used on the model. A
 * freed node passes through TakeFreeNode, which moves a running iteration past it, tells the owner
 * and then clears the number. The tree belongs to the main thread, so AddToResultList passes its
 * work there, and the destructor drops what is still queued.
 */
#include "app/results/HierachicalObjectResultList.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "ui/progress/ProgressControls.h"

namespace zub {

namespace {
/// Whether a node counts for a mark state in the sibling walks.
bool Matches(const TVirtualTreeModel& pModel, TVirtualNode pNode, TMarkState pMarkState)
{
    // A value outside the enumeration falls through to the end and matches no node, so a sibling
    // walk with it ends in an empty handle.
    switch (pMarkState) {
    case TMarkState::ms_None:
        return true;
    case TMarkState::ms_Checked:
        return pModel.CheckState(pNode) == TCheckState::csCheckedNormal;
    case TMarkState::ms_Selected:
        return pModel.Selected(pNode);
    case TMarkState::ms_UnChecked:
        return pModel.CheckState(pNode) != TCheckState::csCheckedNormal;
    case TMarkState::ms_UnSelected:
        return !pModel.Selected(pNode);
    }
    return false;
}

[[noreturn]] void RaiseUnknownMarkState(TMarkState pMarkState)
{
    // The number goes into both the exception's fields and its text, since such a value has no
    // name to show.
    const auto value = static_cast<uint32_t>(pMarkState);
    EUnknownEnumException error(L"TMarkState", value);
    error.SetMessage(L"Unknown Enumerator of type TMarkState: " + std::to_wstring(value));
    throw error;
}
} // namespace

// ----- TResultListItem -----

TResultListItem::TResultListItem(THierachicalObjectResultList* pList, TVirtualNode pNode) noexcept
    : fList(pNode ? pList : nullptr), fNode(pNode), fSerial(fList ? fList->SerialOf(pNode) : 0)
{
}

bool TResultListItem::IsValid() const noexcept
{
    // The serial catches a reused slot: if a handle holds 12 for slot 5 and that slot is freed and
    // then filled again with serial 40, the node test may pass, but 40 differs from 12 and the
    // handle is invalid.
    return fList && fList->Model().IsValid(fNode) && fList->SerialOf(fNode) == fSerial;
}

TResultListItem TResultListItem::Parent() const
{
    if (!IsValid())
        return {};
    return {fList, fList->Model().GetParent(fNode)};
}

bool TResultListItem::Checked() const
{
    return IsValid() && fList->Model().CheckState(fNode) == TCheckState::csCheckedNormal;
}

void TResultListItem::SetChecked(bool pValue) const
{
    if (!IsValid())
        return;
    TVirtualTreeModel& model = fList->Model();
    // Only a node without a check type is given a plain check box; a tri-state box set by
    // UpdateCheckState stays as it is.
    if (model.CheckType(fNode) == TCheckType::ctNone)
        model.SetCheckType(fNode, TCheckType::ctCheckBox);
    model.SetCheckState(fNode, pValue ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    // The parent's box is derived from its children, so it is recomputed after the new state is in
    // place.
    if (TResultListItem parent = Parent(); parent.Assigned())
        parent.UpdateCheckState();
}

bool TResultListItem::Selected() const
{
    return IsValid() && fList->Model().Selected(fNode);
}

bool TResultListItem::HasChildren() const
{
    return IsValid() && fList->Model().ChildCount(fNode) > 0;
}

uint32_t TResultListItem::ChildCount() const
{
    return IsValid() ? fList->Model().ChildCount(fNode) : 0;
}

TBaseHierarchicalObjectData* TResultListItem::FileDataFromNode() const
{
    return IsValid() ? fList->GetHierachicalObject(fNode) : nullptr;
}

void TResultListItem::AddToResultList(THierachicalObjectResultList* pList, TBaseHierarchicalObjectData* pObject,
                                      TResultListItem pParent)
{
    const bool onMain = TMainThread::IsCurrent();
    if (Assigned()) {
        // The tree lives on the main thread, so elsewhere even the check state is read there, later. By then the
        // node may be gone (a clear, a new search) and its slot reused by another: the call then does nothing.
        auto deleteOld = [old = *this, unchecking = pList == nullptr]() mutable {
            if (!old.IsValid())
                return;
            // Fetched before the removal, after which the old handle no longer leads to a parent.
            // With two checked children, unchecking one makes the parent mixed; once that child is
            // removed only the checked one remains, and the second update makes the parent checked
            // again.
            const TResultListItem parent = old.Parent();
            if (unchecking && old.Checked())
                old.SetChecked(false);
            old.Remove();
            // The parent's state was taken with the unchecked node still there; without it, it may differ.
            if (unchecking && parent.HasChildren())
                parent.UpdateCheckState();
        };
        // Read before detaching, which empties this handle; the closure has its own copy. The list
        // also marks the queued call as its own, so that its destructor can withdraw it.
        THierachicalObjectResultList* oldList = fList;
        DetachFromResultList();
        if (onMain)
            deleteOld();
        else
            TMainThread::Queue(std::move(deleteOld), oldList);
    }
    // A null list asks for removal only, and the handle stays detached.
    if (!pList)
        return;
    // A parent from another list is dropped, because its node means nothing in this tree; the
    // object is then added without a parent.
    const TResultListItem parent = pParent.List() == pList ? pParent : TResultListItem();
    if (onMain)
        *this = pList->Add(pObject, parent);
    else
        TMainThread::Synchronize([this, pList, pObject, parent] { *this = pList->Add(pObject, parent); });
}

void TResultListItem::Remove()
{
    if (!IsValid()) {
        DetachFromResultList();
        return;
    }
    // List and node are copied so that the handle can be emptied before the deletion, during which
    // the owner's free event runs.
    THierachicalObjectResultList* list = fList;
    const TVirtualNode node = fNode;
    DetachFromResultList();
    list->Model().DeleteNode(node);
}

TResultListItem TResultListItem::GetFirstChild(TMarkState pMarkState) const
{
    if (!IsValid())
        return {};
    const TResultListItem first(fList, fList->Model().GetFirstChild(fNode));
    // An empty handle is returned as it is when there are no children; otherwise the first child
    // is tested itself, since GetNextSibling starts behind it.
    if (!first.Assigned() || Matches(fList->Model(), first, pMarkState))
        return first;
    return first.GetNextSibling(pMarkState);
}

TResultListItem TResultListItem::GetNextSibling(TMarkState pMarkState) const
{
    if (!IsValid())
        return {};
    const TVirtualTreeModel& model = fList->Model();
    TVirtualNode node = model.GetNextSibling(fNode);
    while (node && !Matches(model, node, pMarkState))
        node = model.GetNextSibling(node);
    // When the walk runs out, node is null and the constructor turns that into an empty handle
    // without a list.
    return {fList, node};
}

TResultListItem TResultListItem::GetNext(TMarkState pMarkState) const
{
    // Tested ahead of the handle, so an unknown mark state raises even when the handle is invalid.
    // The comparison relies on ms_UnSelected being the last enumerator.
    if (static_cast<unsigned>(pMarkState) > static_cast<unsigned>(TMarkState::ms_UnSelected))
        RaiseUnknownMarkState(pMarkState);
    if (!IsValid())
        return {};
    const TVirtualTreeModel& model = fList->Model();
    // Every mark state walks in tree order, so that no child is passed over for being below a non-matching node.
    auto wanted = [&model, pMarkState](TVirtualNode pNode) {
        switch (pMarkState) {
        case TMarkState::ms_None:
            return true;
        case TMarkState::ms_Checked:
            return model.CheckState(pNode) == TCheckState::csCheckedNormal;
        case TMarkState::ms_Selected:
            return model.Selected(pNode);
        case TMarkState::ms_UnChecked:
            return model.CheckState(pNode) == TCheckState::csUncheckedNormal;
        case TMarkState::ms_UnSelected:
            return !model.Selected(pNode);
        }
        return false;
    };
    // Selected nodes are left to the model's own search, which spares testing the nodes one by one
    // here.
    if (pMarkState == TMarkState::ms_Selected)
        return {fList, model.GetNextSelected(fNode)};
    TVirtualNode node = model.GetNext(fNode);
    while (node && !wanted(node))
        node = model.GetNext(node);
    return {fList, node};
}

uint32_t TResultListItem::GetChildCount(TMarkState pMarkState) const
{
    if (!IsValid())
        return 0;
    // Without a filter the model's count is enough; any other mark state costs a walk over the
    // direct children.
    if (pMarkState == TMarkState::ms_None)
        return fList->Model().ChildCount(fNode);
    uint32_t count = 0;
    for (TResultListItem child = GetFirstChild(pMarkState); child.Assigned(); child = child.GetNextSibling(pMarkState))
        ++count;
    return count;
}

void TResultListItem::UpdateCheckState() const
{
    if (!IsValid())
        return;
    TVirtualTreeModel& model = fList->Model();
    model.SetCheckType(fNode, TCheckType::ctTriStateCheckBox);
    TVirtualNode child = model.GetFirstChild(fNode);
    if (!child)
        return;
    // The first child sets the expected state and the first sibling that disagrees settles the
    // result: checked, checked, unchecked starts as checked and turns mixed at the third, where
    // the loop can stop.
    TCheckState state = model.CheckState(child) == TCheckState::csCheckedNormal ? TCheckState::csCheckedNormal
                                                                                : TCheckState::csUncheckedNormal;
    for (child = model.GetNextSibling(child); child; child = model.GetNextSibling(child)) {
        const bool checked = model.CheckState(child) == TCheckState::csCheckedNormal;
        if (checked != (state == TCheckState::csCheckedNormal)) {
            state = TCheckState::csMixedNormal;
            break;
        }
    }
    model.SetCheckState(fNode, state);
}

void TResultListItem::Invalidate() const
{
    if (IsValid())
        fList->InvalidateNode(fNode);
}

// ----- THierachicalObjectResultList -----

THierachicalObjectResultList::THierachicalObjectResultList()
{
    // Hooked up before any node exists, so that no node can be freed without its serial being
    // cleared.
    Model().OnFreeNode = [this](TVirtualNode pNode) { TakeFreeNode(pNode); };
}

THierachicalObjectResultList::~THierachicalObjectResultList()
{
    // Has to come first: a queued removal that ran later would reach a list that no longer exists.
    TMainThread::RemoveQueued(this);
    // The nodes go with the model; their objects are freed by the owner's event while this list still stands.
    Model().Clear();
}

TBaseHierarchicalObjectData* THierachicalObjectResultList::GetHierachicalObject(TVirtualNode pNode) const
{
    if (!pNode || !Model().IsValid(pNode))
        return nullptr;
    return Model().Data<TBaseHierarchicalObjectData>(pNode);
}

TBaseHierarchicalObjectData* THierachicalObjectResultList::GetFirstSelectedObject() const
{
    return GetHierachicalObject(Model().GetFirstSelected());
}

TBaseHierarchicalObjectData* THierachicalObjectResultList::GetObjectAt(int pX, int pY) const
{
    return GetHierachicalObject(GetNodeAt(pX, pY));
}

TResultListItem THierachicalObjectResultList::Add(TBaseHierarchicalObjectData* pObject, TResultListItem pParent)
{
    // An invalid parent handle does not fail the call; the object is added without a parent.
    const TVirtualNode node = Model().AddChild(pParent.IsValid() ? pParent.Node() : TVirtualNode(), pObject);
    Number(node);
    return {this, node};
}

void THierachicalObjectResultList::Add(std::span<TBaseHierarchicalObjectData* const> pObjects, TResultListItem pParent)
{
    if (pObjects.empty())
        return;
    // The model holds untyped pointers. Converting from TBaseHierarchicalObjectData* here matches
    // the type that GetHierachicalObject asks for when it reads them back.
    const std::vector<void*> data(pObjects.begin(), pObjects.end());
    std::vector<TVirtualNode> nodes(pObjects.size());
    // The numbers' room grows once here rather than with the slots one by one.
    const size_t slots = Model().TotalCount() + pObjects.size() + 1;
    // Within the reserved capacity the exact size is enough, as nothing is moved. Beyond it the
    // size at least doubles, so that many small batches do not copy the numbers each time: with
    // size and capacity 100, a need of 120 gives 200 and a need of 300 gives 300.
    if (slots > fSerials.size())
        fSerials.resize(slots <= fSerials.capacity() ? slots : std::max(slots, fSerials.size() * 2));
    Model().AddChildren(pParent.IsValid() ? pParent.Node() : TVirtualNode(), data, nodes);
    for (const TVirtualNode node : nodes)
        Number(node);
}

void THierachicalObjectResultList::Reserve(size_t pCount)
{
    Model().Reserve(pCount);
    // The same sum as in the bulk Add, so that a batch of pCount objects added next fits without
    // moving the numbers.
    fSerials.reserve(Model().TotalCount() + pCount + 1);
}

void THierachicalObjectResultList::Number(TVirtualNode pNode)
{
    // Slot 100 with 100 entries grows the vector to 200; the larger of the two values also covers
    // an empty vector, where doubling gives nothing.
    if (pNode.Slot() >= fSerials.size())
        fSerials.resize(std::max<size_t>(pNode.Slot() + 1, fSerials.size() * 2));
    // One counter serves all slots, so a reused slot gets another number than its previous node
    // had.
    fSerials[pNode.Slot()] = ++fLastSerial;
}

void THierachicalObjectResultList::TakeFreeNode(TVirtualNode pNode)
{
    // The iteration has already chosen this node as its next one; the successor must be taken now,
    // while the node is still linked in the tree.
    if (pNode == fNextItemForIterateItems)
        fNextItemForIterateItems = Model().GetNext(pNode);
    // The serial is still in place here, so the owner gets a valid handle and can reach the object
    // to free it.
    if (OnFreeNode)
        OnFreeNode({this, pNode});
    // Afterwards no handle names the node any more.
    if (pNode.Slot() < fSerials.size())
        fSerials[pNode.Slot()] = 0;
}

void THierachicalObjectResultList::IterateItems(const TItemProcedure& pProcedureToCall, TMarkState pMarkState,
                                                THierachicalState pLeafNodesOnly, IZubProgressControl* pProgressBar)
{
    TDummyProgressControl dummy;
    IZubProgressControl& progress = pProgressBar ? *pProgressBar : dummy;
    TVirtualTreeModel& model = Model();
    // A maximum set by the caller is kept, which lets several runs share one bar.
    if (progress.GetMax() == 0)
        progress.SetMax(
            static_cast<int>(pMarkState == TMarkState::ms_Selected ? model.SelectedCount() : model.TotalCount()));
    // The outer value is put back on every way out, including an exception from the procedure,
    // because a procedure may itself start another iteration on this list.
    const TVirtualNode outerNext = fNextItemForIterateItems;
    struct TRestore {
        TVirtualNode& Field;
        TVirtualNode Value;
        ~TRestore() { Field = Value; }
    } restore{fNextItemForIterateItems, outerNext};
    for (TVirtualNode node = model.GetFirst(); node; node = fNextItemForIterateItems) {
        if (progress.IsCancelled())
            break;
        // Steps match the maximum chosen above: one for each visited node here, but for
        // ms_Selected only one for each node handed to the procedure, further down.
        if (pMarkState != TMarkState::ms_Selected)
            progress.StepIt();
        // Fetched before the call, since the procedure may remove the current node. If it removes
        // the next one instead, TakeFreeNode moves this field on, which is why the loop reads the
        // field and not a local copy.
        fNextItemForIterateItems = model.GetNext(node);
        const TCheckState state = model.CheckState(node);
        const bool hasChildren = model.ChildCount(node) > 0;
        // Mark state and leaf filter must both let a node through. A mixed node is skipped for
        // ms_Checked and passes for ms_UnChecked.
        const bool skip = (pMarkState == TMarkState::ms_Checked && state != TCheckState::csCheckedNormal) ||
                          (pMarkState == TMarkState::ms_UnChecked && state == TCheckState::csCheckedNormal) ||
                          (pMarkState == TMarkState::ms_UnSelected && model.Selected(node)) ||
                          (pMarkState == TMarkState::ms_Selected && !model.Selected(node)) ||
                          (pLeafNodesOnly == THierachicalState::hsLeafsOnly && hasChildren) ||
                          (pLeafNodesOnly == THierachicalState::hsNonLeafsOnly && !hasChildren);
        if (skip)
            continue;
        if (pMarkState == TMarkState::ms_Selected)
            progress.StepIt();
        pProcedureToCall({this, node});
    }
}

} // namespace zub
