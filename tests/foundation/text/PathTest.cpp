/*
 * Checks the path functions of TPath against literal paths with known results. In most tests a
 * local table pairs inputs with expected texts and one loop runs it, printing the input when a row
 * fails. The tests share no state, so their order does not matter. Only the canonical form depends
 * on the machine, through the current directory. The paths beyond the classic length limit are
 * built in code, since their exact length is what counts.
 */
#include "foundation/text/Path.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// A drive path of exactly pLength characters: C:\ and folders of ten characters.
std::wstring DrivePathOfLength(size_t pLength, std::wstring_view pRoot = L"C:\\")
{
    std::wstring path(pRoot);
    // Each folder adds 11 characters with its backslash, so at most ten are left to fill: for 247
    // the folders end at 3 + 22 * 11 = 245 and two "f" follow. The root must not be longer than
    // pLength, or the subtraction below wraps around.
    while (path.size() + 11 <= pLength)
        path += L"folder0123\\";
    path += std::wstring(pLength - path.size(), L'f');
    return path;
}

TEST(PathTest, LongPathFormStartsAbove247Characters)
{
    // These two lengths sit on either side of the limit: 247 characters stay as they are, 248 get
    // the "\\?\" prefix.
    const std::wstring at247 = DrivePathOfLength(247);
    const std::wstring at248 = DrivePathOfLength(248);
    // The root "\\server\share\" has 15 characters, which is why substr(15) below yields the part
    // behind the share. substr(2) drops the two leading backslashes, which "\\?\UNC\" replaces.
    const std::wstring longUnc = DrivePathOfLength(300, L"\\\\server\\share\\");
    const std::wstring longMask = DrivePathOfLength(301) + L"\\*";
    const struct {
        std::wstring path, expected;
    } cases[] = {
        {at247, at247},
        {at248, L"\\\\?\\" + at248},
        {longUnc, L"\\\\?\\UNC\\" + longUnc.substr(2)},
        {L"\\\\?\\" + at248, L"\\\\?\\" + at248},
        // The listing mask survives and "/" becomes "\", which "\\?\" paths need.
        {longMask, L"\\\\?\\" + longMask},
        {at248 + L"/x/../y", L"\\\\?\\" + at248 + L"\\y"},
        {L"\\\\server\\\\share\\\\" + longUnc.substr(15), L"\\\\?\\UNC\\" + longUnc.substr(2)},
    };
    for (const auto& [path, expected] : cases) {
        const std::wstring callPath = TPath::GetUnicodeAPICallPath(path);
        EXPECT_EQ(callPath, expected) << path.size();
        // The round trip is compared on the call path and not on the input, because rows such as
        // "/x/../y" are normalized on the way and do not come back as written.
        EXPECT_EQ(TPath::GetUnicodeAPICallPath(TPath::RevertUnicodeAPICallPath(callPath)), callPath) << path.size();
    }
    EXPECT_EQ(TPath::RevertUnicodeAPICallPath(L"\\\\?\\UNC\\srv\\share\\x"), L"\\\\srv\\share\\x");
    EXPECT_EQ(TPath::RevertUnicodeAPICallPath(L"\\\\?\\C:\\x"), L"C:\\x");
    EXPECT_EQ(TPath::RevertUnicodeAPICallPath(L"C:\\x"), L"C:\\x");
}

