// An export onto a drive that fills up on the way: a clear message, and the file that stood there before keeps
// every byte, whether the export was to replace it or to add to it.
#include "ExportFixture.h"
#include "app/export/TreeFileExport.h"
#include "foundation/files/Files.h"
#include "support/TestDrive.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class FullDiskExportTest : public TDriveTest {
protected:
    // The drive fills up: no test beside it may write there meanwhile.
    FullDiskExportTest() : TDriveTest(L"tiny", TDriveNeed::Mount, TDriveUse::Alone) {}
};

/// Fills the drive up to about pLeft bytes with a file of the scratch folder.
void FillUpTo(const std::wstring& pFolder, uint64_t pLeft)
{
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(pFolder.c_str(), &free, nullptr, nullptr));
    if (free.QuadPart <= pLeft)
        return;
    const std::wstring filler = pFolder + L"filler.bin";
    const HANDLE file = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<char> block(size_t{64} * 1024, 'f');
    for (uint64_t left = free.QuadPart - pLeft; left > 0;) {
        const DWORD size = static_cast<DWORD>(std::min<uint64_t>(left, block.size()));
        DWORD written = 0;
        if (!WriteFile(file, block.data(), size, &written, nullptr) || written == 0)
            break;
        left -= written;
    }
    CloseHandle(file);
}

} // namespace

TEST_F(FullDiskExportTest, AFullDiskIsReportedAndTheEarlierFileKeepsEveryByte)
{
    if (IsSkipped() || HasFailure())
        return;
    // Some 3 MB of rows: more than the drive has left.
    std::vector<std::vector<std::wstring>> rows;
    for (int i = 0; i < 30000; ++i)
        rows.push_back({L"A rather long file name number " + std::to_wstring(i) + L".txt",
                        L"T:\\Some\\Folder\\Deep\\Below\\The\\Root\\" + std::to_wstring(i % 97)});
    TTextTree list({L"Name", L"Path"}, std::move(rows));
    TTextTree small({L"Name", L"Path"}, {{L"kept.txt", L"T:\\"}});
    const std::wstring folder = Scratch() + L"\\";
    FillUpTo(folder, uint64_t{256} * 1024);
    for (const wchar_t* name : {L"list.txt", L"list.csv", L"list.htm", L"list.rtf", L"list.xlsx"}) {
        const std::wstring path = folder + name;
        for (const bool append : {false, true}) {
            TAnsweringDialogs dialogs;
            DeleteFileW(path.c_str());
            ASSERT_EQ(
                ExportTreeToFile(small.Tree(), path, false, true, L";", L"", false, false, nullptr, L" ", L"", false),
                0u)
                << ToUtf8(name);
            const std::string before = FileText(path);
            const uint32_t result =
                ExportTreeToFile(list.Tree(), path, append, true, L";", L"", false, false, nullptr, L" ", L"", false);
            const std::string what = ToUtf8(name) + (append ? " appended" : " replaced");
            EXPECT_NE(result, 0u) << what;
            ASSERT_EQ(dialogs.Errors.size(), 1u) << what;
            EXPECT_FALSE(dialogs.Errors[0].empty()) << what;
            EXPECT_EQ(FileText(path), before) << what;
        }
        DeleteFileW(path.c_str());
    }
}

} // namespace zub
