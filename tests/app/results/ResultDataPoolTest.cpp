// The rows' objects in their pool: each keeps its own name and image across many blocks, places and names are
// taken again, and a name kept only in the pool reads as the object's name everywhere.
#include "app/results/ResultDataPool.h"

#include "ResultFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zub {
namespace {

using test::Match;
using test::TPathImage;

std::u16string NameOf(size_t pIndex)
{
    std::u16string name = u"entry ";
    for (const char digit : std::to_string(pIndex))
        name += static_cast<char16_t>(digit);
    return name + u".txt";
}

TEST(ResultDataPoolTest, ObjectsKeepTheirOwnNamesAndImageAcrossBlocks)
{
    // More objects than one block holds, and more name characters than one name block.
    constexpr size_t cObjects = TResultDataPool::cObjectsPerBlock * 2 + 7;
    static_assert(cObjects * 10 > TResultDataPool::cCharactersPerBlock);
    auto image = std::make_shared<TPathImage>();
    image->Folders = {{5, L"N:\\data"}};
    TResultDataPool pool;
    std::vector<TBLFileSystemData*> objects;
    for (size_t i = 0; i < cObjects; ++i)
        objects.push_back(pool.Create(image, Match(NameOf(i), 5, static_cast<int64_t>(i))));
    EXPECT_EQ(pool.Count(), cObjects);
    EXPECT_EQ(image.use_count(), static_cast<long>(cObjects + 1));
    for (size_t i = 0; i < cObjects; i += 997) {
        const std::u16string stored = NameOf(i);
        const std::wstring name(stored.begin(), stored.end());
        EXPECT_EQ(objects[i]->GetFormattedString(TViewType::vt_Name), name);
        EXPECT_EQ(objects[i]->GetSize(), static_cast<int64_t>(i));
    }
    EXPECT_EQ(objects.back()->GetFullPath(), L"N:\\data\\entry " + std::to_wstring(cObjects - 1) + L".txt");

    // A freed place is the next one taken; the other objects are untouched.
    TBLFileSystemData* const freed = objects[100];
    pool.Free(freed);
    objects[100] = pool.Create(image, Match(u"again.doc", 5));
    EXPECT_EQ(objects[100], freed);
    EXPECT_EQ(objects[100]->Name(), L"again.doc");
    EXPECT_EQ(objects[101]->Name(), L"entry 101.txt");

    // Emptied, the pool keeps its blocks and starts over at the first place.
    const size_t blocks = pool.BlockCount();
    TBLFileSystemData* const first = objects.front();
    for (TBLFileSystemData* object : objects)
        pool.Free(object);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_EQ(image.use_count(), 1);
    TBLFileSystemData* const next = pool.Create(image, Match(u"next", 5));
    EXPECT_EQ(next, first);
    EXPECT_EQ(next->Name(), L"next");
    EXPECT_EQ(pool.BlockCount(), blocks);
    pool.Free(next);
}

TEST(ResultDataPoolTest, ANameKeptInThePoolIsTheNameForEveryReader)
{
    auto image = std::make_shared<TPathImage>();
    image->Folders = {{5, L"N:\\docs\\"}};
    TResultDataPool pool;
    const struct {
        const char* reader;
        std::wstring (*read)(TBLFileSystemData&);
        std::wstring expected;
    } cases[] = {
        {"GetName", [](TBLFileSystemData& p) { return p.GetName(); }, L"Report.PDF"},
        {"the base's GetName",
         [](TBLFileSystemData& p) { return static_cast<TBaseHierarchicalObjectData&>(p).GetName(); }, L"Report.PDF"},
        {"Name", [](TBLFileSystemData& p) { return p.Name(); }, L"Report.PDF"},
        {"name column", [](TBLFileSystemData& p) { return p.GetFormattedString(TViewType::vt_Name); }, L"Report.PDF"},
        {"full path", [](TBLFileSystemData& p) { return p.GetFullPath(); }, L"N:\\docs\\Report.PDF"},
        {"extension", [](TBLFileSystemData& p) { return p.GetFormattedString(TViewType::vt_Extension); }, L".PDF"},
    };
    for (const auto& [reader, read, expected] : cases) {
        TBLFileSystemData* data = pool.Create(image, Match(u"Report.PDF", 5));
        EXPECT_EQ(read(*data), expected) << reader;
        pool.Free(data);
    }

    // A new name set after the folder was asked for stays the name.
    TBLFileSystemData* data = pool.Create(image, Match(u"old.txt", 5));
    data->SetName(L"new.txt");
    EXPECT_EQ(data->Name(), L"new.txt");
    EXPECT_EQ(data->GetFullPath(), L"N:\\docs\\new.txt");
    pool.Free(data);

    // An object made without the pool has its name at once.
    TBLFileSystemData own(image, Match(u"alone.txt", 5));
    EXPECT_EQ(own.Name(), L"alone.txt");
}

} // namespace
} // namespace zub
