/*
 * Placeholder
 */
#include "FileOpsFixture.h"

#include "fileops/DiscBurner.h"

#include <atomic>
#include <map>
#include <thread>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TDiscBurnerState;
using TFlags = TFileOperationFlags;

namespace {

constexpr auto cKeep = TFileCollisionBehavior::fcbKeepExisting;

/// A burner whose worker reports the scripted result of each path, then the end of the job.
class TFakeBurner final : public IZubDiscBurner {
public:
    // Lives outside the burner, because Execute gets its burner from the factory and the test
    // never holds it. What the burner records here can still be read after it is gone.
    struct TScript {
        int64_t DiscSize = 1 << 30;
        // A path without an entry is reported with 0, which stands for success.
        std::map<std::wstring, int32_t> ItemCodes;
        std::wstring Error;
        // When false, the worker stops after the first path, as if the others were still queued.
        bool ReportEveryItem = true;
        /// Set: the worker reports these paths (as a folder reports its files) in place of the added ones.
        std::vector<std::wstring> Reports;
        /// Set: ScanDisc raises this.
        std::wstring ScanFailure;
        std::atomic<bool> FreedWhileBusy = false;
        std::atomic<int> Burns = 0;
        std::vector<std::wstring> Added;
    };
    explicit TFakeBurner(TScript& pScript) : fScript(pScript) {}
    ~TFakeBurner() override
    {
        // Has to be read before the join: by the time the worker has ended it has replaced the
        // busy state, and an early release would go unnoticed.
        if (fState.load() & Bit(dbsBusy))
            fScript.FreedWhileBusy = true;
        // Destroying a std::thread that is still joinable ends the process, so the worker is
        // joined even when the burner is freed too early.
        if (fWorker.joinable())
            fWorker.join();
    }
    void SetRootPath(const std::wstring&) override {}
    void ScanDisc() override
    {
        if (!fScript.ScanFailure.empty())
            throw EException(fScript.ScanFailure);
    }
    TDiscBurnerStates State() const override { return TDiscBurnerStates::FromMask(fState.load()); }
    int64_t DiscSize() const override { return fScript.DiscSize; }
    void SetPreserveDirectoryLevel(int) override {}
    void SetDiscName(const std::wstring&) override {}
    void SetOnBurningItem(TDiscBurnItemEvent pHandler) override { fOnItem = std::move(pHandler); }
    void SetOnError(TDiscBurnItemEvent pHandler) override { fOnError = std::move(pHandler); }
    void AddPaths(const std::vector<std::wstring>& pPaths) override { fScript.Added = pPaths; }
    void Burn() override
    {
        ++fScript.Burns;
        // Set before the thread starts, so a caller that asks for the state right after Burn
        // already sees a busy burner.
        fState = Bit(dbsBusy);
        fWorker = std::thread([this] {
            Sleep(100);
            for (const std::wstring& path : fScript.Reports)
                fOnItem(path, 0);
            // The check of Reports sits in the loop condition: once paths are scripted there, the
            // added ones are not reported at all.
            for (size_t i = 0; fScript.Reports.empty() && i < fScript.Added.size(); ++i) {
                if (!fScript.ReportEveryItem && i > 0)
                    break;
                const auto code = fScript.ItemCodes.find(fScript.Added[i]);
                fOnItem(fScript.Added[i], code == fScript.ItemCodes.end() ? 0 : code->second);
            }
            if (!fScript.Error.empty())
                fOnError(fScript.Error, 0);
            // Leaves a gap between the last report and the end of the job. A caller that frees the
            // burner on the last item, without waiting for the state, is caught by the destructor
            // in this gap.
            Sleep(100);
            // One store replaces the whole mask, so no reader can see a moment that is neither
            // busy nor done.
            fState = Bit(dbsBurningDone);
        });
    }
    void Cancel() override {}
    uint32_t Progress() const override { return 50; }
    std::wstring StatusMessage() const override { return L"Writing"; }

private:
    // Turns the enumerator's position into a mask bit: a state with the value 2 becomes 4.
    static uint64_t Bit(TDiscBurnerState pState) { return uint64_t{1} << static_cast<int>(pState); }

    TScript& fScript;
    std::atomic<uint64_t> fState = 0;
    TDiscBurnItemEvent fOnItem, fOnError;
    std::thread fWorker;
};

class TBurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDiscBurnerFactory([this] { return std::make_unique<TFakeBurner>(fScript); });
    }
    // The factory captures the fixture, so it must not stay installed after the test.
    void TearDown() override { SetDiscBurnerFactory({}); }
    uint32_t Burn(TZubFileOperationPathList& pList, int64_t pSize, TFlags pFlags)
    {
        return TFileOperation::Execute(&pList, L"D:\\Disc", foBurnDisc, pFlags, cKeep, {}, {}, nullptr, pSize, nullptr,
                                       {}, 0);
    }

    TFakeBurner::TScript fScript;
    TScriptedDialogs fDialogs;
};

} // namespace

