#include "ntfs/index/FolderDictionary.h"

#include "ntfs/index/FileDictionary.h"
#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace zub {
namespace {

TMftHardlinkData Folder(int64_t pParent, const std::u16string& pName, int64_t pRecord)
{
    return {{pParent, pName}, {1, 2, 3, 0x10, pRecord}};
}

std::u16string NameOf(int64_t pRecord, int pVersion)
{
    const std::string text = "folder " + std::to_string(pRecord) + "." + std::to_string(pVersion);
    return {text.begin(), text.end()};
}

// Look-ups answer from a table of their own beside the map: after every kind of change, in any order, both must
// agree with a plain model, also for records that crowd one stretch of the table and for records given back and
// taken again.
TEST(FolderDictionaryTest, LookUpsAgreeWithTheFoldersThroughAddsReplacementsAndRemovals)
{
    std::mt19937_64 random(7);
    // Consecutive records, as a volume numbers them, and records a table's size apart, which share their home slot.
    std::vector<int64_t> records;
    for (int64_t record = 0; record < 600; ++record)
        records.push_back(record);
    for (int64_t step = 1; step <= 300; ++step)
        records.push_back(step << 16);
    records.push_back(-1);
    records.push_back(INT64_MAX);

    TFolderDictionary folders;
    TFileDictionary files;
    std::map<int64_t, std::u16string> model;
    const auto expectSame = [&](const char* pAfter) {
        ASSERT_EQ(folders.Count(), model.size()) << pAfter;
        for (const int64_t record : records) {
            const auto expected = model.find(record);
            const TFolderEntry* entry = folders.Find(record);
            ASSERT_EQ(entry != nullptr, expected != model.end()) << pAfter << ", record " << record;
            ASSERT_EQ(folders.ContainsKey(record), expected != model.end()) << pAfter << ", record " << record;
            if (entry) {
                ASSERT_EQ(entry->Name(), expected->second) << pAfter << ", record " << record;
            }
        }
        size_t iterated = 0;
        for (const auto& [record, entry] : folders) {
            ++iterated;
            ASSERT_EQ(model.at(record), entry.Name());
        }
        ASSERT_EQ(iterated, model.size());
    };

    for (int step = 0; step < 6000; ++step) {
        const int64_t record = records[random() % records.size()];
        const std::u16string name = NameOf(record, step);
        switch (random() % 4) {
        case 0:
            if (model.contains(record))
                EXPECT_THROW(folders.Add(Folder(5, name, record)), EListError);
            else {
                folders.Add(Folder(5, name, record));
                model[record] = name;
            }
            break;
        case 1:
            folders.AddOrSetValue(Folder(5, name, record));
            model[record] = name;
            break;
        case 2:
            EXPECT_EQ(folders.Remove(record), model.erase(record) == 1);
            break;
        default:
            EXPECT_EQ(folders.RemoveFolder(record, &files), model.erase(record) == 1);
            break;
        }
        if (step % 97 == 0)
            expectSame("a step");
    }
    expectSame("the changes");
    // Every folder given back, then the dictionary filled again from empty.
    for (const int64_t record : records)
        EXPECT_EQ(folders.Remove(record), model.erase(record) == 1);
    expectSame("removing all");
    for (const int64_t record : records) {
        folders.Add(Folder(5, NameOf(record, 0), record));
        model[record] = NameOf(record, 0);
    }
    expectSame("filling again");
    folders.Clear();
    model.clear();
    expectSame("Clear");
    folders.Add(Folder(5, u"after", 42));
    EXPECT_EQ(folders.Find(42)->Name(), u"after");
}

} // namespace
} // namespace zub
