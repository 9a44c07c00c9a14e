// A key/value cache that any thread may read and write, whose entries go stale after a maximum age.
#pragma once

#include "foundation/core/StringComparer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Locks.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zub {

/// How an entry's key or value took part in a change of the cache.
enum class TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

/// Hash and equality of text keys that ignore ASCII letter case, for caches of paths and names.
struct TCaseInsensitiveKeyHash {
    size_t operator()(std::wstring_view pKey) const
    {
        return TCaseInSensitiveStringComparer::GetInstance().GetHashCode(pKey);
    }
};
struct TCaseInsensitiveKeyEqual {
    bool operator()(std::wstring_view pLeft, std::wstring_view pRight) const noexcept
    {
        return TCaseInSensitiveStringComparer::GetInstance().Equals(pLeft, pRight);
    }
};

/// Holds values under keys behind one re-entrant reader/writer lock. An entry is fresh while it is younger than
/// MaxAge() ms; a stale look-up reports a miss, hands the old value back all the same and calls the expiry handler.
/// Stale entries stay until they are replaced, removed or cleared. Descendants may watch keys and values coming and
/// going through KeyNotify and ValueNotify. The expiry handler runs on the looking-up thread inside the read lock and
/// may store, remove or clear: it gets its own copy of the value.
template <class K, class V, class THash = std::hash<K>, class TEqual = std::equal_to<K>>
class TThreadSafeCache {
public:
    static constexpr uint64_t cDefaultMaxAge = 86400000;
    using TExpiredHandler = std::function<void(const V&)>;

    explicit TThreadSafeCache(size_t pCapacity = 0, THash pHash = THash(), TEqual pEqual = TEqual())
        : fDictionary(pCapacity, std::move(pHash), std::move(pEqual))
    {
    }
    TThreadSafeCache(const TThreadSafeCache&) = delete;
    TThreadSafeCache& operator=(const TThreadSafeCache&) = delete;
    /// Descendants that watch removals must Clear in their own destructor, while their overrides still exist.
    virtual ~TThreadSafeCache() = default;

    uint64_t MaxAge() const noexcept { return fMaxAge; }
    /// Set by the owner before the cache is shared.
    void SetMaxAge(uint64_t pMaxAge) noexcept { fMaxAge = pMaxAge; }
    void SetOnExpired(TExpiredHandler pHandler) { fOnExpired = std::move(pHandler); }

    void Add(const K& pKey, const V& pValue) { AddToCache(pKey, pValue); }

    /// Stores pValue under pKey, stamped now, replacing what was there. A replaced value is reported removed and the
    /// new one added; the key stored first stays and is not reported again.
    virtual void AddToCache(const K& pKey, const V& pValue)
    {
        TWriteGuard guard(fLock);
        TCacheItem item{Clock().TickCount(), pValue};
        auto found = fDictionary.find(pKey);
        if (found == fDictionary.end()) {
            found = fDictionary.emplace(pKey, std::move(item)).first;
            KeyNotify(found->first, TCollectionNotification::cnAdded);
            ValueNotify(found->second.Value, TCollectionNotification::cnAdded);
            return;
        }
        const V old = std::exchange(found->second, std::move(item)).Value;
        ValueNotify(old, TCollectionNotification::cnRemoved);
        ValueNotify(found->second.Value, TCollectionNotification::cnAdded);
    }

    void Remove(const K& pKey)
    {
        TWriteGuard guard(fLock);
        auto found = fDictionary.find(pKey);
        if (found == fDictionary.end())
            return;
        auto node = fDictionary.extract(found);
        KeyNotify(node.key(), TCollectionNotification::cnRemoved);
        ValueNotify(node.mapped().Value, TCollectionNotification::cnRemoved);
    }

    /// True only for a fresh entry; pValue is the entry's value, fresh or stale, and V() when there is none.
    bool TryExtractFromCache(const K& pKey, V& pValue)
    {
        pValue = V();
        TReadGuard guard(fLock);
        const auto found = fDictionary.find(pKey);
        if (found == fDictionary.end())
            return false;
        pValue = found->second.Value;
        const bool fresh = IsFresh(found->second);
        if (!fresh && fOnExpired) {
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the handler may clear the cache
            const V stale = pValue;
            fOnExpired(stale);
        }
        return fresh;
    }

    /// The key of a fresh entry whose value equals pValue; stale equal entries met on the way are reported expired.
    bool LookupKeyForValue(const V& pValue, K& pKey)
    {
        pKey = K();
        TReadGuard guard(fLock);
        // Copied first, since an expiry handler may change the dictionary under the walk.
        std::vector<std::pair<K, bool>> matches;
        for (const auto& [key, item] : fDictionary)
            if (item.Value == pValue)
                matches.emplace_back(key, IsFresh(item));
        for (const auto& [key, fresh] : matches) {
            if (fresh) {
                pKey = key;
                return true;
            }
            if (fOnExpired)
                fOnExpired(pValue);
        }
        return false;
    }

    /// Whether the key is present, fresh or stale.
    bool ContainsKey(const K& pKey)
    {
        TReadGuard guard(fLock);
        return fDictionary.contains(pKey);
    }

    void Clear()
    {
        TWriteGuard guard(fLock);
        while (!fDictionary.empty()) {
            auto node = fDictionary.extract(fDictionary.begin());
            KeyNotify(node.key(), TCollectionNotification::cnRemoved);
            ValueNotify(node.mapped().Value, TCollectionNotification::cnRemoved);
        }
    }

    /// The keys present now; the cache may change while the caller walks them.
    std::vector<K> Keys()
    {
        TReadGuard guard(fLock);
        std::vector<K> keys;
        keys.reserve(fDictionary.size());
        for (const auto& entry : fDictionary)
            keys.push_back(entry.first);
        return keys;
    }

    /// For owners that work on several entries at once; re-entrant, and a reader may write.
    TReadWriteLock& Lock() noexcept { return fLock; }

protected:
    virtual void KeyNotify(const K& /*pKey*/, TCollectionNotification /*pAction*/) {}
    virtual void ValueNotify(const V& /*pValue*/, TCollectionNotification /*pAction*/) {}

private:
    struct TCacheItem {
        uint64_t TickCount;
        V Value;
    };

    /// A stamp later than now (a counter that went round) makes the difference huge: stale.
    bool IsFresh(const TCacheItem& pItem) const noexcept { return Clock().TickCount() - pItem.TickCount < fMaxAge; }

    std::unordered_map<K, TCacheItem, THash, TEqual> fDictionary;
    uint64_t fMaxAge = cDefaultMaxAge;
    TExpiredHandler fOnExpired;
    TReadWriteLock fLock;
};

} // namespace zub
