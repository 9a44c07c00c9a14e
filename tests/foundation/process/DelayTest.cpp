#include "foundation/process/Delay.h"
#include "foundation/core/System.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zub {
namespace {

TEST(DelayTest, TheMainThreadRunsAWorkersSynchronisedCallWhileItWaits)
{
    for (const auto wait : {+[] { Delay(400, false); }, +[] { Delay(400, TProcessMessages::pmDefault); },
                            +[] { Delay(400, TProcessMessages::pmAllMessages); }}) {
        std::atomic<bool> ran{false}, workerDone{false};
        std::thread worker([&] {
            TMainThread::Synchronize([&] { ran = true; });
            workerDone = true;
        });
        wait();
        EXPECT_TRUE(ran);
        worker.join();
        EXPECT_TRUE(workerDone);
    }
    const uint64_t start = TSystem::TickCount();
    Delay(0, true);
    EXPECT_LT(TSystem::TickCount() - start, 50u);
}

TEST(DelayTest, AWorkerOnlyWaits)
{
    std::atomic<bool> queuedRan{false};
    TMainThread::Queue([&] { queuedRan = true; });
    uint64_t waited = 0;
    std::thread([&] {
        const uint64_t start = TSystem::TickCount();
        Delay(60, TProcessMessages::pmAllMessages);
        waited = TSystem::TickCount() - start;
    }).join();
    EXPECT_GE(waited, 60u);
    EXPECT_FALSE(queuedRan);
    TMainThread::RunPending();
    EXPECT_TRUE(queuedRan);
}

/// The test child with a window of its own, ended when the window closes.
class TWindowChild {
public:
    TWindowChild()
    {
        const std::wstring path = TSystem::GetExecutableDir() + L"\\foundation_child.exe";
        std::wstring commandLine = L"\"" + path + L"\" window";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return;
        fProcess.Reset(process.hProcess);
        TKernelHandle thread(process.hThread);
        fId = process.dwProcessId;
        WaitForInputIdle(fProcess.Get(), 10000);
    }
    ~TWindowChild()
    {
        if (fProcess && WaitForSingleObject(fProcess.Get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(fProcess.Get(), 1);
    }
    /// The child's window, once it shows.
    HWND Window() const
    {
        for (int i = 0; i < 200 && fProcess; ++i) {
            if (const HWND window = TSystem::GetWindowFromProcessID(fId))
                return window;
            Sleep(50);
        }
        return nullptr;
    }
    /// The exit code once the child has ended within 10 s; STILL_ACTIVE otherwise.
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(fProcess.Get(), 10000) == WAIT_OBJECT_0)
            GetExitCodeProcess(fProcess.Get(), &code);
        return code;
    }
    HANDLE Process() const noexcept { return fProcess.Get(); }

private:
    TKernelHandle fProcess;
    DWORD fId = 0;
};

TEST(OtherWindowsTest, FindsBringsForwardAndClosesAChildsWindow)
{
    {
        TWindowChild child;
        ASSERT_TRUE(child.Process()) << "the child did not start";
        const HWND window = child.Window();
        ASSERT_NE(window, nullptr);
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        EXPECT_STREQ(className, L"ZubChildWindow");
        // Whether the system grants the foreground is its own choice; finding the window is ours.
        EXPECT_NO_THROW(TSystem::SetForegroundApplication(L"ZubChildWindow", L"Zub child window"));
        EXPECT_NO_THROW(TSystem::SetForegroundApplication(L"", L"Zub child window"));
        TSystem::SetForegroundApplication(child.Process());
        EXPECT_TRUE(TSystem::CloseAppByClassName(L"ZubChildWindow"));
        EXPECT_EQ(child.ExitCode(), 0u);
    }
    {
        TWindowChild child;
        ASSERT_NE(child.Window(), nullptr);
        EXPECT_TRUE(TSystem::CloseAppByCaption(L"Zub child window"));
        EXPECT_EQ(child.ExitCode(), 0u);
    }
    // This process has no visible window of its own.
    EXPECT_EQ(TSystem::GetWindowFromProcessID(GetCurrentProcessId()), nullptr);
}

} // namespace
} // namespace zub
