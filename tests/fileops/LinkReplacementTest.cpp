// A file replaced by a link to its twin: refused for the same path or a missing target, and never leaving the file
// or a stranger beside it harmed when the link cannot be made.
#include "FileOpsFixture.h"

#include "fileops/FileOperationProperties.h"
#include "fileops/LinkReplacement.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

namespace zub {

TEST(ReplaceFileByHardLinkTest, TheFileGoesOnlyOnceItsLinkExists)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"copy.txt", "same bytes");
    WriteBytes(scratch / L"original.txt", "same bytes");
    EXPECT_EQ(ReplaceFileByHardLink(scratch / L"copy.txt", scratch / L"COPY.TXT", false, nullptr, nullptr, nullptr),
              1u);
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt"), "same bytes");
    EXPECT_EQ(ReplaceFileByHardLink(scratch / L"copy.txt", scratch / L"missing.txt", false, nullptr, nullptr, nullptr),
              2u);
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt"), "same bytes");

    // A file that only happens to bear the draft's name is left alone.
    WriteBytes(scratch / L"copy.txt.link~", "unrelated");
    TZUBFileOperationProperties counters;
    ASSERT_EQ(
        ReplaceFileByHardLink(scratch / L"copy.txt", scratch / L"original.txt", false, nullptr, nullptr, &counters),
        0u);
    EXPECT_EQ(counters.AffectedFiles(), 1u);
    EXPECT_EQ(GetHardLinkCount(scratch / L"original.txt", 0), 2);
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt"), "same bytes");
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt.link~"), "unrelated");
}

class TReplaceAcrossDrivesTest : public TDriveTest {};

TEST_F(TReplaceAcrossDrivesTest, AFailedLinkLeavesTheFileAndNothingBesideIt)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"copy.txt", "same bytes");
    WriteBytes(Scratch() + L"original.txt", "same bytes");
    // No hard link reaches another drive, and a read-only file cannot be deleted once its shortcut is made.
    ASSERT_TRUE(SetFileAttributesW((scratch / L"copy.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Files that only happen to bear the draft's or the shortcut's name are neither overwritten nor removed.
    const std::wstring lnk = TPath::EnsureFileExtension(scratch / L"copy.txt", L".lnk");
    WriteBytes(lnk, "unrelated shortcut");
    WriteBytes(scratch / L"copy.txt.link~", "unrelated draft");
    TZUBFileOperationProperties counters;
    EXPECT_EQ(
        ReplaceFileByHardLink(scratch / L"copy.txt", Scratch() + L"original.txt", true, nullptr, nullptr, &counters),
        1u);
    EXPECT_EQ(counters.FailedFiles(), 1u);
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt"), "same bytes");
    EXPECT_EQ(ReadBytes(lnk), "unrelated shortcut");
    EXPECT_EQ(ReadBytes(scratch / L"copy.txt.link~"), "unrelated draft");
    EXPECT_EQ(ReadBytes(Scratch() + L"original.txt"), "same bytes");
}

} // namespace zub
