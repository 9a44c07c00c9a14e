#include "options/XmlOptionsStore.h"

#include "XmlFixture.h"
#include "foundation/core/System.h"
#include "platform/runtime/StringList.h"

#include <random>

namespace zub {

namespace {

/// Starts the saving child and returns once it has saved at least once; its standard output in pOutput.
TKernelHandle StartSaver(const std::wstring& pFile, TKernelHandle& pOutput)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    TKernelHandle writeEnd;
    EXPECT_TRUE(CreatePipe(pOutput.Put(), writeEnd.Put(), &inherit, 0));
    SetHandleInformation(pOutput.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{sizeof startup};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION process{};
    const std::wstring path = TSystem::GetExecutableDir() + L"\\options_child.exe";
    std::wstring commandLine = L"\"" + path + L"\" save \"" + pFile + L"\"";
    // Wine now and then refuses a start with ERROR_INTERNAL_ERROR while the child killed just before is still being
    // taken down on a busy machine: such a start is tried again a few times, any other refusal fails at once.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                           &process))
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 5) {
            ADD_FAILURE() << "the child did not start: " << error << " (attempt " << attempt << ")";
            return {};
        }
        Sleep(100 * attempt);
    }
    TKernelHandle thread(process.hThread);
    // Only the child may hold the write end now: a child that ends before it says so ends the read, not the test.
    writeEnd.Reset();
    char buffer[16];
    DWORD read = 0;
    ReadFile(pOutput.Get(), buffer, sizeof buffer, &read, nullptr);
    return TKernelHandle(process.hProcess);
}

} // namespace

TEST(XmlSaveKillTest, AKilledSaveAlwaysLeavesAFileThatLoadsOldOrNew)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"Settings.xml";
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> delay(0, 60);
    int lastGeneration = 0;
    // A hundred kills, or as many as a busy machine starts within a minute, but no fewer than twenty.
    const ULONGLONG start = GetTickCount64();
    for (int kill = 0; kill < 100 && (kill < 20 || GetTickCount64() - start < 60000); ++kill) {
        TKernelHandle output;
        const TKernelHandle child = StartSaver(file, output);
        ASSERT_TRUE(child);
        Sleep(delay(random));
        ASSERT_TRUE(TerminateProcess(child.Get(), 9));
        WaitForSingleObject(child.Get(), 10000);

        TRecordedServices services;
        const bool exists = FileExistsLong(file);
        TXmlOptionsReaderWriter store(file, L"GlobalOptions", false, true, 2, true);
        for (const auto& entry : services.fEntries)
            ADD_FAILURE() << ToUtf8(entry.fText);
        if (!exists) {
            for (const std::wstring& name : ListFilesRecursive(scratch.Path(), false, false, false))
                ADD_FAILURE() << "left: " << ToUtf8(name);
        }
        ASSERT_TRUE(exists) << "kill " << kill;
        ASSERT_EQ(store.LastXMLParseError(), L"") << "kill " << kill;
        const int generation = store.ReadInteger(L"Generation", 0);
        ASSERT_GT(generation, lastGeneration) << "kill " << kill;
        ASSERT_TRUE(store.MoveToChildSection(L"Entries", false));
        TStringList entries;
        store.ReadStrings(entries);
        ASSERT_EQ(entries.Count(), 400) << "kill " << kill;
        EXPECT_EQ(entries[399], L"entry 399 of generation " + std::to_wstring(generation)) << "kill " << kill;
        lastGeneration = generation;
    }
}

} // namespace zub
