#include "foundation/text/Attributes.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(AttributesTest, GivesOneLetterPerBitInItsOwnOrder)
{
    const struct {
        TAttributes attributes;
        const wchar_t* text;
    } cases[] = {
        {0, L""},
        {0x8000 | 0x10, L"DZ"},
        {0xA00, L"CP"},
        {0x1 | 0x20 | 0x800, L"RAC"},
        {0x7FFF | 0x8000, L"RHSDACPTOLEZ"},
        {0x80000000, L""},
    };
    for (const auto& [attributes, text] : cases)
        EXPECT_EQ(AttributesToString(attributes), text) << std::hex << attributes;
}

} // namespace
} // namespace zub
