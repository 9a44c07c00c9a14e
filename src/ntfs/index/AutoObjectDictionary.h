// A dictionary that owns its values and makes an empty one for a key that is read before it was written.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zub {

template <class K, class V, class THash = std::hash<K>, class TEqual = std::equal_to<K>>
class TAutoObjectDictionary {
public:
    explicit TAutoObjectDictionary(size_t pCapacity = 0) { fItems.reserve(pCapacity); }
    virtual ~TAutoObjectDictionary() = default;
    TAutoObjectDictionary(const TAutoObjectDictionary&) = delete;
    TAutoObjectDictionary& operator=(const TAutoObjectDictionary&) = delete;

    /// The key's value; an absent key gets a new value from CreateValue first.
    V& GetItem(const K& pKey)
    {
        auto [position, added] = fItems.try_emplace(pKey);
        if (added)
            position->second = CreateValue();
        return *position->second;
    }
    V& operator[](const K& pKey) { return GetItem(pKey); }
    /// Replaces the key's value, freeing the old one.
    void SetItem(const K& pKey, std::unique_ptr<V> pValue) { fItems[pKey] = std::move(pValue); }
    /// The key's value, or none; creates nothing.
    V* Find(const K& pKey) const
    {
        const auto found = fItems.find(pKey);
        return found == fItems.end() ? nullptr : found->second.get();
    }
    bool ContainsKey(const K& pKey) const { return fItems.contains(pKey); }
    bool Remove(const K& pKey) { return fItems.erase(pKey) > 0; }
    size_t Count() const noexcept { return fItems.size(); }
    void Clear() noexcept { fItems.clear(); }
    auto begin() const noexcept { return fItems.begin(); }
    auto end() const noexcept { return fItems.end(); }

protected:
    /// The value for a key read before it was written.
    virtual std::unique_ptr<V> CreateValue() { return std::make_unique<V>(); }

private:
    std::unordered_map<K, std::unique_ptr<V>, THash, TEqual> fItems;
};

/// A folder's record number to the record numbers of its sub-folders.
using TSubFolderDictionary = TAutoObjectDictionary<int64_t, std::vector<int64_t>>;

} // namespace zub
