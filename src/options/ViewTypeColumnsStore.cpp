// The stored form of a column table. Each column is kept as the published-property serializer keeps an object:
// its class name, "Alignment" and "ViewType" as ordinals, and "Media" as a collection section whose items
// "CollectionItem0" to "CollectionItem8" hold "Visible", "Width" and "Order".
#include "options/ViewTypeColumns.h"

#include <optional>

namespace zub {

namespace {

constexpr std::wstring_view cItems = L"Items";
constexpr std::wstring_view cMedia = L"Media";
constexpr std::wstring_view cCollectionItem = L"CollectionItem";

/// Enters pName for the rest of the scope when it exists (or is made).
class TSectionScope {
public:
    TSectionScope(IOptionsReaderWriter& pStore, std::wstring_view pName, bool pCreate)
        : fStore(pStore), fEntered(pStore.MoveToChildSection(pName, pCreate))
    {
    }
    TSectionScope(const TSectionScope&) = delete;
    TSectionScope& operator=(const TSectionScope&) = delete;
    ~TSectionScope()
    {
        if (fEntered)
            fStore.MoveToParentSection();
    }
    bool Entered() const noexcept { return fEntered; }

private:
    IOptionsReaderWriter& fStore;
    bool fEntered;
};

std::wstring ItemSectionName(std::wstring_view pPrefix, int pIndex)
{
    return std::wstring(pPrefix) + std::to_wstring(pIndex);
}

template <DescribedEnum E>
E ReadEnum(IOptionsReaderWriter& pReader, std::wstring_view pName, E pCurrent)
{
    const int32_t ordinal = pReader.ReadInteger(pName, static_cast<int32_t>(pCurrent));
    // A stored number without a member leaves the value as it was.
    return EnumInfo<E>().IsValid(ordinal) ? static_cast<E>(ordinal) : pCurrent;
}

void WriteColumnInfo(IOptionsReaderWriter& pWriter, const TColumnInfo& pInfo)
{
    pWriter.WriteObjectType(TColumnInfo::cClassName);
    pWriter.WriteBool(L"Visible", pInfo.Visible());
    pWriter.WriteInteger(L"Width", pInfo.Width());
    pWriter.WriteInteger(L"Order", pInfo.Order());
}

void ReadColumnInfo(IOptionsReaderWriter& pReader, TColumnInfo& pInfo)
{
    pInfo.SetVisible(pReader.ReadBool(L"Visible", pInfo.Visible()));
    pInfo.SetWidth(pReader.ReadInteger(L"Width", pInfo.Width()));
    pInfo.SetOrder(pReader.ReadInteger(L"Order", pInfo.Order()));
}

void WriteMedia(IOptionsReaderWriter& pWriter, const TColumnInfoCollection& pMedia)
{
    const TSectionScope media(pWriter, cMedia, true);
    pWriter.EraseCurrentSection();
    pWriter.WriteObjectType(TColumnInfoCollection::cClassName);
    for (int i = 0; i < pMedia.Count(); ++i) {
        const TSectionScope item(pWriter, ItemSectionName(cCollectionItem, i), true);
        WriteColumnInfo(pWriter, pMedia.Item(i));
    }
}

void ReadMedia(IOptionsReaderWriter& pReader, TColumn& pColumn)
{
    TColumnInfoCollection& collection = pColumn.Media();
    if (pReader.GetClearCollectionsOnReading())
        collection.Clear();
    const TSectionScope media(pReader, cMedia, false);
    if (!media.Entered())
        return;
    // Items are named by their bare index in some older stores.
    const std::wstring_view prefix = pReader.SectionExists(L"0") ? std::wstring_view() : cCollectionItem;
    for (int i = 0;; ++i) {
        const std::wstring name = ItemSectionName(prefix, i);
        const bool exists = pReader.SectionExists(name);
        if (!exists && i >= collection.Count())
            break;
        TColumnInfo& info = i < collection.Count() ? collection.Item(i) : collection.Add();
        if (exists) {
            const TSectionScope item(pReader, name, false);
            ReadColumnInfo(pReader, info);
        }
    }
}

void WriteColumn(IOptionsReaderWriter& pWriter, const TColumn& pColumn)
{
    pWriter.WriteObjectType(TColumn::cClassName);
    pWriter.WriteInteger(L"Alignment", static_cast<int32_t>(pColumn.Alignment()));
    WriteMedia(pWriter, pColumn.Media());
    pWriter.WriteInteger(L"ViewType", static_cast<int32_t>(pColumn.ViewType()));
}

void ReadColumn(IOptionsReaderWriter& pReader, TColumn& pColumn)
{
    pColumn.SetAlignment(ReadEnum(pReader, L"Alignment", pColumn.Alignment()));
    ReadMedia(pReader, pColumn);
    // A store with fewer layouts than media (or none, when it clears collections) leaves the rest at their
    // defaults, so that every medium has one.
    TColumnInfoCollection& media = pColumn.Media();
    while (media.Count() < cMediaTypeCount)
        media.Add().Init(pColumn.ViewType(), static_cast<TMediaType>(media.Count()));
    // The table is keyed by view type; a section may not move a column to another one.
}

} // namespace

void TViewTypeColumns::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    std::optional<TSectionScope> prefix;
    if (!pPrefix.empty())
        prefix.emplace(pWriter, pPrefix, true);
    pWriter.EraseCurrentSection();
    pWriter.WriteObjectType(cClassName);
    for (const auto& [viewType, column] : fColumns) {
        const TSectionScope item(pWriter, ItemSectionName(cItems, static_cast<int>(viewType)), true);
        WriteColumn(pWriter, *column);
    }
}

void TViewTypeColumns::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    std::optional<TSectionScope> prefix;
    if (!pPrefix.empty()) {
        if (!pReader.SectionExists(pPrefix))
            return;
        prefix.emplace(pReader, pPrefix, false);
        if (!prefix->Entered())
            return;
    }
    const TMediaType screen = DefaultScreenMediaType();
    for (const auto& [viewType, column] : fColumns) {
        const std::wstring name = ItemSectionName(cItems, static_cast<int>(viewType));
        if (!pReader.SectionExists(name))
            continue;
        {
            const TSectionScope item(pReader, name, false);
            ReadColumn(pReader, *column);
        }
        if (fHiddenAtStartup.Contains(viewType))
            column->Media(screen).SetVisible(false);
    }
    for (int media = 0; media < cMediaTypeCount; ++media)
        NormalizeOrders(static_cast<TMediaType>(media));
    // Layouts changed: an order computed before is stale.
    InvalidateColumnOrder();
}

} // namespace zub
