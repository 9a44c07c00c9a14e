// A list that is handed around by shared reference and freed with its last holder: the program's interface list.
#pragma once

#include "platform/runtime/Exception.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

enum class TDirection { FromBeginning, FromEnd };

template <class T>
class TListIntf;

/// Held as a shared reference; the owner serialises access to the contents.
template <class T>
using IList = std::shared_ptr<TListIntf<T>>;

template <class T>
class TListIntf {
public:
    using TComparer = std::function<int(const T&, const T&)>;

    static IList<T> Create() { return std::make_shared<TListIntf<T>>(); }

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const T& Item(int pIndex) const { return fItems.at(Checked(pIndex)); }
    void SetItem(int pIndex, T pValue) { fItems.at(Checked(pIndex)) = std::move(pValue); }
    int Add(T pValue)
    {
        fItems.push_back(std::move(pValue));
        return Count() - 1;
    }
    template <class TRange>
    void AddRange(const TRange& pValues)
    {
        fItems.insert(fItems.end(), std::begin(pValues), std::end(pValues));
    }
    void AddRange(std::initializer_list<T> pValues) { fItems.insert(fItems.end(), pValues); }
    /// Replaces the contents by pValue's; assigning a list to itself changes nothing.
    void Assign(const IList<T>& pValue)
    {
        if (!pValue || pValue.get() == this)
            return;
        fItems = pValue->fItems;
    }
    void Insert(int pIndex, T pValue) { fItems.insert(fItems.begin() + CheckedInsert(pIndex), std::move(pValue)); }
    template <class TRange>
    void InsertRange(int pIndex, const TRange& pValues)
    {
        fItems.insert(fItems.begin() + CheckedInsert(pIndex), std::begin(pValues), std::end(pValues));
    }
    /// Removes the default (empty) values, or those that pIsEmpty names.
    void Pack(std::function<bool(const T&)> pIsEmpty = {})
    {
        std::erase_if(fItems, [&](const T& pItem) { return pIsEmpty ? pIsEmpty(pItem) : pItem == T{}; });
    }
    /// The index the value had, or -1.
    int Remove(const T& pValue) { return RemoveItem(pValue, TDirection::FromBeginning); }
    int RemoveItem(const T& pValue, TDirection pDirection)
    {
        const int index = IndexOfItem(pValue, pDirection);
        if (index >= 0)
            Delete(index);
        return index;
    }
    void Delete(int pIndex) { fItems.erase(fItems.begin() + Checked(pIndex)); }
    void DeleteRange(int pIndex, int pCount)
    {
        if (pIndex < 0 || pCount < 0 || pIndex + pCount > Count())
            throw EListError(L"Argument out of range");
        fItems.erase(fItems.begin() + pIndex, fItems.begin() + pIndex + pCount);
    }
    /// Removes and returns the value (a default value when it is not in the list).
    T Extract(const T& pValue) { return ExtractItem(pValue, TDirection::FromBeginning); }
    T ExtractItem(const T& pValue, TDirection pDirection)
    {
        const int index = IndexOfItem(pValue, pDirection);
        if (index < 0)
            return T{};
        T value = std::move(fItems[static_cast<size_t>(index)]);
        Delete(index);
        return value;
    }
    void Exchange(int pIndex1, int pIndex2) { std::swap(fItems.at(Checked(pIndex1)), fItems.at(Checked(pIndex2))); }
    void Move(int pCurrentIndex, int pNewIndex)
    {
        T value = std::move(fItems.at(Checked(pCurrentIndex)));
        fItems.erase(fItems.begin() + pCurrentIndex);
        fItems.insert(fItems.begin() + CheckedInsert(pNewIndex), std::move(value));
    }
    const T& First() const { return Item(0); }
    const T& Last() const { return Item(Count() - 1); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Clear() noexcept { fItems.clear(); }
    /// Makes room for growth.
    void Expand() { fItems.reserve(fItems.capacity() < 4 ? 4 : fItems.capacity() * 2); }
    bool Contains(const T& pValue) const { return IndexOf(pValue) >= 0; }
    int IndexOf(const T& pValue) const { return IndexOfItem(pValue, TDirection::FromBeginning); }
    int LastIndexOf(const T& pValue) const { return IndexOfItem(pValue, TDirection::FromEnd); }
    int IndexOfItem(const T& pValue, TDirection pDirection) const
    {
        if (pDirection == TDirection::FromBeginning) {
            const auto position = std::find(fItems.begin(), fItems.end(), pValue);
            return position == fItems.end() ? -1 : static_cast<int>(position - fItems.begin());
        }
        for (size_t index = fItems.size(); index-- > 0;)
            if (fItems[index] == pValue)
                return static_cast<int>(index);
        return -1;
    }
    void Reverse() { std::reverse(fItems.begin(), fItems.end()); }
    void Sort() { std::stable_sort(fItems.begin(), fItems.end()); }
    void Sort(const TComparer& pComparer)
    {
        std::stable_sort(fItems.begin(), fItems.end(),
                         [&](const T& pLeft, const T& pRight) { return pComparer(pLeft, pRight) < 0; });
    }
    /// On a sorted list: whether pItem is there, with its index or the index where it belongs.
    bool BinarySearch(const T& pItem, int& pIndex) const
    {
        return BinarySearch(pItem, pIndex, [](const T& pLeft, const T& pRight) {
            return pLeft < pRight ? -1 : (pRight < pLeft ? 1 : 0);
        });
    }
    bool BinarySearch(const T& pItem, int& pIndex, const TComparer& pComparer) const
    {
        const auto position =
            std::lower_bound(fItems.begin(), fItems.end(), pItem,
                             [&](const T& pLeft, const T& pRight) { return pComparer(pLeft, pRight) < 0; });
        pIndex = static_cast<int>(position - fItems.begin());
        return position != fItems.end() && pComparer(*position, pItem) == 0;
    }
    void TrimExcess() { fItems.shrink_to_fit(); }
    std::vector<T> ToArray() const { return fItems; }

    auto begin() const noexcept { return fItems.begin(); }
    auto end() const noexcept { return fItems.end(); }

private:
    size_t Checked(int pIndex) const
    {
        if (pIndex < 0 || pIndex >= Count())
            throw EListError(L"Argument out of range");
        return static_cast<size_t>(pIndex);
    }
    ptrdiff_t CheckedInsert(int pIndex) const
    {
        if (pIndex < 0 || pIndex > Count())
            throw EListError(L"Argument out of range");
        return pIndex;
    }

    std::vector<T> fItems;
};

using TStringListIntf = TListIntf<std::wstring>;

} // namespace zub