TEST(PathTest, LongRelativePartsStopAtTheDriveAndTheShareRoot)
{
    // With 30 + 1 + 240 = 271 characters this tail alone takes each path above MAX_PATH (260).
    // Surplus ".." parts must stop at the root: they may remove neither the drive nor the share,
    // with or without the "\\?\" prefix.
    const std::wstring deep = std::wstring(30, L'a') + L"\\" + std::wstring(240, L'b');
    const struct {
        std::wstring path, expected;
    } cases[] = {
        {L"C:\\..\\..\\" + deep, L"C:\\" + deep},
        {L"\\\\srv\\share\\x\\..\\..\\..\\" + deep, L"\\\\srv\\share\\" + deep},
        {L"\\\\?\\UNC\\srv\\share\\..\\" + deep, L"\\\\?\\UNC\\srv\\share\\" + deep},
        {L"\\\\?\\C:\\.\\..\\" + deep, L"\\\\?\\C:\\" + deep},
        {L"C:\\x\\.\\y\\..\\" + deep, L"C:\\x\\" + deep},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(TPath::RemoveRelativeParts(path), expected) << path.substr(0, 30);
}

TEST(PathTest, CanonicForm)
{
    std::wstring current(MAX_PATH, L'\0');
    // On success the call returns the length without the terminating null, so the resize cuts the
    // buffer down to the text itself.
    current.resize(GetCurrentDirectoryW(MAX_PATH, current.data()));
    // "C:foo" is read from the root of the drive and not from that drive's current folder. "\a"
    // takes its drive from the first two characters of the current directory, so the test has to
    // run in a folder with a drive letter. Colons are not allowed in a UNC server name, hence the
    // dashes and the suffix for the IPv6 address; "server1" shows that a plain name stays.
    const struct {
        const wchar_t* path;
        std::wstring expected;
    } cases[] = {
        {L"C:foo", L"C:\\foo"},
        {L"\\\\server\\\\share\\\\\\\\x", L"\\\\server\\share\\x"},
        {L"C:\\a\\*", L"C:\\a\\"},
        {L"\\a", current.substr(0, 2) + L"\\a"},
        {L"a\\..\\b", TPath::IncludeTrailingPathDelimiter(current) + L"b"},
        {L"\\\\fe80::1\\\\share\\x", L"\\\\fe80--1.ipv6-literal.net\\share\\x"},
        {L"\\\\server1\\\\share\\x", L"\\\\server1\\share\\x"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(TPath::MakeCanonic(path), expected) << path;
}

TEST(PathTest, CombinesAndTakesApart)
{
    // A relative part that starts with a backslash is still joined below the base: "C:\a" and "\b"
    // give "C:\a\b". A part with its own drive replaces the base.
    const struct {
        const wchar_t *base, *relative, *expected;
    } combined[] = {
        {L"C:", L"x", L"C:\\x"},        {L"x", L"", L"x"},
        {L"C:\\a", L"..\\b", L"C:\\b"}, {L"C:\\a", L"\\b", L"C:\\a\\b"},
        {L"rel", L".\\x", L"rel\\x"},   {L"rel", L"C:\\x", L"C:\\x"},
    };
    for (const auto& [base, relative, expected] : combined)
        EXPECT_EQ(TPath::Combine(base, relative), expected) << base << " + " << relative;
    // Parts that are all empty and a list without parts are different errors with different
    // exception types.
    EXPECT_THROW(TPath::Combine(L"", L""), EInvalidPathException);
    EXPECT_THROW(TPath::Combine(std::span<const std::wstring>{}), EArgumentException);
    const std::wstring parts[] = {L"C:\\a", L"b", L"c.txt"};
    EXPECT_EQ(TPath::Combine(parts), L"C:\\a\\b\\c.txt");

    // The parent keeps its closing backslash only where it is a drive root: "C:\a" gives "C:\",
    // but "C:\a\b\" gives "C:\a". A backslash at the end of the input does not hide the last name.
    const struct {
        const wchar_t *path, *parent, *name;
    } split[] = {
        {L"C:\\", L"", L""},
        {L"C:\\a", L"C:\\", L"a"},
        {L"C:\\a\\b\\", L"C:\\a", L"b"},
        {L"a\\b", L"", L"b"},
        {L"\\\\server\\share", L"\\\\server", L"share"},
        {L"\\\\server\\", L"", L""},
        {L"..\\x", L"..", L"x"},
    };
    for (const auto& [path, parent, name] : split) {
        EXPECT_EQ(TPath::GetParentFolder(path), parent) << path;
        EXPECT_EQ(TPath::ExtractFileName(path), name) << path;
    }
    // Unlike GetParentFolder, this leaves no backslash even at the drive root, and it throws when
    // the path names no file.
    EXPECT_EQ(TPath::ExtractFilePath(L"C:\\f.txt"), L"C:");
    EXPECT_EQ(TPath::ExtractFilePath(L"C:\\a\\f.txt"), L"C:\\a");
    for (const wchar_t* notAFile : {L"C:\\", L"C:\\a\\", L"\\\\srv\\share", L"\\\\srv"})
        EXPECT_THROW(TPath::ExtractFilePath(notAFile), EInvalidArgumentValue) << notAFile;

    EXPECT_EQ(TPath::GetDepth(L"C:\\a\\b"), 2);
    EXPECT_EQ(TPath::GetDepth(L"C:\\"), 0);
    EXPECT_EQ(TPath::ExtractFullPathWithoutDrive(L"\\\\srv\\share\\a"), L"a");
    EXPECT_EQ(TPath::ExtractFullPathWithoutDrive(L"C:\\a\\b"), L"a\\b");
    EXPECT_EQ(TPath::GetDomain(L"\\\\host\\share\\x"), L"host");
    EXPECT_EQ(TPath::RemoveDriveIndicatorChar(L"\\\\host\\share"), L"_UNC_\\host\\share");
    EXPECT_EQ(TPath::RemoveDriveIndicatorChar(L"C:\\x"), L"C\\x");
    EXPECT_EQ(TPath::RemoveDriveIndicatorChar(L"C:"), L"C");
    // The drive counts as one of the two parts removed: "C:" and "a" go, "b\c" stays.
    EXPECT_EQ(TPath::RemoveLeadingParentDirectories(L"C:\\a\\b\\c", 2), L"b\\c");
    std::wstring wildcards;
    EXPECT_EQ(TPath::SplitPathWithWildcards(L"C:\\a\\*\\b\\*.txt", wildcards), L"C:\\a\\");
    EXPECT_EQ(wildcards, L"*\\b\\*.txt");
    // The question mark in "\\?\" is no wildcard. The call also has to clear the text that the
    // previous one left in wildcards.
    EXPECT_EQ(TPath::SplitPathWithWildcards(L"\\\\?\\C:\\a", wildcards), L"\\\\?\\C:\\a");
    EXPECT_EQ(wildcards, L"");
}

TEST(PathTest, Extensions)
{
    EXPECT_EQ(TPath::EnsureFileExtension(L"a\\report.", L"txt"), L"a\\report.txt");
    EXPECT_EQ(TPath::EnsureFileExtension(L"a\\report.TXT", L".txt"), L"a\\report.TXT");
    // Only a period in the last part starts an extension, so the one in the folder "a.b" is left
    // alone.
    EXPECT_EQ(TPath::ReplaceFileExtension(L"a.b\\c.doc", L"pdf"), L"a.b\\c.pdf");
    EXPECT_EQ(TPath::ReplaceFileExtension(L"a.b\\c", L"pdf"), L"a.b\\c.pdf");
    EXPECT_EQ(TPath::RemoveFileExtension(L"x.TAR.gz", L"tar.GZ"), L"x");
    EXPECT_EQ(TPath::AddFileNameInFix(L"a\\b.txt", L"_1"), L"a\\b_1.txt");
    // The last argument is the longest extension accepted: "html" has four letters and gives
    // nothing, it is not cut to "htm".
    EXPECT_EQ(TPath::ExtractFileExtension(L"a.html", 3), L"");
    EXPECT_EQ(TPath::ExtractFileExtension(L"a.htm", 3), L"htm");
}

TEST(PathTest, ValidNames)
{
    EXPECT_EQ(TPath::GetValidFileName(L"a:b*c", L'_'), L"a_b_c");
    EXPECT_EQ(TPath::GetValidFileName(L" name\x01", L'_'), L"name_");
    // With the last argument true the name is limited to eight characters and its periods are
    // replaced too.
    EXPECT_EQ(TPath::GetValidFileName(L"long.name.txt", L'_', true), L"long_nam");
    EXPECT_EQ(TPath::GetValidDirectoryPath(L"C:\\a \\ b", L'_'), L"C:\\a\\b");
    EXPECT_EQ(TPath::GetValidDirectoryPath(L"\\\\srv\\x", L'_'), L"\\\\srv\\x");
    // A replacement of 0 deletes the invalid character instead of exchanging it.
    EXPECT_EQ(TPath::GetValidDirectoryPath(L"C:\\a<b\\\\c", 0), L"C:\\ab\\c");
    EXPECT_EQ(TPath::GetValidFilePath(L"C:\\a?\\b|c.txt", L'_'), L"C:\\a_\\b_c.txt");
}

TEST(PathTest, HowPathsRelate)
{
    EXPECT_FALSE(TPath::IsSubPathOf(L"C:\\a", L"C:\\a"));
    // Whole folder names are compared: "C:\ab" begins with the text "C:\a" but does not lie below
    // it.
    EXPECT_FALSE(TPath::IsSubPathOf(L"C:\\a", L"C:\\ab"));
    EXPECT_TRUE(TPath::IsSubPathOf(L"C:\\a", L"c:\\A\\b"));
    EXPECT_FALSE(TPath::IsSubPathOf(L"", L"C:\\a"));

    std::wstring superior;
    const std::wstring together[] = {L"C:\\a\\f1.txt", L"C:\\a\\b\\f2.txt"};
    EXPECT_TRUE(TPath::GetSuperiorPath(together, true, superior));
    EXPECT_EQ(superior, L"C:\\a");
    const std::wstring apart[] = {L"C:\\a\\f1.txt", L"D:\\f2.txt"};
    // On failure the output is emptied, so the "C:\a" of the call before does not survive.
    EXPECT_FALSE(TPath::GetSuperiorPath(apart, true, superior));
    EXPECT_EQ(superior, L"");
    EXPECT_TRUE(TPath::GetSuperiorPath(L"C:\\a\\b", L"C:\\a\\", false, superior));
    EXPECT_EQ(superior, L"C:\\a\\");

    EXPECT_TRUE(TPath::ShareSameRoot(L"c:\\x", L"C:\\y\\z"));
    // The root of a UNC path is server and share together, so the same server alone is not enough.
    EXPECT_FALSE(TPath::ShareSameRoot(L"\\\\srv\\one\\x", L"\\\\srv\\two\\x"));
    EXPECT_TRUE(TPath::IsRooted(L"\\\\srv"));
    EXPECT_FALSE(TPath::IsRooted(L"C:"));
    EXPECT_FALSE(TPath::IsPath(L"C:\\a*"));
    // The position counts from 1: 2 is the slash. Position 4 lies behind the text and gives false.
    EXPECT_TRUE(TPath::IsPathDelimiter(L"a/b", 2));
    EXPECT_FALSE(TPath::IsPathDelimiter(L"a/b", 4));
}

} // namespace
} // namespace zub
