/*
 * Checks what the base enumerator derives from a path and an attribute word, and how the factory
 * turns a path or URL into an enumerator. The first tests walk a TFakeEnumerator built from path
 * and attribute pairs. The factory fixture installs lambdas as default enumerator, filter and
 * registered kinds; each writes to fLog, and a test compares the log with the calls it expects.
 * The factory's state is static, so the fixture clears it before and after a test.
 */
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/core/Exceptions.h"
#include "support/FakeEnumerator.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(HierarchicalEnumeratorTest, DerivesItsAnswersFromTheAttributeWord)
{
    // The bits are Windows file attributes: 0x400 marks a reparse point, 0x10 a directory, and
    // 0x1, 0x2 and 0x800 read-only, hidden and compressed. The second word carries 0x400 too, but
    // its top bit is set, and IsLink must then answer false.
    TFakeEnumerator enumerator({
        {L"C:\\Data\\link", 0x400 | 0x10},
        {L"C:\\Data\\unread", 0x80000400},
        {L"C:\\Data\\plain.txt", 0x1 | 0x2 | 0x800},
    });
    ASSERT_TRUE(enumerator.Next());
    EXPECT_TRUE(enumerator.IsLink());
    EXPECT_TRUE(enumerator.IsFolder());
    EXPECT_EQ(enumerator.GetEnumeratedPath(), L"C:\\Data");
    ASSERT_TRUE(enumerator.Next());
    EXPECT_FALSE(enumerator.IsLink()) << "a word that was never read is no link";
    ASSERT_TRUE(enumerator.Next());
    EXPECT_TRUE(enumerator.IsReadOnly());
    EXPECT_TRUE(enumerator.IsHidden());
    EXPECT_TRUE(enumerator.IsCompressed());
    EXPECT_EQ(enumerator.GetDisplayName(), L"plain.txt");
    EXPECT_EQ(enumerator.GetSize(), 0);
    EXPECT_FALSE(enumerator.Next());
}

TEST(HierarchicalEnumeratorTest, ListsFullPathsAsStringsAndFindsRealSubFolders)
{
    TFakeEnumerator enumerator({{L"C:\\a", 0x10 | 0x400}, {L"C:\\b.txt", 0x20}, {L"C:\\c", 0x10}});
    std::vector<std::wstring> paths;
    for (const auto& path : enumerator.Paths())
        paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\a", L"C:\\b.txt", L"C:\\c"}));

    // The walk over Paths() used the enumerator up. Without the rewind no folder would be seen,
    // and the answer would be true, as for the empty list below; with it the plain folder C:\c
    // makes it false.
    enumerator.Reset();
    EXPECT_FALSE(TBaseHierarchicalEnumerator::AllSubFoldersAreLinks(enumerator));
    // The file b.txt is no folder and so does not count against the links.
    TFakeEnumerator linksOnly({{L"C:\\a", 0x10 | 0x400}, {L"C:\\b.txt", 0x20}});
    EXPECT_TRUE(TBaseHierarchicalEnumerator::AllSubFoldersAreLinks(linksOnly));
    TFakeEnumerator empty({});
    EXPECT_TRUE(TBaseHierarchicalEnumerator::AllSubFoldersAreLinks(empty));
}

/// Records what the factory asked of the registered kinds, the default enumerator and the filter.
class HierarchicalEnumeratorFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        THierarchicalEnumeratorFactory::Clear();
        // The lambda returns an empty but non-null enumerator, so CreateForPath succeeds while the
        // log shows the path it was given.
        THierarchicalEnumeratorFactory::SetDefaultEnumerator([this](std::wstring_view pPath, auto) {
            fLog.push_back(L"default " + std::wstring(pPath));
            return std::make_shared<TFakeEnumerator>(std::vector<TFakeObject>{});
        });
        THierarchicalEnumeratorFactory::SetFilterEnumerator(
            [this](IHierarchicalEnumeratorRef pEnumerator, std::wstring_view pInclude, std::wstring_view) {
                fLog.push_back(L"filter " + std::wstring(pInclude));
                return pEnumerator;
            });
    }
    // The installed lambdas hold this fixture's address, so they must be gone from the factory
    // before the fixture is destroyed.
    void TearDown() override { THierarchicalEnumeratorFactory::Clear(); }

    /// A kind that answers paths and URLs beginning with pPrefix.
    void Register(const std::wstring& pPrefix, bool pHigh)
    {
        auto answer = [this, pPrefix](std::wstring_view pText, auto) -> IHierarchicalEnumeratorRef {
            // An empty reference means "not mine", and the factory goes on to the next kind.
            if (!pText.starts_with(pPrefix))
                return {};
            fLog.push_back(pPrefix + L" " + std::wstring(pText));
            return std::make_shared<TFakeEnumerator>(std::vector<TFakeObject>{});
        };
        // The same lambda serves as the path and the URL answer.
        THierarchicalEnumeratorFactory::RegisterEnumerator({pPrefix, answer, answer}, pHigh);
    }

    std::vector<std::wstring> fLog;
};

