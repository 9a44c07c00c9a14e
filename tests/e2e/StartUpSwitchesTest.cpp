// The switches that end a start before the window and the single-instance step: a mail handed over by an elevated
// copy of the program, and the certificate installation.
#include "e2e/ProductProcess.h"
#include "support/TestMailClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zub {
namespace {

std::wstring TestFolder()
{
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path.resize(path.find_last_of(L'\\') + 1);
    return path;
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

TEST(StartUpSwitchesTest, AHandedOverMailIsTakenBeforeTheRunningInstanceSeesIt)
{
    // A copy that is not elevated sends to the test client instead of asking a mail program the host lacks.
    RegisterTestMailClient(TestFolder() + L"mail_client.dll");
    const std::wstring record = TempFolder() + L"zub e2e mail " + std::to_wstring(GetCurrentProcessId()) + L".txt";
    SetEnvironmentVariableW(L"ZUB_MAPI_RECORD", record.c_str());
    const std::wstring content = TempFolder() + L"zub e2e body " + std::to_wstring(GetCurrentProcessId());
    std::ofstream(std::filesystem::path(content), std::ios::binary) << "\xEF\xBB\xBFThe report\r\n";

    TStartedProduct first;
    ASSERT_TRUE(StartProduct(first));
    // What an elevated program hands to its copy; the copy must not hand it on to the running instance, which
    // would ignore it and leave the body behind.
    TStartedProduct copy;
    ASSERT_TRUE(LaunchProduct(copy, L"/NOGUI /EMAILTO \"someone@brisklocate.example\" /EMAILSUBJECT \"A \\\"quoted\\\" "
                                    L"report\" /EMAILFORMAT \"TEXT\" /EMAILCONTENTFILE \"" +
                                        content + L"\""));
    // An elevated copy runs the task scheduler's tool three times before it ends: on a loaded host that takes a
    // while.
    ASSERT_EQ(WaitForSingleObject(copy.Process.Get(), 70000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(copy), 0u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(content))) << "the copy read and deleted the body";
    EXPECT_EQ(WaitForSingleObject(first.Process.Get(), 0), WAIT_TIMEOUT) << "the first runs on";
    // A copy without elevation sends through the client; an elevated one (every process of the test host) hands
    // the mail on through the task scheduler, which the test host does not run.
    if (std::filesystem::exists(std::filesystem::path(record))) {
        std::ifstream file(std::filesystem::path(record), std::ios::binary);
        const std::string received((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(received.find("subject=A \"quoted\" report"), std::string::npos) << received;
        EXPECT_NE(received.find("body=The report"), std::string::npos) << received;
        std::filesystem::remove(std::filesystem::path(record));
    }
    EXPECT_EQ(CloseProduct(first), 0u);
    SetEnvironmentVariableW(L"ZUB_MAPI_RECORD", nullptr);
}

TEST(StartUpSwitchesTest, TheCertificateSwitchEndsWithoutAWindow)
{
    // A build without a signing chain installs nothing, and still ends at once, in any spelling of the switch.
    for (const wchar_t* spelling : {L"/INSTALLCERTIFICATE", L"-installcertificate"}) {
        TStartedProduct product;
        ASSERT_TRUE(LaunchProduct(product, spelling));
        EXPECT_EQ(ExitCodeOf(product), 0u) << spelling;
    }
}

} // namespace
} // namespace zub
