/*
 * Checks the Windows version flags, which are set up by InitializeOsFlags first, and the system
 * error texts.
 */
#include "foundation/core/OsFlags.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(OsFlagsTest, VersionFlagsAndErrorTexts)
{
    InitializeOsFlags();
    EXPECT_TRUE(IsVistaOrHigher());
    EXPECT_TRUE(IsWin7OrHigher());
    EXPECT_FALSE(ChangeWow64Redirection());

    const std::wstring text = GetSystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(text.empty());
    // Anything up to a blank, including the line break Windows puts after its messages, must be
    // trimmed from both ends.
    EXPECT_GT(text.back(), L' ');
    EXPECT_GT(text.front(), L' ');
    EXPECT_EQ(GetSystemErrorText(0x2FFFFFFF), L"");
}

} // namespace
} // namespace zub
