/*
 * Checks version numbers as text, in comparisons and as floating-point numbers, then the reading
 * of version resources from files. The resource tests use the built program, a text file without a
 * resource and a copy that is deleted between two reads to show what the cache keeps.
 */
#include "foundation/drives/Version.h"

#include "foundation/core/System.h"
#include "foundation/files/FileFixture.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(VersionTest, ParsesPrintsAndCompares)
{
    const TVersion parsed = TVersion::Parse(L" 3.1.4.1 rc2 ");
    EXPECT_EQ(parsed.Major(), 3);
    EXPECT_EQ(parsed.Bugfix(), 1);
    EXPECT_EQ(parsed.ExtraInfo(), L"rc2");
    EXPECT_EQ(parsed.ToString(), L"3.1.4.1 rc2");
    // At least two numbers are printed, so "7" becomes "7.0". A part that is no number counts as
    // 0, as in "2.x.3", and a dot after the extra text starts no further number.
    const struct {
        const wchar_t *text, *printed;
    } texts[] = {
        {L"2.0.3.332", L"2.0.3.332"}, {L"1.2 beta.3", L"1.2 beta.3"}, {L"7", L"7.0"}, {L"", L"0.0"},
        {L"2.0.0.5", L"2.0.0.5"},     {L"2.x.3", L"2.0.3"},
    };
    for (const auto& [text, printed] : texts)
        EXPECT_EQ(TVersion::Parse(text).ToString(), printed) << text;

    EXPECT_EQ(TVersion(2, 0, 3, 0), TVersion(2, 0, 3, 9)) << "no build number matches any";
    EXPECT_EQ(TVersion(2, 0, 3, 9), TVersion(2, 0, 3, 0));
    EXPECT_LT(TVersion(2, 0, 3, 9), TVersion(2, 0, 4, 0));
    EXPECT_LT(TVersion(2, 0, 3, 332), TVersion(2, 0, 3, 400));
    EXPECT_EQ(TVersion::Parse(L"1.0.0.5 beta"), TVersion::Parse(L"1.0.0.5 BETA"));
    EXPECT_TRUE(TVersion::Parse(L"1.0 beta").Lesser(TVersion::Parse(L"1.0 gamma")));
    EXPECT_FALSE(TVersion::Invalid().IsValid());
    // The second number counts in tenths without a limit: 3 + 12 / 10 = 4.2.
    EXPECT_DOUBLE_EQ(TVersion(3, 12, 0, 0).AsDouble(), 4.2);
}

TEST(VersionTest, StoredNumbersReadBackWhole)
{
    const struct {
        double number;
        // Each decimal is one number of the version: 2.03 is 2, 0 and 3. Such fractions have no
        // exact binary form, so cutting off without rounding could turn the 3 into a 2.
        TVersion version;
    } numbers[] = {{2.03, {2, 0, 3, 0}}, {1.25, {1, 2, 5, 0}}, {3.0, {3, 0, 0, 0}}, {0.99, {0, 9, 9, 0}}};
    for (const auto& [number, version] : numbers) {
        const TVersion read = TVersion::FromDouble(number);
        // Compared as text, since a fourth number of 0 would equal any other under ==.
        EXPECT_EQ(read.ToString(), version.ToString()) << number;
        EXPECT_DOUBLE_EQ(read.AsDoubleDetailed(), number);
    }
}

/// The program itself, whose version resource windres builds from the project's version.
std::wstring ProgramFixture()
{
    // The test executable is expected one folder below the program.
    return TSystem::GetExecutableDir() + L"\\..\\Brisklocate.exe";
}

TEST(VersionTest, TheProgramsResourceYieldsEveryLine)
{
    const std::wstring program = ProgramFixture();
    const std::wstring version = ZUB_VERSION_TEXT;
    const std::wstring all = TVersion::GetFileInfo(TFileInfoKey::fiAll, program, true);
    // The internal name is the product's number in the maker's catalogue, set at build time.
    const std::wstring internal = TVersion::GetFileInfo(TFileInfoKey::fiInternalName, program, false);
    EXPECT_FALSE(internal.empty());
    EXPECT_EQ(internal.find_first_not_of(L"0123456789"), std::wstring::npos) << internal;
    // The order, the space after each equals sign and the missing line break at the end are all
    // part of the result.
    EXPECT_EQ(all, L"CompanyName= Brisklocate developers\r\n"
                   L"FileDescription= Brisklocate: finds files and folders by name as you type\r\n"
                   L"FileVersion= " +
                       version + L"\r\nInternalName= " + internal +
                       L"\r\n"
                       L"LegalCopyRight= Brisklocate developers\r\nLegalTradeMarks= \r\n"
                       L"OriginalFileName= Brisklocate.exe\r\nProductName= Brisklocate\r\nProductVersion= " +
                       version +
                       L"\r\nComments= \r\nSpecialBuildStr= \r\nPrivateBuildStr= \r\n"
                       L"FileFunction= Application\r\nDebugBuild= 0\r\nPreRelease= 0\r\nSpecialBuild= 0\r\n"
                       L"PrivateBuild= 0\r\nPatched= 0\r\nInfoInferred= 0");
    EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiVersionAll, program, false), version + L" (" + version + L")");
    EXPECT_EQ(TVersion::GetFileVersion(program, false), TVersion::Parse(version));
    EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiProductName, program, false), L"Brisklocate");

    TFileScratch scratch;
    const std::wstring plain = scratch / L"plain.txt";
    Host({"/bin/sh", "-c", "printf 'x' > '" + HostPath(plain) + "'"});
    const std::wstring none = TVersion::GetFileInfo(TFileInfoKey::fiAll, plain, true);
    // Nineteen lines are joined by 18 breaks, so a file without a version resource still lists
    // each key.
    EXPECT_EQ(std::count(none.begin(), none.end(), L'\n'), 18);
    // Texts stay empty there, while the flags are printed as 0.
    EXPECT_NE(none.find(L"FileFunction= \r\nDebugBuild= 0"), std::wstring::npos) << ToUtf8(none);
    EXPECT_EQ(TVersion::GetFileVersionFloat(plain, false), -1);
    EXPECT_EQ(TVersion::GetFileVersion(scratch / L"missing.exe", true), TVersion(0, 0, 0, 0));
}

TEST(VersionTest, ProductVersionsAreReadOncePerPath)
{
    TFileScratch scratch;
    const std::wstring copy = scratch / L"copy.exe";
    ASSERT_TRUE(CopyFileW(ProgramFixture().c_str(), copy.c_str(), FALSE));
    const std::wstring version = ZUB_VERSION_TEXT;
    EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiProductVersion, copy, false), version);
    // Gone from the disk, still known to the cache.
    ASSERT_TRUE(DeleteFileW(copy.c_str()));
    // The scratch path is new, so the first read above filled the cache for it and this one needs
    // no file.
    EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiProductVersion, copy, false), version);
    // The file version is not answered from that cache, so the deleted file yields empty text.
    EXPECT_EQ(TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, copy, false), L"");
}

} // namespace
} // namespace zub
