/*
 * Runs the record map through random insertions, overwrites and erasures beside a std::map, then
 * checks its move counter. The counter tells a holder of a pointer to a value whether that value
 * may have moved since.
 */
#include "ntfs/index/RecordMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace zub {
namespace {

TEST(RecordMapTest, AgreesWithAnOrderedMapThroughGrowthAndErasures)
{
    // Record numbers a multiple of a large power of two apart share their home slot, so that erasures must close
    // gaps across long probe runs and around the end of the array.
    std::mt19937_64 random(11);
    TRecordMap<uint32_t> table;
    std::map<int64_t, uint32_t> expected;
    // Yields 0 to 299 or the same numbers shifted by 40 bits, at most 599 different keys, so 20000
    // steps overwrite and erase present records often.
    const auto key = [&] {
        const int64_t base = static_cast<int64_t>(random() % 300);
        return random() % 2 == 0 ? base : base << 40;
    };
    for (uint32_t step = 0; step < 20000; ++step) {
        const int64_t record = key();
        if (random() % 3 == 0) {
            EXPECT_EQ(table.Erase(record), expected.erase(record) == 1) << record;
        } else {
            table.FindOrAdd(record) = step;
            expected[record] = step;
        }
        ASSERT_EQ(table.Size(), expected.size());
    }
    for (const auto& [record, value] : expected) {
        ASSERT_NE(table.Find(record), nullptr) << record;
        EXPECT_EQ(*table.Find(record), value) << record;
    }
    std::map<int64_t, uint32_t> passed;
    for (const auto [record, value] : table)
        EXPECT_TRUE(passed.emplace(record, value).second) << record << " is passed twice";
    EXPECT_EQ(passed, expected);
    // 299 << 20 is neither below 300 nor a multiple of 2^40, so it was never added.
    EXPECT_EQ(table.Find(299 << 20), nullptr);
}

TEST(RecordMapTest, CountsEveryOccasionOnWhichValuesMayMove)
{
    TRecordMap<int> table;
    table.Reserve(100);
    const uint64_t reserved = table.Moves();
    // The pointer stays usable only while Moves is unchanged. Records 1 to 59 fit into the 100
    // reserved.
    int* first = &table.FindOrAdd(1);
    *first = 7;
    for (int64_t record = 2; record < 60; ++record)
        table.FindOrAdd(record) = static_cast<int>(record);
    EXPECT_EQ(table.Moves(), reserved) << "an insertion with room moves nothing";
    EXPECT_EQ(first, table.Find(1));
    EXPECT_EQ(table.FindOrAdd(1), 7) << "a present value is not made anew";
    // Brings the map to 199 records, past the reserve, so it has to grow.
    for (int64_t record = 60; record < 200; ++record)
        table.FindOrAdd(record);
    const uint64_t grown = table.Moves();
    EXPECT_GT(grown, reserved);
    EXPECT_FALSE(table.Erase(1000));
    EXPECT_EQ(table.Moves(), grown) << "erasing what is not there moves nothing";
    // Erasing a present record counts as a move, since closing the gap may shift other values.
    EXPECT_TRUE(table.Erase(5));
    EXPECT_GT(table.Moves(), grown);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.begin(), table.end());
}

} // namespace
} // namespace zub
