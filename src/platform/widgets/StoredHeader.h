// The stored properties of a list's header and columns: persistent objects whose properties read the control's
// current state and write straight through to it, so that an options store can register them and save and restore
// the width, position and visibility of each column and the sort column and direction.
#pragma once

#include "platform/runtime/Collection.h"
#include "platform/runtime/PropertyInfo.h"
#include "platform/widgets/VirtualTreeColumns.h"
#include "platform/widgets/VirtualTreeModel.h"

#include <vector>

namespace zub {

/// The state of one column as a list control keeps it.
struct TColumnState {
    int Width = 0;
    /// The place among all columns, counted from 0.
    int Position = 0;
    bool Visible = true;
};

/// What a list control offers to its stored header. Column indexes are the control's own (fixed) ones. Widths
/// are stored at 96 dots per inch, so that settings written at one resolution fit at another.
class IStoredHeaderHost {
public:
    virtual int StoredColumnCount() const = 0;
    virtual TColumnState StoredColumn(int pColumn) const = 0;
    virtual void SetStoredColumnWidth(int pColumn, int pWidth) = 0;
    virtual void SetStoredColumnPosition(int pColumn, int pPosition) = 0;
    /// False for a control whose columns are always shown; their visibility is then not stored.
    virtual bool CanHideColumns() const = 0;
    virtual void SetStoredColumnVisible(int pColumn, bool pVisible) = 0;
    virtual int StoredSortColumn() const = 0;
    virtual void SetStoredSortColumn(int pColumn) = 0;
    virtual TSortDirection StoredSortDirection() const = 0;
    virtual void SetStoredSortDirection(TSortDirection pDirection) = 0;

protected:
    ~IStoredHeaderHost() = default;
};

/// pOrder with pItem taken out and put in again at pPosition (clamped to the list).
std::vector<int> MoveInOrder(std::vector<int> pOrder, int pItem, int pPosition);

/// One column's stored properties. While the control has a column of this index, reading gives the control's
/// value and writing changes the control; beyond its columns the item keeps what was written.
class THeaderColumn : public TCollectionItem {
    ZUB_PERSISTENT(THeaderColumn, TCollectionItem)
public:
    static const TPropertyTable& Properties();

    int Width() const;
    void SetWidth(int pWidth);
    int Position() const;
    void SetPosition(int pPosition);
    bool Visible() const;
    void SetVisible(bool pVisible);
    bool VisibilityStored() const;

private:
    IStoredHeaderHost* Host() const;
    TColumnState fState;
};

/// The columns of a stored header: one item per column of the control.
class THeaderColumns : public TCollectionOf<THeaderColumn> {
    ZUB_PERSISTENT(THeaderColumns, TCollection)
public:
    explicit THeaderColumns(IStoredHeaderHost& pHost) : fHost(&pHost) {}
    IStoredHeaderHost& Host() const noexcept { return *fHost; }
    /// Gives the collection one item per column of the control, after the control's columns were set.
    void Synchronize();

private:
    IStoredHeaderHost* fHost;
};

/// A list's header as stored: its sort column and direction and its columns.
class TStoredHeader : public TPersistent {
    ZUB_PERSISTENT(TStoredHeader, TPersistent)
public:
    explicit TStoredHeader(IStoredHeaderHost& pHost) : fHost(&pHost), fColumns(pHost) {}
    static const TPropertyTable& Properties();

    THeaderColumns& Columns() noexcept { return fColumns; }
    const THeaderColumns& Columns() const noexcept { return fColumns; }
    /// cNoColumn (-1) for none; a column the control does not have reads as none.
    int SortColumn() const { return fHost->StoredSortColumn(); }
    void SetSortColumn(int pColumn) { fHost->SetStoredSortColumn(pColumn); }
    TSortDirection SortDirection() const { return fHost->StoredSortDirection(); }
    void SetSortDirection(TSortDirection pDirection) { fHost->SetStoredSortDirection(pDirection); }

private:
    IStoredHeaderHost* fHost;
    THeaderColumns fColumns;
};

} // namespace zub
