/*
 * Burns through TFileOperation with foBurnDisc, using a real TZubDiscBurner over either a fake
 * disc service or the system's own. A factory set before the burn decides which service is used.
 * The fake's state lives in the fixture: tests put recorder status or write errors in it
 * beforehand and read the burnt discs from it afterwards. What matters throughout is whether the
 * sources survive, since nearly every burn asks for them to be deleted after the operation.
 */
#include "FileOpsFixture.h"

#include "fileops/ZubDiscBurner.h"
#include "foundation/core/OsFlags.h"
#include "support/DialogTimer.h"
#include "support/FakeDiscService.h"

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using TFlags = TFileOperationFlags;

namespace {

constexpr auto cKeep = TFileCollisionBehavior::fcbKeepExisting;

/// The file operation's burn through the system's burner, on a fake service or on the system's own.
class TBurnOperationTest : public ::testing::Test {
protected:
    // The installed factory may hold a pointer to this fixture, so it is dropped before the
    // fixture is destroyed.
    void TearDown() override { SetDiscBurnerFactory({}); }
    void UseFakeService(const TInsertDiscPrompt& pPrompt = [](const TInsertDiscRequest&) { return false; })
    {
        // fState is reached through this when the burner is made, so a test may still change it
        // between UseFakeService and Burn.
        SetDiscBurnerFactory([this, pPrompt] {
            return std::make_unique<TZubDiscBurner>(false, TFakeDiscService::Factory(fState), pPrompt);
        });
    }
    uint32_t Burn(TZubFileOperationPathList& pList, TFlags pFlags)
    {
        return TFileOperation::Execute(&pList, L"D:\\Disc", foBurnDisc, pFlags, cKeep, {}, {}, nullptr, 1, nullptr, {},
                                       0);
    }

    TFakeDiscState fState;
    TScriptedDialogs fDialogs;
};

} // namespace

TEST_F(TBurnOperationTest, ABurntFileIsOnTheDiscAndLeavesItsPlace)
{
    UseFakeService();
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "abc");
    TPaths list({scratch / L"a.txt"});
    EXPECT_EQ(Burn(list, {fofSilent, fofDeleteFilesAfterOperation}), 0u);
    ASSERT_EQ(fState.Discs.size(), 1u);
    // at() throws if the image lacks the path, and 3 is the length of "abc".
    EXPECT_EQ(fState.Discs[0].at(fake_disc::TImageTree::Key(L"\\Disc\\a.txt")), 3u);
    EXPECT_FALSE(FileExistsLong(scratch / L"a.txt"));
}

TEST_F(TBurnOperationTest, AWriteErrorKeepsTheSources)
{
    UseFakeService();
    // The cast is needed because HRESULT is signed; the operation's result carries the same bits
    // unsigned.
    fState.WriteError = static_cast<HRESULT>(0xC0AA0204);
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "abc");
    TPaths list({scratch / L"a.txt"});
    EXPECT_EQ(Burn(list, {fofSilent, fofDeleteFilesAfterOperation}), 0xC0AA0204u);
    EXPECT_TRUE(fState.Discs.empty());
    EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
}

TEST_F(TBurnOperationTest, CancellingTheInsertDiscFormCancelsTheBurn)
{
    // No prompt of the test's: the system's form is shown, and its Cancel button pressed.
    UseFakeService({});
    fState.Recorders[0].Status = 0x2000;
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "abc");
    TPaths list({scratch / L"a.txt"});
    // Clicks the first Button child of the form, so the test depends on Cancel coming first in the
    // child order.
    test::TDialogTimer cancel(
        [](HWND pForm) { SendMessageW(FindWindowExW(pForm, nullptr, L"Button", nullptr), BM_CLICK, 0, 0); },
        L"TZubForm");
    EXPECT_EQ(Burn(list, {fofSilent, fofDeleteFilesAfterOperation}), 1223u);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
}

TEST_F(TBurnOperationTest, WithoutTheSystemsServiceTheErrorIsShownAndTheSourcesStay)
{
    SetDiscBurnerFactory([] { return std::make_unique<TZubDiscBurner>(false, CreateSystemDiscService); });
    TFileScratch scratch;
    WriteBytes(scratch / L"a.txt", "abc");
    TPaths list({scratch / L"a.txt"});
    // fofSilent is left out here, so that the error reaches the scripted dialogs.
    EXPECT_EQ(Burn(list, {fofDeleteFilesAfterOperation}), 1u);
    ASSERT_FALSE(fDialogs.Asked.empty());
    EXPECT_NE(fDialogs.Asked.back().find(L"Error while initializing burn component (IMAPI 2.0): "), std::wstring::npos);
    EXPECT_TRUE(FileExistsLong(scratch / L"a.txt"));
}

TEST_F(TBurnOperationTest, OlderSystemsAreToldWhereTheServiceCanBeHad)
{
    SetOsFlagsForTests(false, false, false);
    fDialogs.Answers = {TZubDialogResult::drNo};
    EZubDiscBurnerIMAPIException::ShowErrorWithDownloadLink(L"Class not registered");
    // Restored before the assertion, which could leave the test early with the altered flags.
    InitializeOsFlags();
    ASSERT_EQ(fDialogs.Asked.size(), 1u);
    EXPECT_NE(fDialogs.Asked[0].find(L"(IMAPI 2.0): \r\nClass not registered\r\n\r\nNote: In order to burn"),
              std::wstring::npos);
    EXPECT_NE(fDialogs.Asked[0].find(L"Press \"Yes\" to open the Microsoft download website."), std::wstring::npos);
}

} // namespace zub
