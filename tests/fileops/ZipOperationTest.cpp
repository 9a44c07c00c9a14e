#include "FileOpsFixture.h"

#include "foundation/files/ZipUtils.h"
#include "platform/runtime/ZipFile.h"

#include <algorithm>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TFileCollisionBehavior;
using TFlags = TFileOperationFlags;

namespace {

uint32_t Zip(TZubFileOperationPathList& pList, const std::wstring& pArchive, TFlags pFlags,
             TFileCollisionBehavior pCollision = fcbKeepExisting, TOperationErrors* pErrors = nullptr, int pLevel = 0)
{
    return TFileOperation::Execute(&pList, pArchive, foZip, pFlags, pCollision, {}, {}, nullptr, 0, pErrors, {},
                                   pLevel);
}

std::vector<std::wstring> Names(const std::wstring& pArchive)
{
    std::vector<std::wstring> names;
    for (const TZipEntry& entry : TZipFile(pArchive, TZipOpenMode::zmRead).Entries())
        names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
}

std::string EntryBytes(const std::wstring& pArchive, const std::wstring& pName)
{
    const TZipFile zip(pArchive, TZipOpenMode::zmRead);
    const auto index = zip.IndexOf(pName);
    if (!index)
        return "<none>";
    const std::vector<std::byte> bytes = zip.Read(*index);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::wstring Stored(std::wstring pPath)
{
    std::replace(pPath.begin(), pPath.end(), L'\\', L'/');
    return pPath;
}

/// A progress display that is cancelled from the start.
class TCancelledProgress final : public IZubProgressControl {
public:
    int GetMax() override { return 100; }
    void SetMax(int) override {}
    void SetCaption(std::wstring_view) override {}
    void StepIt() override {}
    void StepIt(int, std::wstring_view, std::wstring_view) override {}
    void StepBy(int) override {}
    void Show() override {}
    void Close() override {}
    bool IsCancelled() override { return true; }
};

} // namespace

TEST(ZipOperationTest, FilesGoIntoTheArchiveAndOnlyThenAway)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"Docs\\a.txt", "alpha");
    WriteBytes(scratch / L"Docs\\sub\\b.txt", "beta");
    WriteBytes(scratch / L"c.txt", "gamma");
    TPaths list({scratch / L"Docs", scratch / L"c.txt"});
    ASSERT_EQ(Zip(list, scratch / L"Out\\arch", {fofNoErrors, fofCreateDestination}), 0u);
    const std::wstring archive = scratch / L"Out\\arch.zip";
    const THostResult check = RunOnHost({L"unzip", L"-t", FromUtf8(HostPath(archive))});
    EXPECT_EQ(check.ExitCode, 0u) << check.Output;
    EXPECT_EQ(Names(archive), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt"}));
    EXPECT_EQ(EntryBytes(archive, L"b.txt"), "beta");
    EXPECT_FALSE(FileExistsLong(scratch / L"Docs\\a.txt"));
    EXPECT_FALSE(FileExistsLong(scratch / L"c.txt"));
    EXPECT_TRUE(LongPathDirectoryExists(scratch / L"Docs\\sub")) << "the emptied folders stay";
}

TEST(ZipOperationTest, StoredNamesFollowTheFlags)
{
    const std::wstring sample = L"Docs\\a.txt";
    const struct {
        TFlags flags;
        int level;
        bool withDrive, withPath;
    } cases[] = {
        {{}, 0, false, false},
        // A level of 0 keeps the drive: the dispatcher adds the drive flag for it.
        {{fofPreserveDirStructure}, 0, true, true},
        {{fofPreserveDirStructure}, 1, false, true},
        {{fofPreserveDirStructure, fofIncludeDriveInDestPath}, 1, true, true},
    };
    for (const auto& [flags, level, withDrive, withPath] : cases) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        const std::wstring file = scratch / sample;
        WriteBytes(file, "a");
        TPaths list({file});
        ASSERT_EQ(Zip(list, scratch / L"names.zip", flags + TFlags{fofNoErrors}, fcbKeepExisting, nullptr, level), 0u);
        const std::wstring expected = !withPath   ? L"a.txt"
                                      : withDrive ? Stored(TPath::RemoveDriveIndicatorChar(file))
                                                  : Stored(file.substr(3));
        EXPECT_EQ(Names(scratch / L"names.zip"), std::vector<std::wstring>{expected}) << flags.ToString();
    }
}

