/*
 * Checks a keyed cache whose entries go stale by age, using a clock the test moves by hand so that
 * the expiry bound is hit exactly and without waiting. Look-ups by key or by value call the expiry
 * handler for stale entries they meet, and the tests count those calls. A subclass records the add
 * and remove notifications, and the last test lets two readers and an ageing thread work on one
 * cache at once.
 */
#include "foundation/threads/ThreadSafeCache.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace zub {
namespace {

using TTextCache = TThreadSafeCache<std::wstring, std::wstring>;

TEST(ThreadSafeCacheTest, EntriesGoStaleAtExactlyTheirMaxAgeAndStay)
{
    TFakeClock clock;
    TTextCache cache;
    cache.SetMaxAge(1000);
    int expired = 0;
    std::wstring expiredValue;
    cache.SetOnExpired([&](const std::wstring& pValue) {
        ++expired;
        expiredValue = pValue;
    });
    cache.Add(L"k", L"old");

    std::wstring value;
    clock.Advance(999);
    EXPECT_TRUE(cache.TryExtractFromCache(L"k", value));
    EXPECT_EQ(value, L"old");
    EXPECT_EQ(expired, 0);

    // The age is now 999 + 1 = 1000, equal to the maximum, which already counts as stale.
    clock.Advance(1);
    EXPECT_FALSE(cache.TryExtractFromCache(L"k", value));
    EXPECT_EQ(value, L"old") << "a stale look-up hands the old value back";
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(expiredValue, L"old");
    EXPECT_TRUE(cache.ContainsKey(L"k"));
    // The stale entry was not removed, so a second look-up reports it again.
    EXPECT_FALSE(cache.TryExtractFromCache(L"k", value));
    EXPECT_EQ(expired, 2);

    EXPECT_FALSE(cache.TryExtractFromCache(L"missing", value));
    EXPECT_EQ(value, L"");

    cache.Add(L"k", L"new");
    EXPECT_TRUE(cache.TryExtractFromCache(L"k", value)) << "replacing renews the stamp";
    EXPECT_EQ(value, L"new");
}

TEST(ThreadSafeCacheTest, LookupKeyForValueSkipsStaleEntries)
{
    TFakeClock clock;
    TTextCache cache;
    cache.SetMaxAge(100);
    int expired = 0;
    cache.SetOnExpired([&](const std::wstring&) { ++expired; });
    cache.Add(L"a", L"v");
    cache.Add(L"b", L"v");
    // "a" and "b" reach age 100 and are stale, while "c" and "d", added afterwards, start at age
    // 0.
    clock.Advance(100);
    cache.Add(L"c", L"v");
    cache.Add(L"d", L"other");

    std::wstring key;
    EXPECT_TRUE(cache.LookupKeyForValue(L"v", key));
    EXPECT_EQ(key, L"c");
    // The search may meet "c" before "a" or "b", so anything from 0 to 2 reports is right.
    EXPECT_LE(expired, 2);
    cache.Remove(L"c");
    expired = 0;
    EXPECT_FALSE(cache.LookupKeyForValue(L"v", key));
    EXPECT_EQ(key, L"");
    // With no match to end the search early, both stale entries are visited.
    EXPECT_EQ(expired, 2);
}

struct TNote {
    std::wstring What;
    TCollectionNotification Action;
    bool operator==(const TNote&) const = default;
};

class TWatchingCache final : public TTextCache {
public:
    // Clearing here still reaches the overrides below; once the base destructor runs, virtual
    // calls no longer do.
    ~TWatchingCache() override { Clear(); }
    // This member hides the Keys() method of the base class.
    std::vector<TNote> Keys, Values;

protected:
    void KeyNotify(const std::wstring& pKey, TCollectionNotification pAction) override
    {
        Keys.push_back({pKey, pAction});
    }
    void ValueNotify(const std::wstring& pValue, TCollectionNotification pAction) override
    {
        Values.push_back({pValue, pAction});
    }
};

TEST(ThreadSafeCacheTest, ReplacingReportsTheValuesButNotTheKey)
{
    using enum TCollectionNotification;
    TWatchingCache cache;
    cache.Add(L"k", L"1");
    cache.Add(L"k", L"2");
    cache.Remove(L"absent");
    cache.Remove(L"k");
    EXPECT_EQ(cache.Keys, (std::vector<TNote>{{L"k", cnAdded}, {L"k", cnRemoved}}));
    // On replacement the old value is reported removed before the new one is reported added.
    EXPECT_EQ(cache.Values,
              (std::vector<TNote>{{L"1", cnAdded}, {L"1", cnRemoved}, {L"2", cnAdded}, {L"2", cnRemoved}}));
}

TEST(ThreadSafeCacheTest, ComparerDecidesLetterCaseAndKeysAreASnapshot)
{
    TThreadSafeCache<std::wstring, int, TCaseInsensitiveKeyHash, TCaseInsensitiveKeyEqual> folded(16);
    TThreadSafeCache<std::wstring, int> exact;
    folded.Add(L"C:\\Data\\", 1);
    exact.Add(L"C:\\Data\\", 1);
    int value = 0;
    EXPECT_TRUE(folded.TryExtractFromCache(L"c:\\DATA\\", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(exact.TryExtractFromCache(L"c:\\DATA\\", value));

    const std::vector<std::wstring> keys = exact.Keys();
    exact.Add(L"D:\\", 2);
    exact.Clear();
    EXPECT_EQ(keys, std::vector<std::wstring>{L"C:\\Data\\"});
    EXPECT_FALSE(exact.ContainsKey(L"C:\\Data\\"));
}

TEST(ThreadSafeCacheTest, ThreadsMeetingAStaleEntryWhoseHandlerRefillsDoNotDeadlock)
{
    TFakeClock clock;
    TTextCache cache;
    cache.SetMaxAge(10);
    std::atomic<int> refills = 0;
    // The handler changes the cache that is calling it, and both readers may be in it at the same
    // time.
    cache.SetOnExpired([&](const std::wstring&) {
        ++refills;
        cache.Clear();
        for (int i = 0; i < 20; ++i)
            cache.Add(std::to_wstring(i), L"fresh");
    });
    for (int i = 0; i < 20; ++i)
        cache.Add(std::to_wstring(i), L"old");

    std::atomic<bool> stop = false;
    // The readers go on until the handler has refilled often enough, however the threads are scheduled on a busy
    // machine; a deadlock is the time-out.
    auto reader = [&](int pSeed) {
        std::wstring value;
        for (int round = 0; round < 2000 || refills < 20; ++round) {
            cache.TryExtractFromCache(std::to_wstring((round + pSeed) % 20), value);
            std::wstring key;
            cache.LookupKeyForValue(L"fresh", key);
        }
    };
    std::thread ager([&] {
        while (!stop) {
            // Each step is a whole maximum age, so every entry then present goes stale.
            clock.Advance(10);
            std::this_thread::yield();
        }
    });
    std::thread first(reader, 0), second(reader, 7);
    first.join();
    second.join();
    // The ager must outlive the readers, which need stale entries to reach 20 refills.
    stop = true;
    ager.join();
    EXPECT_GE(refills.load(), 20);
    // Refills may interleave, but the last Clear is followed by all 20 Adds of its own thread, so
    // no key is missing.
    EXPECT_EQ(cache.Keys().size(), 20u);
}

} // namespace
} // namespace zub
