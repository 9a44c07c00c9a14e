// An owning, ordered collection of persistent items of one declared item class; items may be of classes derived
// from it. Stored collections are made of such items, each read and written through its own properties.
#pragma once

#include "platform/runtime/Persistent.h"

#include <vector>

namespace zub {

class TCollection;

/// One item of a collection. It knows its collection and its place in it.
class TCollectionItem : public TPersistent {
    ZUB_PERSISTENT(TCollectionItem, TPersistent)
public:
    TCollectionItem() = default;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    /// The owning collection; nullptr until the item is added.
    TCollection* Collection() const noexcept { return fCollection; }
    /// The item's position, -1 when it belongs to no collection.
    int Index() const noexcept;
    /// Moves the item to another position of its collection.
    void SetIndex(int pIndex);

private:
    friend class TCollection;
    TCollection* fCollection = nullptr;
};

class TCollection : public TPersistent {
    ZUB_PERSISTENT(TCollection, TPersistent)
public:
    /// pItemClass must descend from TCollectionItem and be creatable; EClassError otherwise.
    explicit TCollection(const TClassInfo& pItemClass);
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    ~TCollection() override;

    const TClassInfo& ItemClass() const noexcept { return *fItemClass; }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    /// Raises EListError "List index out of bounds (%d)" outside 0 to Count() - 1.
    TCollectionItem& Item(int pIndex) const;

    /// A new item of the item class, appended.
    TCollectionItem& Add();
    /// A new item of pClass, which must be the item class or descend from it (EClassError otherwise).
    TCollectionItem& Add(const TClassInfo& pClass);
    /// Whether Add(pClass) can make an item of that class.
    bool CanAdd(const TClassInfo& pClass) const noexcept;
    /// A new item of the item class at pIndex (0 to Count()).
    TCollectionItem& Insert(int pIndex);
    void Delete(int pIndex);
    void Clear() noexcept;
    /// Moves the item at pFrom to pTo.
    void Move(int pFrom, int pTo);

    /// From another collection: clears and appends, for each source item, a new item of the source item's class
    /// assigned from it. Other sources go to the inherited assignment.
    void Assign(const TPersistent& pSource) override;

    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

private:
    friend class TCollectionItem;
    void CheckIndex(int pIndex, int pCount) const;
    TCollectionItem& Place(int pIndex, std::unique_ptr<TPersistent> pItem);

    const TClassInfo* fItemClass;
    std::vector<std::unique_ptr<TCollectionItem>> fItems;
};

/// A collection whose items are TItem or derived from it, with typed access.
template <class TItem>
class TCollectionOf : public TCollection {
public:
    TCollectionOf() : TCollection(ClassInfoOf<TItem>()) {}
    TItem& Item(int pIndex) const { return static_cast<TItem&>(TCollection::Item(pIndex)); }
    TItem& Add() { return static_cast<TItem&>(TCollection::Add()); }
    /// A new item of pClass, which must be TItem or derived from it.
    TItem& Add(const TClassInfo& pClass) { return static_cast<TItem&>(TCollection::Add(pClass)); }
    TItem& Insert(int pIndex) { return static_cast<TItem&>(TCollection::Insert(pIndex)); }
};

} // namespace zub
