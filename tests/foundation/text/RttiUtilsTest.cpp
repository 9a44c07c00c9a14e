/*
 * Checks how runtime type information is read: which properties count as Boolean, and which text a
 * value of each kind gives.
 */
#include "foundation/text/RttiUtils.h"

#include "foundation/text/Attributes.h"
#include "foundation/text/FileTime.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

struct TRegion {
    static constexpr std::wstring_view cTypeName = L"TRegion";
    int fLeft = 0;
};

TEST(RttiUtilsTest, BooleanPropertiesByTheirTypesName)
{
    const TPropertyInfo flag(L"Enabled", TypeInfoOf<bool>(), {});
    // A number of one byte must not pass for a Boolean.
    const TPropertyInfo count(L"Count", TypeInfoOf<uint8_t>(), {});
    const TPropertyInfo text(L"Name", TypeInfoOf<std::wstring>(), {});
    EXPECT_TRUE(TRTTI::PropertyIsBoolen(flag));
    EXPECT_FALSE(TRTTI::PropertyIsBoolen(count));
    EXPECT_FALSE(TRTTI::PropertyIsBoolen(text));
}

TEST(RttiUtilsTest, ValueTexts)
{
    // 2024-03-05 12:00:00 UTC.
    const TZubFileTime time(int64_t{133540560000000000});
    // A record without a text form of its own gives its type name, here cTypeName of TRegion.
    // Attributes give one letter for each bit set: three bits, "RDC".
    const struct {
        TValue value;
        const wchar_t* expected;
    } cases[] = {
        {TValue(), L""},
        {TValue::FromRecord(TRegion{5}), L"TRegion"},
        {TValue(int32_t{42}), L"42"},
        {TValue(true), L"True"},
        {TValue(std::wstring(L"C:\\Data")), L"C:\\Data"},
        {TValue::FromRecord(TAttributeSet{0x1 | 0x10 | 0x800}), L"RDC"},
        {TValue::FromRecord(TAttributeSet{}), L""},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(TRTTI::GetStringFromValue(value), expected);
    // The expected text comes from ToString itself, so the next line rules out that both are
    // merely empty.
    EXPECT_EQ(TRTTI::GetStringFromValue(TValue::FromRecord(time)), time.ToString(true));
    EXPECT_FALSE(time.ToString(true).empty());
}

} // namespace
} // namespace zub
