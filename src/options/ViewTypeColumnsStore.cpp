// The stored form of a column table: each column is an object section "Items" + its view type's ordinal, written
// and read by the published-property serializer.
#include "options/ViewTypeColumns.h"

#include "options/SectionScope.h"
#include "options/Serializer.h"

namespace zub {

namespace {

std::wstring ItemSectionName(TViewType pViewType)
{
    return L"Items" + std::to_wstring(static_cast<int>(pViewType));
}

/// After reading, a column is still the column of its key, and every medium has a layout: a store that holds
/// fewer (or none, when it clears collections on reading) leaves the rest at their defaults.
void RepairColumn(TColumn& pColumn, TViewType pViewType)
{
    pColumn.SetViewType(pViewType);
    TColumnInfoCollection& media = pColumn.Media();
    while (media.Count() < cMediaTypeCount)
        media.Add().Init(pViewType, static_cast<TMediaType>(media.Count()));
}

} // namespace

void TViewTypeColumns::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    const TSectionScope prefix(pWriter, pPrefix, true);
    pWriter.EraseCurrentSection();
    pWriter.WriteObjectType(ClassName());
    for (const auto& [viewType, column] : fColumns)
        WriteOptions(*column, pWriter, ItemSectionName(viewType));
}

void TViewTypeColumns::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    if (!pPrefix.empty() && !pReader.SectionExists(pPrefix))
        return;
    const TSectionScope prefix(pReader, pPrefix, false);
    if (!prefix)
        return;
    const TMediaType screen = DefaultScreenMediaType();
    for (const auto& [viewType, column] : fColumns) {
        const std::wstring name = ItemSectionName(viewType);
        if (!pReader.SectionExists(name))
            continue;
        ReadOptions(*column, pReader, name);
        RepairColumn(*column, viewType);
        if (fHiddenAtStartup.Contains(viewType))
            column->Media(screen).SetVisible(false);
    }
    for (int media = 0; media < cMediaTypeCount; ++media)
        NormalizeOrders(static_cast<TMediaType>(media));
    // Layouts changed: an order computed before is stale.
    InvalidateColumnOrder();
}

} // namespace zub
