/*
 * Runs the file functions on real files, mostly inside a TFileScratch that each such test makes
 * for itself. Many results are checked from outside as well: Host runs tools such as iconv, head
 * and find on the same files, so a mistake shared by the writing and the reading function still
 * shows. PendingRenames looks into the registry for deletions put off to a restart, and
 * ReparseReply builds link data in memory, so decoding is tested without making links. Most
 * functions here return 0 or a system error code, while MoveFileLong reports failure by an
 * exception.
 */
#include "FileFixture.h"

#include "foundation/files/PathChecks.h"
#include "foundation/files/ReparseData.h"

#include <cstring>

namespace zub {

namespace {

/// The names waiting for deletion at the next restart.
std::wstring PendingRenames()
{
    // RegGetValueW counts in bytes, so the 65536 characters are passed as 131072 bytes. A missing
    // value, or one that does not fit, gives an empty string.
    std::wstring names(65536, L'\0');
    DWORD size = static_cast<DWORD>(names.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, names.data(),
                     &size) != ERROR_SUCCESS)
        return {};
    // The size comes back in bytes too. The names stay separated by null characters, which do not
    // stop a search in a std::wstring.
    names.resize(size / sizeof(wchar_t));
    return names;
}

// Takes plain integers because std::byte has no implicit conversion from them; each value must lie
// within 0 to 255 to survive the cast.
std::vector<std::byte> Bytes(std::initializer_list<int> pValues)
{
    std::vector<std::byte> bytes;
    for (int value : pValues)
        bytes.push_back(static_cast<std::byte>(value));
    return bytes;
}

/// A reply of FSCTL_GET_REPARSE_POINT: tag, the four name fields, the flags of a symbolic link, the names.
std::vector<std::byte> ReparseReply(uint32_t pTag, std::wstring_view pFirst, std::wstring_view pSecond,
                                    bool pSubstituteFirst)
{
    // The names start after 8 bytes of header, 8 bytes of name fields and, for a symbolic link
    // only, 4 bytes of flags: at 20 there, at 16 for a mount point. The data length in the header
    // stays zero.
    std::vector<std::byte> reply(8 + 8 + (pTag == IO_REPARSE_TAG_SYMLINK ? 4 : 0));
    std::memcpy(reply.data(), &pTag, 4);
    // The fields count bytes, two for each UTF-16 character.
    const uint16_t firstLength = static_cast<uint16_t>(pFirst.size() * 2),
                   secondLength = static_cast<uint16_t>(pSecond.size() * 2);
    // Offsets count from the start of the name area, not of the reply. With "Shown" first and the
    // substitute name second, the print name has offset 0 and length 10, the substitute name
    // offset 10 and length 26.
    const uint16_t substituteOffset = pSubstituteFirst ? 0 : firstLength,
                   substituteLength = pSubstituteFirst ? firstLength : secondLength,
                   printOffset = pSubstituteFirst ? firstLength : 0,
                   printLength = pSubstituteFirst ? secondLength : firstLength;
    const uint16_t fields[] = {substituteOffset, substituteLength, printOffset, printLength};
    std::memcpy(reply.data() + 8, fields, sizeof fields);
    // The names are stored in the order given, whichever role they have, and without a terminating
    // null.
    for (std::wstring_view name : {pFirst, pSecond}) {
        const size_t at = reply.size();
        reply.resize(at + name.size() * 2);
        std::memcpy(reply.data() + at, name.data(), name.size() * 2);
    }
    return reply;
}

} // namespace

