/*
 * Checks the rule that decides which rows of a tree are listed: a set of row kinds combined with a
 * threshold on one column. The tests build levels from presets or by hand, compare and print them,
 * then put them to small fake rows. The rows answer through the same interface as real elements,
 * so no scan is needed.
 */
#include <gtest/gtest.h>

#include "foundation/columns/RecursionLevel.h"

#include <cmath>

namespace zub {

namespace {

using enum TViewType;
using enum THierachicalObjectType;

/// A row with a kind and one value per column.
class TRow : public IHierarchicalElement {
public:
    TRow(THierachicalObjectType pType, double pLevel, double pSize) : fType(pType), fLevel(pLevel), fSize(pSize) {}
    THierachicalObjectType GetHierarchicalObjectType() const override { return fType; }
    double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat) const override
    {
        // The threshold is compared with plain values, so the row insists on being asked for that
        // format. The check is a non-fatal one because the method has to return a value.
        EXPECT_EQ(pSizeFormat, TSizeFormat::Plain());
        return pViewType == vt_DirLevel ? fLevel : fSize;
    }

private:
    THierachicalObjectType fType;
    double fLevel, fSize;
};

} // namespace

TEST(RecursionLevelTest, PresetsAndFullness)
{
    EXPECT_TRUE(TRecursionLevel::Full().IsFull());
    EXPECT_FALSE(TRecursionLevel::Expanded().IsFull());
    EXPECT_FALSE(TRecursionLevel::AllFiles().IsFull());
    // Fullness starts above directory level 100: 100 is not full, 101 is. The same number on the
    // size column does not count.
    EXPECT_FALSE(TRecursionLevel::Create(vt_DirLevel, 100, false, {htFolder, htFileCollection}).IsFull());
    EXPECT_TRUE(TRecursionLevel::Create(vt_DirLevel, 101, false, {htFolder, htFileCollection}).IsFull());
    EXPECT_FALSE(TRecursionLevel::Create(vt_Size, 101, false, {htFolder, htFileCollection}).IsFull());

    EXPECT_FALSE(TRecursionLevel::Full().Equals(TRecursionLevel::Expanded()));
    EXPECT_TRUE(TRecursionLevel::Create(vt_Size, 5, true, {htFile})
                    .Equals(TRecursionLevel::Create(vt_Size, 5, true, {htFile})));
    // 0.0 and -0.0 are equal for the == operator but differ in the sign bit.
    EXPECT_FALSE(TRecursionLevel::Create(vt_Size, 0.0, true, {htFile})
                     .Equals(TRecursionLevel::Create(vt_Size, -0.0, true, {htFile})))
        << "the value is compared by its bits";
    EXPECT_FALSE(TRecursionLevel::Create(vt_Size, 5, true, {htFile})
                     .Equals(TRecursionLevel::Create(vt_Size, 5, true, {htFolder})));

    EXPECT_EQ(TRecursionLevel::Create(vt_Size, 5 * 1048576.0, false, {}).ToString(), L"5 MB");
    // Size columns print in whole megabytes: 1234567890 / 1048576 is 1177.4. Levels and counts
    // print as bare numbers.
    EXPECT_EQ(TRecursionLevel::Create(vt_SizeChangeLastMonth, 1234567890, false, {}).ToString(), L"1177 MB");
    EXPECT_EQ(TRecursionLevel::Full().ToString(), L"2147483647");
    EXPECT_EQ(TRecursionLevel::Create(vt_Files, 1500, false, {}).ToString(), L"1500");
}

TEST(RecursionLevelTest, IncludesByKindAndThreshold)
{
    const TRow file(htFile, 3, 1048576), smallFile(htFile, 3, 1048575), folder(htFolder, 3, 0),
        oddFolder(htFolder, std::nan(""), 0);
    // The direction depends on the column. A directory level is an upper limit, so level 3 passes
    // a threshold of 3 but not 2; a size is a lower limit, so 1048575 fails one of 1048576. A NaN
    // level is left out, and a row whose kind is not in the set is refused whatever its value.
    const struct {
        TRecursionLevel level;
        const TRow& row;
        bool included;
    } cases[] = {
        {TRecursionLevel::Full(), file, false},
        {TRecursionLevel::Full(), folder, true},
        {TRecursionLevel::Create(vt_DirLevel, 2, false, {htFolder}), folder, false},
        {TRecursionLevel::Create(vt_DirLevel, 3, false, {htFolder}), folder, true},
        {TRecursionLevel::Create(vt_DirLevel, 3, false, {htFolder}), oddFolder, false},
        {TRecursionLevel::Create(vt_Size, 1048576, false, {htFile}), file, true},
        {TRecursionLevel::Create(vt_Size, 1048576, false, {htFile}), smallFile, false},
        {TRecursionLevel::AllFiles(), smallFile, true},
    };
    int row = 0;
    for (const auto& [level, data, included] : cases)
        EXPECT_EQ(level.ShouldInclude(data), included) << "case " << row++;
}

} // namespace zub
