// The rows of one export, fixed when it starts, so that a list changed or cleared while a progress display pumps
// messages neither frees a row still to be written nor slips other rows in.
#pragma once

#include "platform/widgets/VirtualStringTree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zub {

class TZUBDiskSpaceGlobalOptions;
class IZubProgressControl;

/// Which nodes a text export takes.
enum class TVSTTextSourceType : uint8_t { tstAll, tstSelected, tstChecked };

/// Answers whether a node is exported; it sees the tree as it is when the export starts.
using TExportNodeFilter = std::function<bool(const TVirtualTreeModel&, TVirtualNode)>;

/// The nodes of a tree that pass a filter, in tree order, with their levels and the cell texts of the exported
/// columns. A node deleted while the snapshot lives hands its texts to the snapshot first (through the model's
/// OnFreeNode, which the snapshot chains while it lives), so it is still written as it was. Main thread only; the
/// tree must outlive the snapshot.
class TExportSnapshot {
public:
    /// pColumns are tree column indexes in the order they are written.
    TExportSnapshot(TVirtualStringTree& pTree, std::vector<int> pColumns, const TExportNodeFilter& pFilter);
    TExportSnapshot(const TExportSnapshot&) = delete;
    TExportSnapshot& operator=(const TExportSnapshot&) = delete;
    ~TExportSnapshot();

    size_t Count() const noexcept { return fRows.size(); }
    const std::vector<int>& Columns() const noexcept { return fColumns; }
    const std::vector<TVirtualTreeColumn>& AllColumns() const noexcept { return fAllColumns; }
    /// The number of nodes the tree held at the start.
    uint32_t TotalNodes() const noexcept { return fTotalNodes; }
    unsigned Level(size_t pRow) const { return fRows[pRow].Level; }
    /// The tree-order position of a row's node among all nodes at the start; progress steps by its differences.
    uint32_t Ordinal(size_t pRow) const { return fRows[pRow].Ordinal; }
    /// The node while it is still in the tree; empty after it was deleted.
    TVirtualNode Node(size_t pRow) const { return TVirtualNode(fRows[pRow].Slot); }
    /// The text of the pIndex-th exported column.
    std::wstring Text(size_t pRow, size_t pIndex) const;
    /// How the tree would draw the cell; the default style for a deleted node.
    TCellStyle Style(size_t pRow, size_t pIndex) const;
    TVirtualStringTree& Tree() const noexcept { return fTree; }

private:
    struct TRow {
        uint32_t Slot;
        uint32_t Ordinal;
        uint32_t Level;
    };
    void NodeFreed(TVirtualNode pNode);

    TVirtualStringTree& fTree;
    std::vector<int> fColumns;
    std::vector<TVirtualTreeColumn> fAllColumns;
    std::vector<TRow> fRows;
    uint32_t fTotalNodes = 0;
    /// Built on the first deletion only: slot to row.
    std::unordered_map<uint32_t, size_t> fRowOfSlot;
    std::unordered_map<size_t, std::vector<std::wstring>> fDetached;
    TVirtualTreeModel::TNodeEvent fPreviousOnFreeNode;
};

/// The filter of the delimited text: the text source, and with pExpandedOnly only nodes whose parent is expanded.
/// A selected parent also takes its children unless pExpandedOnly.
TExportNodeFilter TextSourceFilter(TVSTTextSourceType pSource, bool pExpandedOnly);

/// The visible columns in display order, or all columns by index.
std::vector<int> ExportedColumns(const TVirtualStringTree& pTree, bool pVisibleColumnsOnly);

/// While it lives, the view types that are normally computed in the background are computed at once, so that an
/// exported cell never holds a placeholder. Nests; does nothing without the program's options.
class TSynchronousColumns {
public:
    TSynchronousColumns();
    TSynchronousColumns(const TSynchronousColumns&) = delete;
    TSynchronousColumns& operator=(const TSynchronousColumns&) = delete;
    ~TSynchronousColumns();

private:
    TZUBDiskSpaceGlobalOptions* fOptions = nullptr;
};

/// Shows the progress of one walk and closes it however the walk ends.
class TExportProgress {
public:
    /// Sets the maximum to pMax and shows the display, when there is one.
    TExportProgress(IZubProgressControl* pProgress, uint32_t pMax);
    TExportProgress(const TExportProgress&) = delete;
    TExportProgress& operator=(const TExportProgress&) = delete;
    ~TExportProgress();
    bool Cancelled() const;
    /// Steps to the node at pOrdinal in tree order, counting the nodes skipped before it.
    void StepTo(uint32_t pOrdinal);

private:
    IZubProgressControl* fProgress;
    uint32_t fPosition = 0;
};

} // namespace zub