TEST(FilesTest, ForcedDeletion)
{
    TFileScratch scratch;
    const std::wstring readOnly = scratch / L"read only.txt";
    Touch(readOnly);
    ASSERT_TRUE(AddFileAttributes(readOnly, FILE_ATTRIBUTE_READONLY));
    // One of the two flags is set already; for such a mix the expected answer is false.
    EXPECT_FALSE(AddFileAttributes(readOnly, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // Without force the read-only attribute stops the deletion. The file must survive this call,
    // as the forced one below has to find it.
    EXPECT_EQ(DeleteFileLong(readOnly, false), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(DeleteFileLong(readOnly, true), 0u);
    EXPECT_FALSE(FileExistsLong(readOnly));

    const std::wstring held = scratch / L"held open.txt";
    Touch(held);
    {
        // The holder shares reading only, so neither an exclusive open nor a deletion can succeed
        // while it lives. Forced deletion then falls back to the next restart and says so by its
        // own result code.
        const TFileHandle holder = CreateFileLong(held, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0);
        ASSERT_TRUE(holder);
        EXPECT_EQ(TryOpenFileExclusive(held), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(DeleteFileLong(held, true), cErrorSuccessRebootRequired);
    }
    // Only the file name is searched for, since the registry keeps the full path in the system's
    // own notation.
    EXPECT_NE(PendingRenames().find(TPath::ExtractFileName(held)), std::wstring::npos);
    // With the holder closed the file opens again: scheduling has left it in place.
    EXPECT_EQ(TryOpenFileExclusive(held), 0u);

    // A file in a missing folder is never scheduled: a file made there later would vanish at the restart.
    const std::wstring missing = scratch / L"missing folder\\later.txt";
    EXPECT_EQ(DeleteFileLong(missing, true), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(DeleteFileLong(scratch / L"missing.txt", true), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(PendingRenames().find(L"later.txt"), std::wstring::npos);
    EXPECT_EQ(PendingRenames().find(L"missing.txt"), std::wstring::npos);
}

TEST(FilesTest, TextFilesKeepTheirEncoding)
{
    TFileScratch scratch;
    const std::wstring utf16 = scratch / L"utf16.txt";
    ASSERT_EQ(WriteTextFile(utf16, L"Grüße\r\n", false, TTextFileEncoding::Utf16LE), 0u);
    // With nullopt the text follows the encoding the file already has. A wrong choice, or a second
    // mark in the middle, would show in the output of iconv, which takes the byte order from the
    // first mark.
    ASSERT_EQ(WriteTextFile(utf16, L"Ωmega\r\n", true, std::nullopt), 0u);
    EXPECT_EQ(Host({"/usr/bin/iconv", "-f", "UTF-16", "-t", "UTF-8", HostPath(utf16)}), "Grüße\r\nΩmega\r\n");

    // The three-argument form always writes UTF-8, also onto a file without a byte-order mark.
    const std::wstring plain = scratch / L"plain.txt";
    ASSERT_EQ(WriteTextFile(plain, L"x", false, TTextFileEncoding::Ansi), 0u);
    ASSERT_EQ(WriteTextFile(plain, L"ü", true), 0u);
    // Three bytes in all: the append puts no mark into the middle of the file either.
    EXPECT_EQ(Host({"/bin/cat", HostPath(plain)}), "x\xC3\xBC");

    // The folder "new" does not exist; WriteTextFile makes it.
    const std::wstring utf8 = scratch / L"new\\utf8.txt";
    ASSERT_EQ(WriteTextFile(utf8, L"a\r\nb\r\nc\r\nd\r\ne\r\n", false), 0u);
    EXPECT_EQ(Host({"/usr/bin/head", "-c", "3", HostPath(utf8)}), "\xEF\xBB\xBF");
    // The third argument limits the number of lines and the fourth skips lines first: 1 and 2 pass
    // over "a" and "b" and return "c". Below, -1 sets no limit, so skipping 4 leaves "e".
    EXPECT_EQ(ReadTextFile(utf8, false, 1, 2), L"c");
    // The line end after the last line is dropped, those between the lines stay.
    EXPECT_EQ(ReadTextFile(utf8), L"a\r\nb\r\nc\r\nd\r\ne");
    // A path in quotation marks is accepted as well.
    EXPECT_EQ(ReadTextFile(L"\"" + utf8 + L"\"", false, -1, 4), L"e");

    // Appending nothing succeeds but must not create the file.
    EXPECT_EQ(WriteTextFile(scratch / L"never.txt", L"", true), 0u);
    EXPECT_FALSE(FileExistsLong(scratch / L"never.txt"));
}

TEST(FilesTest, HardLinksShareOneReference)
{
    TFileScratch scratch;
    const std::wstring original = scratch / L"original.txt", link = scratch / L"link.txt";
    Touch(original);
    EXPECT_EQ(GetHardLinkCount(original, -1), 1);
    // The new name comes first, the existing file second.
    ASSERT_EQ(CreateFileLink(link, original, TLinkType::ltHardLink, false), 0u);
    EXPECT_EQ(GetHardLinkCount(original, -1), 2);
    EXPECT_EQ(GetHardLinkCount(scratch / L"missing", -1), -1);
    // Both names lead to one file record, so they must give the same reference; -1 stands for a
    // file that cannot be found.
    const int64_t reference = GetFileReferenceNumber(original);
    EXPECT_NE(reference, -1);
    EXPECT_EQ(GetFileReferenceNumber(link), reference);
    EXPECT_EQ(GetFileRecordNumber(link), FileReferenceToRecordNumber(reference));
    EXPECT_EQ(GetFileReferenceNumber(scratch / L"missing"), -1);

    // A reference holds a 16-bit sequence number above a 48-bit record number, so
    // 0x0003000123456789 gives 0x123456789. The error value -1 must pass through unchanged instead
    // of being masked into a large record number.
    const struct {
        int64_t reference, record;
    } cases[] = {{-1, -1}, {0x0005000000000005, 5}, {0x0003000123456789, 0x123456789}};
    for (const auto& [from, record] : cases)
        EXPECT_EQ(FileReferenceToRecordNumber(from), record);
    // A root folder, of a drive or of a share, gives one fixed constant.
    for (const wchar_t* root : {L"C:\\", L"\\\\server\\share"})
        EXPECT_EQ(GetFileReferenceNumber(root), cRootFolderReference) << ToUtf8(root);
}

TEST(FilesTest, SymbolicLinksThatAreNotMadeAreNotReported)
{
    TFileScratch scratch;
    const std::wstring target = scratch / L"target.txt";
    Touch(target);
    // The call may fail, for instance for lack of the privilege, so no particular result is
    // expected.
    const DWORD result = CreateSymbolicLinkLong(scratch / L"symlink.txt", target, 0);
    // Wherever the system claims success, the link must really be there.
    EXPECT_EQ(result == 0, IsReparsePoint(scratch / L"symlink.txt"));
}

TEST(FilesTest, ReparseRepliesAreDecodedWithinTheirBytes)
{
    const std::wstring_view substitute = L"\\??\\C:\\Target", print = L"C:\\Target";
    EXPECT_EQ(DecodeReparseTarget(ReparseReply(IO_REPARSE_TAG_SYMLINK, substitute, print, true)), L"C:\\Target");
    // The print name first: only the substitute-name offset finds the right text.
    EXPECT_EQ(DecodeReparseTarget(ReparseReply(IO_REPARSE_TAG_SYMLINK, L"Shown", substitute, false)), L"C:\\Target");
    // A mount point has no flags field, so its names start four bytes earlier than those of a
    // symbolic link.
    EXPECT_EQ(DecodeReparseTarget(ReparseReply(IO_REPARSE_TAG_MOUNT_POINT, substitute, print, true)), L"C:\\Target");
    // Another tag of the system's own is no link.
    EXPECT_EQ(DecodeReparseTarget(ReparseReply(IO_REPARSE_TAG_DEDUP, substitute, print, true)), L"");
    std::vector<std::byte> cut = ReparseReply(IO_REPARSE_TAG_MOUNT_POINT, substitute, print, true);
    // Leaves the 16 bytes before the names and 13 of the substitute name's 26, while its length
    // field still says 26. The decoder has to check against the bytes really there and give
    // nothing, not half a name.
    cut.resize(16 + substitute.size());
    EXPECT_EQ(DecodeReparseTarget(cut), L"");
    // Four bytes hold a tag and no name fields to read.
    EXPECT_EQ(DecodeReparseTarget(Bytes({0x0C, 0x00, 0x00, 0xA0})), L"");
}

TEST(FilesTest, ShortcutsLoadBackAndBackupsRotateByContent)
{
    TFileScratch scratch;
    const std::wstring target = scratch / L"target.exe";
    Touch(target);
    // The path has no extension and its folder is missing: the call adds .LNK and makes the
    // folder.
    ASSERT_EQ(CreateShortcutFile(scratch / L"shortcuts\\start", target, L"/x", SW_SHOWNORMAL, L"Start", L""), S_OK);
    EXPECT_TRUE(FileExistsLong(scratch / L"shortcuts\\start.LNK"));
    EXPECT_EQ(GetShortcutTarget(scratch / L"shortcuts\\start.LNK"), target);
    // With true, a shortcut is resolved like a link; an ordinary file still gives an empty target.
    EXPECT_EQ(GetReparsePointTarget(scratch / L"shortcuts\\start.LNK", true), target);
    EXPECT_EQ(GetReparsePointTarget(target, true), L"");

    const std::wstring log = scratch / L"app.log";
    // Without a log there is an error and no backup.
    EXPECT_EQ(RotateBackupFiles(log, 3), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(FileExistsLong(BackupFileName(log, 0)));
    // Number 0 is the newest backup. After three rounds the backups hold "three", "two" and "one";
    // the fourth moves each up by one and drops "one", so number 3 never appears.
    for (const wchar_t* content : {L"one", L"two", L"three", L"four"}) {
        Touch(log, content);
        ASSERT_EQ(RotateBackupFiles(log, 3), 0u);
    }
    EXPECT_EQ(BackupFileName(log, 1), scratch / L"app.bak1.log");
    EXPECT_EQ(ReadTextFile(BackupFileName(log, 0)), L"four");
    EXPECT_EQ(ReadTextFile(BackupFileName(log, 1)), L"three");
    EXPECT_EQ(ReadTextFile(BackupFileName(log, 2)), L"two");
    EXPECT_FALSE(FileExistsLong(BackupFileName(log, 3)));
}

TEST(FilesTest, MovesAndCopies)
{
    TFileScratch scratch;
    const std::wstring source = scratch / L"source.txt";
    Touch(source, L"content");
    EXPECT_THROW(CopyFileLong(L"", source, false), EInvalidPathException);
    ASSERT_EQ(CopyFileLong(source, scratch / L"copy.txt", true, false, true), 0u);
    Touch(scratch / L"other.txt", L"other");
    // The third argument forbids overwriting: the copy above passed because its target was new,
    // this one fails and leaves "other" untouched.
    EXPECT_EQ(CopyFileLong(source, scratch / L"other.txt", true), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadTextFile(scratch / L"other.txt"), L"other");

    // No symbolic link can be left behind here, so a note tells where the file went.
    int removed = 0;
    const std::wstring moved = scratch / L"elsewhere\\moved.txt";
    MoveFileLong(source, moved, 0, true, false, TLinkType::ltSymbolicLink, false, removed, true, false);
    EXPECT_EQ(ReadTextFile(moved), L"content");
    // Where the system did make the link, no note is looked for. The note's name adds .txt to the
    // full old name, giving source.txt.txt.
    if (!IsReparsePoint(source)) {
        EXPECT_NE(ReadTextFile(source + L".txt").find(moved), std::wstring::npos);
    }
    EXPECT_THROW(
        MoveFileLong(scratch / L"gone", moved, 0, false, false, TLinkType::ltNone, false, removed, false, false),
        EOSError);
    EXPECT_EQ(MoveFileCreatingFolder(scratch / L"copy.txt", scratch / L"new\\copy.txt"), 0u);
    // ltNone names no kind of link, so there is nothing to create and the call raises.
    EXPECT_THROW(CreateFileLink(scratch / L"x", moved, TLinkType::ltNone, false), EUnknownEnumException);
    EXPECT_EQ(GetCompressedFileSizeLong(scratch / L"gone", false), -1);
    EXPECT_EQ(GetCompressedFileSizeLong(moved, false), 10); // the byte-order mark and "content"
}

TEST(FilesTest, LongNonAsciiTreeSeenFromTheHost)
{
    TFileScratch scratch;
    std::wstring folder = scratch.Path();
    // Adds folders until the path has at least 320 characters, well beyond MAX_PATH; none of them
    // exists before WriteTextFile below makes the chain.
    for (int level = 0; folder.size() < 320; ++level)
        folder += L"\\Ordner für Größen " + std::to_wstring(level) + L" – Ünïcödé";
    ASSERT_GT(folder.size(), 300u);
    // This prefix lifts the MAX_PATH limit for the wide API calls.
    ASSERT_TRUE(TPath::GetUnicodeAPICallPath(folder).starts_with(L"\\\\?\\"));
    const std::wstring file = folder + L"\\Datei ß.txt";
    ASSERT_EQ(WriteTextFile(file, L"Inhalt", false), 0u);
    ASSERT_EQ(CopyFileLong(file, folder + L"\\Kopie ß.txt", false), 0u);
    int removed = 0;
    MoveFileLong(folder + L"\\Kopie ß.txt", folder + L"\\Verschoben ß.txt", 0, false, false, TLinkType::ltNone, false,
                 removed, false, false);
    // Three bytes of mark and six letters.
    EXPECT_EQ(GetFileSizeLong(file), 9);
    EXPECT_EQ(ListFilesRecursive(scratch.Path(), false, true, false),
              (std::vector<std::wstring>{L"Datei ß.txt", L"Verschoben ß.txt"}));
    const std::string seen = Host({"/usr/bin/find", HostPath(scratch.Path()), "-type", "f"});
    // The host must see the same names in UTF-8, which shows that they reached the disk unchanged.
    EXPECT_NE(seen.find(ToUtf8(TPath::ExtractFileName(folder)) + "/Datei ß.txt"), std::string::npos) << seen;
    EXPECT_NE(seen.find("/Verschoben ß.txt"), std::string::npos) << seen;

    // Must equal the name built for level 0 above, as the whole chain hangs below that folder.
    EXPECT_EQ(DeleteDirectoryTree(scratch.Path() + L"\\" + L"Ordner für Größen 0 – Ünïcödé", false), 0u);
    // The option -mindepth 1 leaves out the scratch folder itself, so empty output means that
    // nothing remains.
    EXPECT_EQ(Host({"/usr/bin/find", HostPath(scratch.Path()), "-mindepth", "1"}), "");
}

} // namespace zub
