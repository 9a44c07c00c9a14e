#include "support/HostCommand.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(HostCommandTest, ArgumentsArriveUnchangedAndTheExitCodeComesBack)
{
    const std::vector<std::wstring> arguments = {L"a b",        L"q\"uote",     L"back\\slash\\",
                                                 L"Größe 日本", std::wstring(), L"*"};
    std::vector<std::wstring> command = {L"printf", L"%s|"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const THostResult printed = RunOnHost(command);
    EXPECT_EQ(printed.ExitCode, 0u);
    EXPECT_EQ(printed.Output, ToUtf8(L"a b|q\"uote|back\\slash\\|Größe 日本||*|"));

    const THostResult failed = RunOnHost({L"sh", L"-c", L"echo to stderr >&2; exit 3"});
    EXPECT_EQ(failed.ExitCode, 3u);
    EXPECT_EQ(failed.Output, "to stderr\n");
}

TEST(HostCommandTest, AProgramThatRunsTooLongIsEndedAndReported)
{
    const ULONGLONG start = GetTickCount64();
    try {
        RunOnHost({L"sleep", L"30"}, 1000);
        FAIL() << "no time-out";
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    EXPECT_LT(GetTickCount64() - start, 10000u);
}

} // namespace
} // namespace zub
