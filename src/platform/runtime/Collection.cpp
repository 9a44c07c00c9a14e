#include "platform/runtime/Collection.h"

#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/TypeErrors.h"

namespace zub {

int TCollectionItem::Index() const noexcept
{
    if (!fCollection)
        return -1;
    const auto& items = fCollection->fItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void TCollectionItem::SetIndex(int pIndex)
{
    if (fCollection)
        fCollection->Move(Index(), pIndex);
}

TCollection::TCollection(const TClassInfo& pItemClass) : fItemClass(&pItemClass)
{
    if (!pItemClass.InheritsFrom(ClassInfoOf<TCollectionItem>()) || !pItemClass.IsCreatable())
        throw EClassError(L"Class " + std::wstring(pItemClass.Name()) +
                          L" cannot be the item class of a collection: it must be a creatable TCollectionItem");
}

TCollection::~TCollection()
{
    Clear();
}

void TCollection::CheckIndex(int pIndex, int pCount) const
{
    if (pIndex < 0 || pIndex >= pCount)
        throw EListError(L"List index out of bounds (" + std::to_wstring(pIndex) + L")");
}

TCollectionItem& TCollection::Item(int pIndex) const
{
    CheckIndex(pIndex, Count());
    return *fItems[static_cast<size_t>(pIndex)];
}

bool TCollection::CanAdd(const TClassInfo& pClass) const noexcept
{
    return pClass.InheritsFrom(*fItemClass) && pClass.IsCreatable();
}

TCollectionItem& TCollection::Place(int pIndex, std::unique_ptr<TPersistent> pItem)
{
    std::unique_ptr<TCollectionItem> item(static_cast<TCollectionItem*>(pItem.release()));
    item->fCollection = this;
    return **fItems.insert(fItems.begin() + pIndex, std::move(item));
}

TCollectionItem& TCollection::Add()
{
    return Place(Count(), fItemClass->Create());
}

TCollectionItem& TCollection::Add(const TClassInfo& pClass)
{
    if (!CanAdd(pClass))
        throw EClassError(L"Class " + std::wstring(pClass.Name()) + L" cannot be added to a collection of " +
                          std::wstring(fItemClass->Name()));
    return Place(Count(), pClass.Create());
}

TCollectionItem& TCollection::Insert(int pIndex)
{
    CheckIndex(pIndex, Count() + 1);
    return Place(pIndex, fItemClass->Create());
}

void TCollection::Delete(int pIndex)
{
    CheckIndex(pIndex, Count());
    const auto position = fItems.begin() + pIndex;
    std::unique_ptr<TCollectionItem> item = std::move(*position);
    fItems.erase(position);
    item->fCollection = nullptr;
}

void TCollection::Clear() noexcept
{
    // Items leave one by one, last first, so that an item's destructor sees a consistent collection.
    while (!fItems.empty()) {
        std::unique_ptr<TCollectionItem> item = std::move(fItems.back());
        fItems.pop_back();
        item->fCollection = nullptr;
    }
}

void TCollection::Move(int pFrom, int pTo)
{
    CheckIndex(pFrom, Count());
    CheckIndex(pTo, Count());
    std::unique_ptr<TCollectionItem> item = std::move(fItems[static_cast<size_t>(pFrom)]);
    fItems.erase(fItems.begin() + pFrom);
    fItems.insert(fItems.begin() + pTo, std::move(item));
}

void TCollection::Assign(const TPersistent& pSource)
{
    const auto* source = dynamic_cast<const TCollection*>(&pSource);
    if (!source) {
        TPersistent::Assign(pSource);
        return;
    }
    if (source == this)
        return;
    // Copies are made apart first, so that a failing item leaves this collection as it was.
    std::vector<std::unique_ptr<TCollectionItem>> copies;
    for (const auto& item : source->fItems) {
        const TClassInfo& itemClass = CanAdd(item->ClassType()) ? item->ClassType() : *fItemClass;
        std::unique_ptr<TPersistent> copy = itemClass.Create();
        copy->Assign(*item);
        copies.emplace_back(static_cast<TCollectionItem*>(copy.release()));
    }
    Clear();
    for (auto& copy : copies) {
        copy->fCollection = this;
        fItems.push_back(std::move(copy));
    }
}

} // namespace zub
