#include "options/ViewTypeColumns.h"

#include "platform/runtime/Exception.h"

#include <algorithm>

namespace zub {

namespace {

const IColumnOptions* gOptions = nullptr;

constexpr std::wstring_view cItemNotFound = L"Item not found";

} // namespace

TViewTypeColumnsEnumerator::TViewTypeColumnsEnumerator(const TViewTypeColumns& pColumns, TMediaType pMediaType,
                                                       bool pEnabledOnly)
    : fColumns(pColumns), fMediaType(pMediaType), fEnabledOnly(pEnabledOnly)
{
    if (fEnabledOnly)
        fColumns.ColumnOrder(fMediaType);
}

bool TViewTypeColumnsEnumerator::MoveNext()
{
    ++fCurrentIndex;
    return fCurrentIndex < (fEnabledOnly ? fColumns.GetColumnCount(fMediaType) : fColumns.Count());
}

TColumn& TViewTypeColumnsEnumerator::GetCurrent() const
{
    if (fEnabledOnly)
        return fColumns.Column(fColumns.GetColumnPosition(fMediaType, fCurrentIndex));
    return fColumns.Column(fColumns.GetViewTypeByColumnIndex(fCurrentIndex));
}

TViewTypeColumns::TViewTypeColumns()
    : fViewTypesWithRelatedValue{TViewType::vt_Percent, TViewType::vt_SizeChange, TViewType::vt_SizeChangePercent,
                                 TViewType::vt_SizeChangeLastWeek, TViewType::vt_SizeChangeLastMonth}
{
    // A descendant's own Initialize runs from the descendant's constructor: here only this class's one is known.
    TViewTypeColumns::Initialize(false);
}

TViewTypeColumns::TViewTypeColumns(const TViewTypeColumns& pColumns) : IZubSerializable()
{
    Assign(pColumns);
}

void TViewTypeColumns::Assign(const TViewTypeColumns& pColumns)
{
    if (&pColumns == this)
        return;
    fColumns.clear();
    for (const auto& [viewType, column] : pColumns.fColumns)
        fColumns.emplace(viewType, std::make_unique<TColumn>(*column));
    fViewTypesWithRelatedValue = pColumns.fViewTypesWithRelatedValue;
    fHiddenAtStartup = pColumns.fHiddenAtStartup;
    InvalidateColumnOrder();
}

void TViewTypeColumns::Initialize(bool) {}

void TViewTypeColumns::SetOptions(const IColumnOptions* pOptions) noexcept
{
    gOptions = pOptions;
}

TMediaType TViewTypeColumns::DefaultScreenMediaType()
{
    return gOptions ? gOptions->DefaultScreenMediaType() : TMediaType::cmScreen;
}

std::optional<TViewType> TViewTypeColumns::DefaultViewTypeForPercent()
{
    return gOptions ? gOptions->DefaultViewTypeForPercent() : std::nullopt;
}

TColumn& TViewTypeColumns::Add(TViewType pViewType)
{
    return Add(std::make_unique<TColumn>(pViewType));
}

TColumn& TViewTypeColumns::Add(std::unique_ptr<TColumn> pColumn)
{
    TColumn& column = *pColumn;
    fColumns[column.ViewType()] = std::move(pColumn);
    InvalidateColumnOrder();
    return column;
}

void TViewTypeColumns::Remove(TViewType pViewType)
{
    fColumns.erase(pViewType);
    InvalidateColumnOrder();
}

void TViewTypeColumns::Clear()
{
    fColumns.clear();
    InvalidateColumnOrder();
}

TColumn& TViewTypeColumns::Column(TViewType pViewType) const
{
    const auto found = fColumns.find(pViewType);
    if (found == fColumns.end())
        throw EListError(std::wstring(cItemNotFound));
    return *found->second;
}

std::vector<TViewType> TViewTypeColumns::ViewTypes() const
{
    std::vector<TViewType> viewTypes;
    for (const auto& entry : fColumns)
        viewTypes.push_back(entry.first);
    return viewTypes;
}

const std::vector<TViewType>& TViewTypeColumns::ColumnOrder(TMediaType pMediaType) const
{
    if (!fColumnOrder.empty() && fCurrentColumnOrderMediaType == pMediaType)
        return fColumnOrder;
    fCurrentColumnOrderMediaType = pMediaType;
    std::vector<TColumn*> visible;
    for (const auto& [viewType, column] : fColumns)
        if (column->Media(pMediaType).Visible())
            visible.push_back(column.get());
    // Among equal orders the first in the table's order wins, as a stable sort keeps it.
    std::stable_sort(visible.begin(), visible.end(), [pMediaType](const TColumn* pLeft, const TColumn* pRight) {
        return pLeft->Media(pMediaType).Order() < pRight->Media(pMediaType).Order();
    });
    fColumnOrder.clear();
    for (const TColumn* column : visible)
        fColumnOrder.push_back(column->ViewType());
    return fColumnOrder;
}

int TViewTypeColumns::GetColumnCount(TMediaType pMediaType) const
{
    return static_cast<int>(ColumnOrder(pMediaType).size());
}

TViewType TViewTypeColumns::GetColumnPosition(TMediaType pMediaType, int pPosition) const
{
    const std::vector<TViewType>& order = ColumnOrder(pMediaType);
    if (pPosition < 0 || pPosition >= static_cast<int>(order.size()))
        throw EListError(L"List index out of bounds (" + std::to_wstring(pPosition) + L")");
    return order[static_cast<size_t>(pPosition)];
}

TColumnInfo& TViewTypeColumns::GetColumnInfo(TMediaType pMediaType, int pPosition) const
{
    return Column(GetColumnPosition(pMediaType, pPosition)).Media(pMediaType);
}

TViewType TViewTypeColumns::GetViewTypeByColumnIndex(int pColumnIndex) const
{
    const TMediaType screen = DefaultScreenMediaType();
    for (const auto& [viewType, column] : fColumns)
        if (column->Media(screen).Order() == pColumnIndex)
            return viewType;
    return TViewType::vt_Name;
}

void TViewTypeColumns::EnsureSizeGrowthColumns(TMediaTypes pMediaTypes)
{
    TColumn& growth = Column(TViewType::vt_SizeChange);
    TColumn& growthPercent = Column(TViewType::vt_SizeChangePercent);
    if (pMediaTypes.IsEmpty())
        pMediaTypes = TMediaTypes::All();
    for (const TMediaType media : pMediaTypes.Members())
        if (!growth.Media(media).Visible() && !growthPercent.Media(media).Visible()) {
            growth.Media(media).SetVisible(true);
            growthPercent.Media(media).SetVisible(true);
        }
    // The visible columns changed, so a cached order is stale.
    InvalidateColumnOrder();
}

std::wstring TViewTypeColumns::HeaderText(const TColumn& pColumn) const
{
    std::wstring text(pColumn.Header());
    if (fViewTypesWithRelatedValue.Contains(pColumn.ViewType()))
        if (const std::optional<TViewType> base = DefaultViewTypeForPercent())
            text += L" (" + std::wstring(GetViewTypeCaption(*base, false)) + L")";
    return text;
}

void TViewTypeColumns::NormalizeOrders(TMediaType pMediaType)
{
    std::vector<TColumnInfo*> infos;
    for (const auto& entry : fColumns)
        infos.push_back(&entry.second->Media(pMediaType));
    for (TColumnInfo* info : infos)
        info->SetOrder(std::max(info->Order(), 0));
    const int count = static_cast<int>(infos.size());
    for (int position = 0; position < count; ++position) {
        // Of several columns at one position the first in the table's order keeps it, the others move one place
        // back, to be sorted out at the next position.
        TColumnInfo* keeper = nullptr;
        for (TColumnInfo* info : infos)
            if (info->Order() == position) {
                if (keeper)
                    info->SetOrder(position + 1);
                else
                    keeper = info;
            }
        if (keeper)
            continue;
        // A gap closes in one step: everything behind it moves forward by the gap's width.
        int next = -1;
        for (const TColumnInfo* info : infos)
            if (info->Order() > position && (next < 0 || info->Order() < next))
                next = info->Order();
        if (next < 0)
            break;
        for (TColumnInfo* info : infos)
            if (info->Order() >= position)
                info->SetOrder(info->Order() - (next - position));
        --position;
    }
    InvalidateColumnOrder();
}

} // namespace zub