TEST(ZipOperationTest, NoSourceIsLostToASecondOfTheSameName)
{
    for (const TFileCollisionBehavior collision : {fcbKeepExisting, fcbReplaceExisting, fcbRenameExisting}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        WriteBytes(scratch / L"one\\a.txt", "one");
        WriteBytes(scratch / L"two\\a.txt", "two");
        TOperationErrors errors;
        TPaths list({scratch / L"one\\a.txt", scratch / L"two\\a.txt"});
        EXPECT_EQ(Zip(list, scratch / L"same.zip", {fofNoErrors}, collision, &errors), 80u);
        EXPECT_EQ(EntryBytes(scratch / L"same.zip", L"a.txt"), "one");
        EXPECT_FALSE(FileExistsLong(scratch / L"one\\a.txt"));
        EXPECT_EQ(ReadBytes(scratch / L"two\\a.txt"), "two");
        EXPECT_EQ(errors, (TOperationErrors{{scratch / L"two\\a.txt", 80}}));
    }
}

TEST(ZipOperationTest, EntriesFromBeforeTheRunAreKeptOrReplacedByChoice)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring archive = scratch / L"kept.zip";
    WriteBytes(scratch / L"a.txt", "old");
    TPaths first({scratch / L"a.txt"});
    ASSERT_EQ(Zip(first, archive, {fofNoErrors}), 0u);

    WriteBytes(scratch / L"a.txt", "newer");
    TPaths keep({scratch / L"a.txt"});
    EXPECT_EQ(Zip(keep, archive, {fofNoErrors}, fcbKeepExisting), 80u);
    EXPECT_EQ(ReadBytes(scratch / L"a.txt"), "newer");

    TPaths rename({scratch / L"a.txt"});
    EXPECT_EQ(Zip(rename, archive, {fofNoErrors}, fcbRenameExisting), 0u);
    const std::vector<std::wstring> names = Names(archive);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(L"a (") && names[0].ends_with(L").txt")) << ToUtf8(names[0]);
    EXPECT_EQ(EntryBytes(archive, names[0]), "old");
    EXPECT_EQ(EntryBytes(archive, L"a.txt"), "newer");

    WriteBytes(scratch / L"a.txt", "newest");
    TPaths replace({scratch / L"a.txt"});
    EXPECT_EQ(Zip(replace, archive, {fofNoErrors}, fcbReplaceExisting), 0u);
    EXPECT_EQ(EntryBytes(archive, L"a.txt"), "newest");
    EXPECT_FALSE(FileExistsLong(scratch / L"a.txt"));
}

TEST(ZipOperationTest, TheArchiveIsNotItsOwnSource)
{
    // However the destination is spelled, the archive inside the zipped folder stays and keeps its entries.
    for (const std::wstring spelling : {L"Docs\\inside.zip", L"Docs\\..\\Docs\\inside", L"docs\\.\\INSIDE.ZIP"}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        WriteBytes(scratch / L"Docs\\a.txt", "a");
        {
            TZipFile zip(scratch / L"Docs\\inside.zip", TZipOpenMode::zmCreate);
            zip.AddBytes(L"earlier.txt", {std::byte{'e'}});
            zip.Close();
        }
        TPaths list({scratch / L"Docs"});
        EXPECT_EQ(Zip(list, scratch / spelling, {fofNoErrors}), 0u) << ToUtf8(spelling);
        EXPECT_EQ(Names(scratch / L"Docs\\inside.zip"), (std::vector<std::wstring>{L"a.txt", L"earlier.txt"}))
            << ToUtf8(spelling);
        EXPECT_FALSE(FileExistsLong(scratch / L"Docs\\a.txt")) << ToUtf8(spelling);
    }
}

TEST(ZipOperationTest, AFolderLinkIsNotWalkedAndItsTargetKeepsItsFiles)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"target\\keep.txt", "kept");
    MakeHostLink(scratch / L"target", scratch / L"link");
    ASSERT_TRUE(IsReparsePoint(scratch / L"link"));
    TOperationErrors errors;
    TPaths list({scratch / L"link"});
    EXPECT_EQ(Zip(list, scratch / L"out.zip", {fofNoErrors}, fcbKeepExisting, &errors), 50u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"link", 50}}));
    EXPECT_EQ(ReadBytes(scratch / L"target\\keep.txt"), "kept");
}

