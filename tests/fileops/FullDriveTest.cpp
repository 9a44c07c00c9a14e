/*
 * Runs copy, move and zip operations onto a small mounted drive that is expected to run out of
 * room, and checks that no file is lost or left cut short. Sources lie in a scratch folder
 * elsewhere and are filled with reproducible bytes, so the expected content can be computed again
 * from its seed instead of being kept. Each round builds its own sources and deletes the target
 * folder at its end, because the room left on the drive is shared by the rounds.
 */
#include "FileOpsFixture.h"

#include "platform/runtime/ZipFile.h"
#include "support/TestDrive.h"

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using TFlags = TFileOperationFlags;

namespace {

class TFullDriveTest : public TDriveTest {
protected:
    // The drive is asked for alone because the outcome depends on its free room, which another
    // user of it would change.
    TFullDriveTest() : TDriveTest(L"tiny", TDriveNeed::Mount, TDriveUse::Alone) {}
};

/// Distinct bytes per file that no compression shrinks, so that a file cut short or mixed up shows.
std::string Pattern(int pSeed, size_t pSize)
{
    std::string bytes(pSize, '\0');
    // The generator below must not start from zero, as shifts and exclusive-ors would keep it
    // there and give nothing but zero bytes. The small seeds used here keep it non-zero and give
    // each file its own start.
    uint32_t state = 2463534242u + static_cast<uint32_t>(pSeed);
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top eight of the 32 bits become the next byte, so all values from 0 to 255 can
        // occur.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The existence check comes first, so a missing file counts as not whole and is never read. The
// comparison covers length as well as content.
bool HoldsWhole(const std::wstring& pPath, const std::string& pBytes)
{
    return FileExistsLong(pPath) && ReadBytes(pPath) == pBytes;
}

} // namespace

TEST_F(TFullDriveTest, EveryFileStaysWholeInOnePlaceOrTheOther)
{
    constexpr int cFiles = 6;
    // Six files of 900 KiB make 5400 KiB, which must be more than the drive can take; otherwise
    // the result would be 0 and the test would fail.
    constexpr size_t cSize = size_t{900} * 1024;
    for (const TFileOperationType type : {foCopy, foMove, foZip}) {
        TFileScratch scratch;
        // No answers are scripted, so a question asked during the operation gets its default and
        // the run does not wait for a user.
        TScriptedDialogs dialogs;
        std::vector<std::wstring> sources;
        TZubFileOperationPathList list;
        for (int i = 0; i < cFiles; ++i) {
            sources.push_back(scratch / (L"f" + std::to_wstring(i) + L".bin"));
            WriteBytes(sources.back(), Pattern(i, cSize));
            list.Add(sources.back());
        }
        const std::wstring target = Scratch() + L"out";
        ForceDirectoriesLong(target);
        // Zipping takes the archive's path as its destination, the other two take the folder.
        const std::wstring destination = type == foZip ? target + L"\\all.zip" : target;
        TOperationErrors errors;
        const std::wstring log = scratch / L"op.log";
        const uint32_t result =
            TFileOperation::Execute(&list, destination, type, {fofNoErrors}, TFileCollisionBehavior::fcbKeepExisting,
                                    {}, log, nullptr, 0, &errors, {}, 0);
        const std::string what = ToUtf8(EnumName(type));
        EXPECT_NE(result, 0u) << what;
        EXPECT_FALSE(errors.empty()) << what;
        // The counts line agrees with the map: every object that stayed behind is a failed one.
        EXPECT_NE(ReadBytes(log).find("Failed objects: " + std::to_string(errors.size()) + " |"), std::string::npos)
            << what << "\n"
            << ReadBytes(log);
        for (int i = 0; i < cFiles; ++i) {
            const std::string bytes = Pattern(i, cSize);
            const std::wstring copy = target + L"\\" + TPath::ExtractFileName(sources[i]);
            const bool atSource = HoldsWhole(sources[i], bytes);
            // After a move a file may be whole on either side. A zip puts no loose copy in the
            // target, so there the source itself has to be whole.
            EXPECT_TRUE(atSource || HoldsWhole(copy, bytes)) << what << " file " << i;
            if (type != foMove) {
                EXPECT_TRUE(atSource) << what << " file " << i;
            }
            // No half file is left where the copy failed.
            if (FileExistsLong(copy)) {
                EXPECT_TRUE(HoldsWhole(copy, bytes)) << what << " file " << i;
            }
        }
        // Frees the drive for the next operation type.
        DeleteDirectoryTree(target, true);
    }
}

TEST_F(TFullDriveTest, AFileThatACopyOrMoveWasToReplaceStaysWholeWhenItFails)
{
    for (const TFileOperationType type : {foCopy, foMove}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        // The 600 KiB file has to fit and the 3500 KiB one must not, while the old one is still in
        // place.
        const std::string old = Pattern(1, size_t{600} * 1024), bigger = Pattern(2, size_t{3500} * 1024);
        const std::wstring target = Scratch() + L"out";
        WriteBytes(target + L"\\big.bin", old);
        WriteBytes(scratch / L"big.bin", bigger);
        TPaths list({scratch / L"big.bin"});
        TOperationErrors errors;
        const std::string what = ToUtf8(EnumName(type));
        EXPECT_NE(TFileOperation::Execute(&list, target, type, {fofNoErrors},
                                          TFileCollisionBehavior::fcbReplaceExisting, {}, {}, nullptr, 0, &errors, {},
                                          0),
                  0u)
            << what;
        EXPECT_TRUE(HoldsWhole(target + L"\\big.bin", old)) << what;
        EXPECT_TRUE(HoldsWhole(scratch / L"big.bin", bigger)) << what;
        EXPECT_EQ(errors.size(), 1u) << what;
        // Nothing of the attempt is left beside the file.
        EXPECT_FALSE(FileExistsLong(target + L"\\big.bin.copy~")) << what;
        EXPECT_FALSE(FileExistsLong(target + L"\\big.bin.move~")) << what;

        // One that fits replaces the file as asked.
        const std::string small = Pattern(3, 1000);
        // The list holds the path and not the content, so the same list now stands for a source of
        // 1000 bytes.
        WriteBytes(scratch / L"big.bin", small);
        EXPECT_EQ(TFileOperation::Execute(&list, target, type, {fofNoErrors},
                                          TFileCollisionBehavior::fcbReplaceExisting, {}, {}, nullptr, 0, nullptr, {},
                                          0),
                  0u)
            << what;
        EXPECT_TRUE(HoldsWhole(target + L"\\big.bin", small)) << what;
        // A copy leaves its source behind and a move takes it away, so existence must equal "is a
        // copy".
        EXPECT_EQ(FileExistsLong(scratch / L"big.bin"), type == foCopy) << what;
        EXPECT_FALSE(FileExistsLong(target + L"\\big.bin.move~")) << what;
        DeleteDirectoryTree(target, true);
    }
}

} // namespace zub