TEST_F(HierarchicalEnumeratorFactoryTest, CutsAWildcardPartAndFiltersByIt)
{
    const struct {
        const wchar_t* path;
        std::vector<std::wstring> log;
    } cases[] = {
        {L"C:\\Data\\*.txt", {L"default C:\\Data\\", L"filter *.txt"}},
        {L"C:\\Data", {L"default C:\\Data"}},
        {L"C:\\Data\\", {L"default C:\\Data\\"}},
        {L"\\\\192.168.1.1?", {L"default \\\\192.168.1.1?", L"filter 192.168.1.1?"}},
        {L"\\\\192.168.1.*", {L"default \\\\192.168.1.*", L"filter 192.168.1.*"}},
        {L"*.doc", {L"default ", L"filter *.doc"}},
    };
    for (const auto& [path, log] : cases) {
        fLog.clear();
        EXPECT_TRUE(THierarchicalEnumeratorFactory::CreateForPath(path, {}));
        EXPECT_EQ(fLog, log) << path;
    }
}

TEST_F(HierarchicalEnumeratorFactoryTest, AsksTheKindsInOrderOfRegistration)
{
    Register(L"\\\\", false);
    Register(L"\\", true);
    Register(L"\\\\\\", true);
    THierarchicalEnumeratorFactory::CreateForPath(L"\\\\\\x", {});
    THierarchicalEnumeratorFactory::CreateForPath(L"\\\\x", {});
    THierarchicalEnumeratorFactory::CreateForPath(L"C:\\x", {});
    EXPECT_EQ(fLog, (std::vector<std::wstring>{L"\\\\\\ \\\\\\x", L"\\ \\\\x", L"default C:\\x"}));
}

TEST_F(HierarchicalEnumeratorFactoryTest, OpensFileUrlsAsPathsAndRefusesUnknownSchemes)
{
    Register(L"exchange:", false);
    // The scheme is matched without regard to case, and an optional // after it is dropped. The
    // exchange kind, in contrast, receives its URL whole.
    THierarchicalEnumeratorFactory::CreateFor(L"FILE:c:\\temp", {});
    THierarchicalEnumeratorFactory::CreateFor(L"file://c:\\temp", {});
    THierarchicalEnumeratorFactory::CreateFor(L"exchange:srv", {});
    EXPECT_EQ(fLog, (std::vector<std::wstring>{L"default c:\\temp", L"default c:\\temp", L"exchange: exchange:srv"}));
    try {
        THierarchicalEnumeratorFactory::CreateFor(L"ftp:x", {});
        FAIL() << "an unknown scheme was accepted";
    } catch (const EInvalidArgumentValue& error) {
        EXPECT_NE(error.Message().find(L"Unknown protocol in URL"), std::wstring::npos) << error.Message();
        EXPECT_NE(error.Message().find(L"ftp:x"), std::wstring::npos) << error.Message();
    }
}

TEST(HierarchicalEnumeratorFactoryUrlTest, TakesUrlsApart)
{
    // Just one pair of slashes goes with the scheme, so a server path keeps its own two. A text
    // shorter than the scheme gives an empty path.
    EXPECT_EQ(THierarchicalEnumeratorFactory::ExtractPath(L"file:", L"file:////server"), L"//server");
    EXPECT_EQ(THierarchicalEnumeratorFactory::ExtractPath(L"file:", L"fi"), L"");

    // The parts are cut at the first two semicolons, so a password may hold further ones. The
    // labels are skipped by length and not compared: five characters before the user, four before
    // the password, as the X and Y row shows.
    const struct {
        const wchar_t *url, *server, *user, *password;
    } cases[] = {
        {L"exchange:srv", L"srv", L"", L""},
        {L"Exchange://srv;User:bob;Pwd:secret;x", L"srv", L"bob", L"secret;x"},
        {L"exchange:srv;User:bob", L"srv", L"bob", L""},
        {L"exchange:srv;XXXXXbob;YYYYpw", L"srv", L"bob", L"pw"},
        {L"mail:srv;User:bob", L"", L"", L""},
    };
    for (const auto& [url, server, user, password] : cases) {
        // The texts start filled to prove that they are overwritten even when the URL has no such
        // part or another scheme.
        std::wstring serverName = L"old", userName = L"old", passwordText = L"old";
        THierarchicalEnumeratorFactory::SplitExchangeURL(url, serverName, userName, passwordText);
        EXPECT_EQ(serverName, server) << url;
        EXPECT_EQ(userName, user) << url;
        EXPECT_EQ(passwordText, password) << url;
    }
}

} // namespace
} // namespace zub
