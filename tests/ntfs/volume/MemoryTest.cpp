/*
 * Checks the memory estimate for a table's storage on both sides of its limits.
 */
#include "ntfs/volume/BaseMftEnumerator.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(MftMemoryTest, AStorageNeedsAbout600BytesARecordOfTheCappedFreeMemory)
{
    // In the first row 1000 records at 600 bytes plus the working set make exactly 700000. 3221225
    // records need 1932735000 bytes, just under the cap of 1932735283.
    const struct {
        int64_t records;
        uint64_t free;
        int64_t workingSet;
        bool fits;
    } cases[] = {
        {1000, 700000, 100000, true},
        {1000, 700000, 100001, false},
        {1000000, 8ull << 30, 0, true},
        // Free memory above 0x73333333 bytes counts as that much.
        {3221225, 8ull << 30, 0, true},
        {3221226, 8ull << 30, 0, false},
    };
    for (const auto& [records, free, workingSet, fits] : cases)
        EXPECT_EQ(TMft::HasSufficientMemory(records, free, workingSet), fits) << records << " records, " << free;
}

} // namespace
} // namespace zub
