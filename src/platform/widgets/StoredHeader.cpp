#include "platform/widgets/StoredHeader.h"

#include <algorithm>

namespace zub {

std::vector<int> MoveInOrder(std::vector<int> pOrder, int pItem, int pPosition)
{
    const auto found = std::find(pOrder.begin(), pOrder.end(), pItem);
    if (found == pOrder.end())
        return pOrder;
    pOrder.erase(found);
    const auto place = std::clamp<ptrdiff_t>(pPosition, 0, static_cast<ptrdiff_t>(pOrder.size()));
    pOrder.insert(pOrder.begin() + place, pItem);
    return pOrder;
}

const TPropertyTable& THeaderColumn::Properties()
{
    static const TPropertyTable table{
        // Visibility first: showing a column again places it, and the position read next puts it right.
        Property<&THeaderColumn::Visible, &THeaderColumn::SetVisible>(L"Visible")
            .StoredIf<&THeaderColumn::VisibilityStored>(),
        Property<&THeaderColumn::Position, &THeaderColumn::SetPosition>(L"Position"),
        Property<&THeaderColumn::Width, &THeaderColumn::SetWidth>(L"Width"),
    };
    return table;
}

IStoredHeaderHost* THeaderColumn::Host() const
{
    const auto* columns = dynamic_cast<const THeaderColumns*>(Collection());
    if (!columns || Index() >= columns->Host().StoredColumnCount())
        return nullptr;
    return &columns->Host();
}

int THeaderColumn::Width() const
{
    return Host() ? Host()->StoredColumn(Index()).Width : fState.Width;
}

void THeaderColumn::SetWidth(int pWidth)
{
    fState.Width = std::max(pWidth, 0);
    if (IStoredHeaderHost* host = Host())
        host->SetStoredColumnWidth(Index(), fState.Width);
}

int THeaderColumn::Position() const
{
    return Host() ? Host()->StoredColumn(Index()).Position : fState.Position;
}

void THeaderColumn::SetPosition(int pPosition)
{
    fState.Position = std::max(pPosition, 0);
    if (IStoredHeaderHost* host = Host())
        host->SetStoredColumnPosition(Index(), fState.Position);
}

bool THeaderColumn::Visible() const
{
    return Host() ? Host()->StoredColumn(Index()).Visible : fState.Visible;
}

void THeaderColumn::SetVisible(bool pVisible)
{
    fState.Visible = pVisible;
    if (IStoredHeaderHost* host = Host(); host && host->CanHideColumns())
        host->SetStoredColumnVisible(Index(), pVisible);
}

bool THeaderColumn::VisibilityStored() const
{
    const auto* columns = dynamic_cast<const THeaderColumns*>(Collection());
    return !columns || columns->Host().CanHideColumns();
}

void THeaderColumns::Synchronize()
{
    const int count = fHost->StoredColumnCount();
    while (Count() > count)
        Delete(Count() - 1);
    while (Count() < count)
        Add();
}

const TPropertyTable& TStoredHeader::Properties()
{
    static const TPropertyTable table{
        Property<&TStoredHeader::SortColumn, &TStoredHeader::SetSortColumn>(L"SortColumn").Default(cNoColumn),
        Property<&TStoredHeader::SortDirection, &TStoredHeader::SetSortDirection>(L"SortDirection"),
        ReadOnlyProperty<&TStoredHeader::fColumns>(L"Columns"),
    };
    return table;
}

} // namespace zub
