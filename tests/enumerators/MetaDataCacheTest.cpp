#include "enumerators/MetaDataCache.h"

#include "enumerators/FileSystemData.h"
#include "foundation/columns/ColumnSettings.h"
#include "foundation/files/FileFixture.h"
#include "foundation/threads/ThreadPool.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using enum TViewType;

std::wstring HostMd5(const std::wstring& pPath)
{
    const std::string output = Host({"md5sum", HostPath(pPath)});
    return FromUtf8(output.substr(0, output.find(' ')));
}

class MetaDataCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateGlobalThreadPool();
        InstallMetaDataCache();
        fFile = fScratch / L"content.bin";
        Touch(fFile, L"first content");
    }
    void TearDown() override
    {
        FreeGlobalThreadPool();
        SetMetaDataCacheFactory(nullptr);
        SetAsynchronCalculatedViewTypes({});
    }
    TFileScratch fScratch;
    std::wstring fFile;
};

TEST_F(MetaDataCacheTest, ASlowColumnAnswersAtOnceAndQueuesOneItem)
{
    TFileSystemData data(fFile);
    EXPECT_EQ(data.GetFormattedString(vt_MD5), TMetaDataCache::CalculatingText());
    EXPECT_EQ(data.GetFormattedString(vt_MD5), TMetaDataCache::CalculatingText());
    EXPECT_LE(GlobalThreadPool()->WorkItemsCount(), 1);
    // The work-done handler runs on the main thread and fills the cache; the row then finds the text.
    ASSERT_TRUE(PumpUntil([&] { return data.GetFormattedString(vt_MD5) != TMetaDataCache::CalculatingText(); }));
    EXPECT_EQ(data.GetFormattedString(vt_MD5), HostMd5(fFile));
    EXPECT_EQ(GlobalThreadPool()->WorkItemsCount(), 0);
}

TEST_F(MetaDataCacheTest, ARowDestroyedWhileItsColumnsAreComputedIsSafe)
{
    // Large enough that the hashes are still running when the rows go, and rows enough that some go while the
    // pool is handing their items to a worker.
    const std::wstring large = fScratch / L"large.bin";
    Host({"/bin/sh", "-c", "head -c 3000000 /dev/zero > '" + HostPath(large) + "'"});
    for (int row = 0; row < 300; ++row) {
        auto data = std::make_unique<TFileSystemData>(large);
        data->GetFormattedString(vt_MD5);
        data->GetFormattedString(vt_SHA256);
        data.reset();
    }
    ASSERT_TRUE(PumpUntil([] { return !GlobalThreadPool()->WorkActive(); }, std::chrono::seconds(60)));
    PumpFor(std::chrono::milliseconds(50));
    TFileSystemData fresh(fFile);
    fresh.GetFormattedString(vt_MD5);
    ASSERT_TRUE(PumpUntil([&] { return fresh.GetFormattedString(vt_MD5) == HostMd5(fFile); }));
}

TEST_F(MetaDataCacheTest, AnItemStillRunningAtInvalidateWritesNothing)
{
    // The old item hashes a large file; after Invalidate the same cache asks for another file. Whichever item
    // finishes first, only the newer text may reach the cache and the cache must not end up with the old one.
    const std::wstring large = fScratch / L"large.bin";
    Host({"/bin/sh", "-c", "head -c 30000000 /dev/zero > '" + HostPath(large) + "'"});
    TMetaDataCache cache;
    EXPECT_EQ(cache.GetMetaData(large, vt_MD5, true, true), TMetaDataCache::CalculatingText());
    cache.Invalidate();
    EXPECT_EQ(cache.GetMetaData(fFile, vt_MD5, true, true), TMetaDataCache::CalculatingText());
    ASSERT_TRUE(PumpUntil([] { return !GlobalThreadPool()->WorkActive(); }, std::chrono::seconds(60)));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(cache.GetMetaData(fFile, vt_MD5, true, false), HostMd5(fFile));
}

TEST_F(MetaDataCacheTest, WithoutAsyncTheValueIsComputedAtOnceAndKeptUntilInvalidated)
{
    TMetaDataCache cache;
    EXPECT_EQ(cache.GetMetaData(fFile, vt_MD5, true, false), L"");
    const std::wstring first = cache.GetMetaData(fFile, vt_MD5, false, true);
    EXPECT_EQ(first, HostMd5(fFile));
    EXPECT_EQ(GlobalThreadPool()->WorkItemsCount(), 0);

    Touch(fFile, L"second content");
    EXPECT_EQ(cache.GetMetaData(fFile, vt_MD5, false, false), first);
    cache.Invalidate();
    EXPECT_EQ(cache.GetMetaData(fFile, vt_MD5, false, true), HostMd5(fFile));

    TMetaDataCache copy;
    copy.Assign(cache);
    EXPECT_EQ(copy.GetMetaData(fFile, vt_MD5, false, false), HostMd5(fFile));
    // A handler may answer first; what it gives is kept.
    copy.SetQueryHandler([](TViewType, bool& pHandled, std::wstring& pValue) {
        pHandled = true;
        pValue = L"from the handler";
    });
    EXPECT_EQ(copy.GetMetaData(fFile, vt_Version, true, true), L"from the handler");
    copy.SetQueryHandler({});
    EXPECT_EQ(copy.GetMetaData(fFile, vt_Version, true, true), L"from the handler");
}

TEST_F(MetaDataCacheTest, TheCacheIsMadeOnlyWhenAColumnIsAskedFor)
{
    int made = 0;
    SetMetaDataCacheFactory([&made] {
        ++made;
        return std::make_unique<TMetaDataCache>();
    });
    {
        TFileSystemData data(fFile);
        EXPECT_EQ(data.GetFormattedString(vt_Name), L"content.bin");
        EXPECT_EQ(made, 0);
        EXPECT_EQ(data.GetFormattedString(vt_Hardlinks), L"1");
        EXPECT_EQ(made, 1);
    }
    // A view type without a value gives the empty text, as the result list expects.
    TFileSystemData data(fFile);
    EXPECT_EQ(data.GetFormattedString(vt_Percent), L"");
}

} // namespace
} // namespace zub
