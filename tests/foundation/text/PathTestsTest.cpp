/*
 * Checks the free functions that classify and compare paths, by running each path of one table
 * through three tests at once and asserting the rest directly.
 */
#include "foundation/text/PathTests.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(PathTestsTest, RootsUncAndServers)
{
    // The closing backslash decides for a bare server: "\\srv\" counts as a UNC path, "\\srv" does
    // not, yet both are servers and roots. Behind "\\?\" even a share is no root.
    const struct {
        const wchar_t* path;
        bool root, unc, server;
    } cases[] = {
        {L"C:", true, false, false},
        {L"C:\\", true, false, false},
        {L"C:\\a", false, false, false},
        {L"\\\\srv\\share", true, true, false},
        {L"\\\\srv\\share\\", true, true, false},
        {L"\\\\srv\\share\\x", false, true, false},
        {L"\\\\srv\\", true, true, true},
        {L"\\\\srv", true, false, true},
        {L"\\\\?\\UNC\\srv\\share", false, true, false},
        {L"\\\\?\\C:\\x", false, false, false},
        {L"", false, false, false},
    };
    for (const auto& [path, root, unc, server] : cases) {
        EXPECT_EQ(IsDriveOrShareRoot(path), root) << path;
        EXPECT_EQ(IsUncPath(path), unc) << path;
        EXPECT_EQ(IsUncServer(path), server) << path;
    }
    EXPECT_TRUE(IsAbsolutePath(L"c:\\x"));
    EXPECT_FALSE(IsAbsolutePath(L"c:x"));
    EXPECT_TRUE(IsNetworkPath(L"\\\\srv\\share\\x"));
    EXPECT_FALSE(IsNetworkPath(L"C:\\x"));
}

TEST(PathTestsTest, EqualityAndExtensions)
{
    EXPECT_TRUE(HasExtension(L"C:\\a\\Report.PDF", L"pdf"));
    EXPECT_TRUE(HasExtension(L"C:\\a\\Report.PDF\\", L".pdf"));
    // An empty extension asks for a name without one. A period in a folder name, as below, does
    // not count.
    EXPECT_TRUE(HasExtension(L"C:\\a\\Report", L""));
    EXPECT_FALSE(HasExtension(L"C:\\a.pdf\\Report", L"pdf"));
    EXPECT_TRUE(SamePath(L"C:\\Folder\\", L"c:\\folder"));
    EXPECT_FALSE(SamePath(L"C:\\Folder\\x", L"c:\\folder"));
}

} // namespace
} // namespace zub