TEST(ExecOperationTest, TheProgramRunsOncePerFileWithTheQuotedPath)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    const std::wstring calls = scratch / L"calls.txt";
    // No space stands before >>, since echo would write it to the file. %1 keeps the quotes it was
    // passed with, so the quoting itself can be compared.
    WriteBytes(scratch / L"helper.bat", "@echo %1>>\"" + ToUtf8(calls) + "\"\r\n");
    WriteBytes(scratch / L"in\\one file.txt", "1");
    WriteBytes(scratch / L"in\\two.txt", "2");
    TPaths list({scratch / L"in\\one file.txt", scratch / L"in\\two.txt"});
    EXPECT_EQ(TFileOperation::Execute(&list, scratch / L"helper.bat", foExec, {fofNoErrors}, cKeep, {}, {}, nullptr, 0,
                                      std::wstring()),
              0u);
    // Read straight after Execute returns, so the test relies on the started programs having ended
    // by then.
    const std::string text = ReadBytes(calls);
    EXPECT_EQ(text,
              "\"" + ToUtf8(scratch / L"in\\one file.txt") + "\"\r\n\"" + ToUtf8(scratch / L"in\\two.txt") + "\"\r\n");

    // The listed file exists; it is the program that is missing, and that gives 2.
    TPaths missing({scratch / L"in\\two.txt"});
    EXPECT_EQ(TFileOperation::Execute(&missing, scratch / L"nothing.exe", foExec, {fofNoErrors}, cKeep, {}, {}, nullptr,
                                      0, std::wstring()),
              2u);
}

TEST_F(TBurnTest, ACompleteBurnDeletesTheSourcesAfterwards)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "a");
    TPaths list({scratch / L"a.txt"});
    EXPECT_EQ(Burn(list, 1, {fofSilent, fofDeleteFilesAfterOperation}), 0u);
    EXPECT_FALSE(FileExistsLong(scratch / L"a.txt"));
    // Execute has to wait until the burner is no longer busy, not just until the last item was
    // reported.
    EXPECT_FALSE(fScript.FreedWhileBusy);
}

TEST_F(TBurnTest, AnIncompleteBurnIsAFailureAndDeletesNothing)
{
    const struct {
        const char* what;
        int32_t itemCode;
        const wchar_t* error;
        bool everyItem;
    } cases[] = {
        {"failed item", 5, L"", true},
        {"skipped duplicate", 183, L"", true},
        {"burn error", 0, L"The disc could not be written.", true},
        {"paths left queued", 0, L"", false},
        {"a folder's many files hide a path never reported", 0, L"", true},
    };
    for (const auto& [what, itemCode, error, everyItem] : cases) {
        TFileScratch scratch;
        WriteBytes(scratch / L"a.txt", "a");
        WriteBytes(scratch / L"b.txt", "b");
        fScript.ItemCodes = {{scratch / L"b.txt", itemCode}};
        fScript.Error = error;
        fScript.ReportEveryItem = everyItem;
        fScript.Reports.clear();
        if (std::string_view(what).starts_with("a folder")) {
            for (const wchar_t* name : {L"F\\1.txt", L"F\\2.txt", L"F\\3.txt"})
                WriteBytes(scratch / name, "f");
            for (const wchar_t* name : {L"F\\1.txt", L"F\\2.txt", L"F\\3.txt"})
                fScript.Reports.push_back(scratch / name);
        }
        TPaths list({scratch / L"a.txt", scratch / L"b.txt"});
        if (!fScript.Reports.empty())
            list.Add(scratch / L"F");
        EXPECT_NE(Burn(list, 2, {fofSilent, fofDeleteFilesAfterOperation}), 0u) << what;
        EXPECT_TRUE(FileExistsLong(scratch / L"a.txt")) << what;
        EXPECT_TRUE(FileExistsLong(scratch / L"b.txt")) << what;
        EXPECT_FALSE(fScript.FreedWhileBusy) << what;
    }
}

TEST_F(TBurnTest, ADiscTooSmallEndsBeforeAnythingIsWritten)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "a");
    TPaths list({scratch / L"a.txt"});
    fScript.DiscSize = 10;
    EXPECT_EQ(Burn(list, 11, {fofSilent}), 1100u);
    EXPECT_EQ(fScript.Burns, 0);
    SetDiscBurnerFactory({});
    EXPECT_EQ(Burn(list, 1, {fofSilent}), 1u);
}

TEST_F(TBurnTest, AScanThatFailsIsAFailure)
{
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "a");
    TPaths list({scratch / L"a.txt"});
    fScript.ScanFailure = L"The drive went away.";
    EXPECT_EQ(Burn(list, 1, {fofSilent, fofNoErrors, fofDeleteFilesAfterOperation}), 1u);
    EXPECT_EQ(fScript.Burns, 0);
    EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
}

} // namespace zub
