// The main function of every test program: COM on the main thread, then GoogleTest.
#include "platform/runtime/MainThread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests print as UTF-8 so that CTest's log shows non-ASCII names.
    SetConsoleOutputCP(CP_UTF8);
    // A failing test must never stop at a Windows error box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    zub::TMainThread::Initialize();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    zub::TMainThread::Finalize();
    OleUninitialize();
    return result;
}