TEST(ZipOperationTest, AnArchiveThatCannotBeOpenedIsNotOfAnUnknownType)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"a.txt", "a");
    WriteBytes(scratch / L"not.zip", "this is no archive");
    WriteBytes(scratch / L"held.zip", "held");
    TPaths list({scratch / L"a.txt"});
    EXPECT_EQ(Zip(list, scratch / L"not.zip", {fofNoErrors}), 1392u);
    {
        const TFileHandle held =
            CreateFileLong(scratch / L"held.zip", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0);
        ASSERT_TRUE(held);
        EXPECT_EQ(Zip(list, scratch / L"held.zip", {fofNoErrors}), 5u);
    }
    EXPECT_EQ(ReadBytes(scratch / L"a.txt"), "a");
}

TEST(ZipOperationTest, ACancelLeavesNoNewArchiveAndEverySource)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    SetWinProgressDialogFactory([](HWND, bool, TCommonAVI) { return std::make_shared<TCancelledProgress>(); });
    WriteBytes(scratch / L"a.txt", "a");
    WriteBytes(scratch / L"b.txt", "b");
    TPaths list({scratch / L"a.txt", scratch / L"b.txt"});
    const uint32_t result = Zip(list, scratch / L"cancelled.zip", {fofNoErrors});
    SetWinProgressDialogFactory({});
    EXPECT_EQ(result, 1223u);
    EXPECT_FALSE(FileExistsLong(scratch / L"cancelled.zip"));
    EXPECT_EQ(ReadBytes(scratch / L"a.txt"), "a");
    EXPECT_EQ(ReadBytes(scratch / L"b.txt"), "b");
}

TEST(ZipUtilsInteropTest, ReadsWhatTheHostsZipWroteAndStaysInItsFolder)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"in\\dir\\core.xml", "<core/>");
    const std::string host = HostPath(scratch / L"in");
    const THostResult made = RunOnHost({L"/bin/sh", L"-c", FromUtf8("cd '" + host + "' && zip -q -r ../made.zip dir")});
    ASSERT_EQ(made.ExitCode, 0u) << made.Output;
    EXPECT_EQ(ExtractFileFromZip(scratch / L"made.zip", scratch / L"out", L"CORE.XML", false),
              scratch / L"out\\core.xml");
    EXPECT_EQ(ReadBytes(scratch / L"out\\core.xml"), "<core/>");

    // A stored name that climbs out of the target folder is never written there.
    const THostResult crafted = RunOnHost({L"python3", L"-c",
                                           FromUtf8("import zipfile; z = zipfile.ZipFile('" + HostPath(scratch.Path()) +
                                                    "/evil.zip', 'w'); z.writestr('../../evil.txt', 'x'); z.close()")});
    ASSERT_EQ(crafted.ExitCode, 0u) << crafted.Output;
    std::wstring written;
    try {
        written = ExtractFileFromZip(scratch / L"evil.zip", scratch / L"deep\\target", L"evil.txt", true);
    } catch (const EZipException&) {
    }
    EXPECT_FALSE(FileExistsLong(scratch / L"evil.txt"));
    // Without the stored path only its last part is used, so the file is written, inside the folder.
    EXPECT_EQ(ExtractFileFromZip(scratch / L"evil.zip", scratch / L"flat", L"evil.txt", false),
              scratch / L"flat\\evil.txt");
    EXPECT_EQ(ReadBytes(scratch / L"flat\\evil.txt"), "x");
    if (!written.empty()) {
        EXPECT_TRUE(written.starts_with(scratch / L"deep\\target\\")) << ToUtf8(written);
    }
}

TEST(ZipOperationTest, ASourceThatCannotBeDeletedCountsOnlyAsFailed)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"a.txt", "alpha");
    WriteBytes(scratch / L"b.txt", "beta");
    const std::wstring log = scratch / L"zip.log";
    TOperationErrors errors;
    uint32_t result = 0;
    {
        // Readable for the archive, but not to be deleted while it is open.
        const TFileHandle held = CreateFileLong(scratch / L"b.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, 0);
        TPaths list({scratch / L"a.txt", scratch / L"b.txt"});
        result = TFileOperation::Execute(&list, scratch / L"arch", foZip, {fofNoErrors}, fcbKeepExisting, {}, log,
                                         nullptr, 0, &errors, {}, 0);
    }
    EXPECT_EQ(result, 32u);
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"b.txt", 32}}));
    EXPECT_FALSE(FileExistsLong(scratch / L"a.txt"));
    EXPECT_EQ(ReadBytes(scratch / L"b.txt"), "beta");
    EXPECT_EQ(EntryBytes(scratch / L"arch.zip", L"b.txt"), "beta");
    const std::string text = ReadBytes(log);
    EXPECT_NE(text.find("Affected objects: 1 | Failed objects: 1 | Invalid objects: 0"), std::string::npos) << text;
}

} // namespace zub
