/*
 * Lists the tree nodes an export will write and keeps their texts available until it is done. The
 * constructor walks the model once and stores slot, position and level of each accepted node;
 * texts are read from the live tree on demand. NodeFreed copies a row's texts before its node goes
 * and zeroes the row's slot, and Text and Style use that zero to tell the two cases apart. The
 * other two classes are scope guards, so their opening and closing calls stay paired when an
 * export throws.
 */
#include "app/export/ExportRows.h"

#include "foundation/files/ProgressControl.h"
#include "settings/DiskSpaceGlobalOptions.h"

#include <algorithm>

namespace zub {

TExportSnapshot::TExportSnapshot(TVirtualStringTree& pTree, std::vector<int> pColumns, const TExportNodeFilter& pFilter)
    : fTree(pTree), fColumns(std::move(pColumns)), fAllColumns(pTree.Columns())
{
    TVirtualTreeModel& model = pTree.Model();
    fTotalNodes = model.TotalCount();
    uint32_t ordinal = 0;
    // The ordinal also advances over rejected nodes: with three nodes and the second rejected, the
    // rows get 0 and 2.
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node), ++ordinal)
        if (!pFilter || pFilter(model, node))
            fRows.push_back({node.Slot(), ordinal, model.GetNodeLevel(node)});
    fPreviousOnFreeNode = model.OnFreeNode;
    model.OnFreeNode = [this](TVirtualNode pNode) {
        NodeFreed(pNode);
        if (fPreviousOnFreeNode)
            fPreviousOnFreeNode(pNode);
    };
}

TExportSnapshot::~TExportSnapshot()
{
    // Puts back the handler saved at construction, so overlapping snapshots of one tree must end
    // in reverse order, and a handler assigned meanwhile is lost.
    fTree.Model().OnFreeNode = std::move(fPreviousOnFreeNode);
}

void TExportSnapshot::NodeFreed(TVirtualNode pNode)
{
    // Once the last row is detached the slot map is empty again; the test of fDetached keeps it
    // from being rebuilt then with zeroed slots.
    if (fRowOfSlot.empty() && fDetached.empty()) {
        fRowOfSlot.reserve(fRows.size());
        for (size_t row = 0; row < fRows.size(); ++row)
            fRowOfSlot.emplace(fRows[row].Slot, row);
    }
    const auto found = fRowOfSlot.find(pNode.Slot());
    if (found == fRowOfSlot.end())
        return;
    const size_t row = found->second;
    // The owner frees the node's data after this handler, so its texts can still be read.
    std::vector<std::wstring> texts;
    texts.reserve(fColumns.size());
    for (const int column : fColumns)
        texts.push_back(fTree.GetText(pNode, column));
    fDetached.emplace(row, std::move(texts));
    // The row itself stays, so row numbers held by a running export remain valid.
    fRows[row].Slot = 0;
    fRowOfSlot.erase(found);
}

std::wstring TExportSnapshot::Text(size_t pRow, size_t pIndex) const
{
    if (const uint32_t slot = fRows[pRow].Slot)
        return fTree.GetText(TVirtualNode(slot), fColumns[pIndex]);
    const auto found = fDetached.find(pRow);
    return found == fDetached.end() ? std::wstring() : found->second[pIndex];
}

TCellStyle TExportSnapshot::Style(size_t pRow, size_t pIndex) const
{
    TCellStyle style;
    if (const uint32_t slot = fRows[pRow].Slot; slot && fTree.OnPaintText)
        fTree.OnPaintText(TVirtualNode(slot), fColumns[pIndex], style);
    return style;
}

TExportNodeFilter TextSourceFilter(TVSTTextSourceType pSource, bool pExpandedOnly)
{
    return [pSource, pExpandedOnly](const TVirtualTreeModel& pModel, TVirtualNode pNode) {
        const TVirtualNode parent = pModel.GetParent(pNode);
        // Only the direct parent counts: a grandchild of a selected node is left out unless it or
        // its own parent is selected.
        if (pSource == TVSTTextSourceType::tstSelected && !pModel.Selected(pNode) &&
            (pExpandedOnly || !parent || !pModel.Selected(parent)))
            return false;
        if (pSource == TVSTTextSourceType::tstChecked && pModel.CheckState(pNode) == TCheckState::csUncheckedNormal)
            return false;
        return !pExpandedOnly || !parent || pModel.Expanded(parent);
    };
}

std::vector<int> ExportedColumns(const TVirtualStringTree& pTree, bool pVisibleColumnsOnly)
{
    if (pVisibleColumnsOnly)
        return pTree.VisibleColumnsInOrder();
    std::vector<int> all(pTree.Columns().size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return all;
}

TSynchronousColumns::TSynchronousColumns()
{
    fOptions = TZUBDiskSpaceGlobalOptions::Instance();
    if (fOptions)
        fOptions->BeginNoAsync();
}

TSynchronousColumns::~TSynchronousColumns()
{
    if (fOptions)
        fOptions->EndNoAsync();
}

TExportProgress::TExportProgress(IZubProgressControl* pProgress, uint32_t pMax) : fProgress(pProgress)
{
    if (fProgress) {
        fProgress->SetMax(static_cast<int>(pMax));
        fProgress->Show();
    }
}

TExportProgress::~TExportProgress()
{
    if (fProgress) {
        fProgress->Close();
        fProgress->SetMax(0);
    }
}

bool TExportProgress::Cancelled() const
{
    return fProgress && fProgress->IsCancelled();
}

void TExportProgress::StepTo(uint32_t pOrdinal)
{
    // Going back is ignored; from 5 to 3 the unsigned difference would wrap.
    if (fProgress && pOrdinal > fPosition)
        fProgress->StepBy(static_cast<int>(pOrdinal - fPosition));
    fPosition = std::max(fPosition, pOrdinal);
}

} // namespace zub
