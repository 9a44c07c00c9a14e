#include "FileOpsFixture.h"

#include "fileops/FileOperationWorkItems.h"
#include "fileops/OperationSteps.h"
#include "fileops/UndoScript.h"

#include <atomic>
#include <thread>

namespace zub {

using enum TFileOperationType;

TEST(SingleFileWorkItemTest, AnItemThatACancelStopsAtItsDestinationLeavesNoTrace)
{
    for (const TFileOperationType type : {foMove, foCopy}) {
        TFileScratch scratch;
        TScriptedDialogs dialogs;
        const std::wstring source = scratch / L"src\\a.txt", destination = scratch / L"dst\\a.txt";
        WriteBytes(source, "new");
        WriteBytes(destination, "old");
        auto call = std::make_shared<TOperationCall>();
        call->OperationType = type;
        call->Collision = TFileCollisionBehavior::fcbRenameExisting;
        call->Counters = std::make_shared<TZUBFileOperationProperties>();
        call->Undo = std::make_shared<TUndoScript>(scratch / L"undo.bat");
        auto item = std::make_shared<TZUBSingleFileOperationWorkItem>(call, source, destination, type, true);
        {
            // The item waits for its destination while the operation is cancelled.
            std::unique_lock lock(DestinationLock(destination));
            std::thread worker([&] { item->DoWork(); });
            Sleep(300);
            call->Cancel();
            lock.unlock();
            worker.join();
        }
        item->GetOnWorkDone()();
        item.reset();
        call->Undo.reset();
        const std::string what = ToUtf8(EnumName(type));
        EXPECT_EQ(ReadBytes(source), "new") << what;
        EXPECT_EQ(ReadBytes(destination), "old") << what;
        EXPECT_FALSE(FileExistsLong(scratch / L"dst\\a.bak0.txt")) << what << ": no backup after the cancel";
        EXPECT_EQ(ReadBytes(scratch / L"undo.bat").find("a.txt"), std::string::npos) << what;
        EXPECT_EQ(call->Counters->AffectedFiles() + call->Counters->FailedFiles(), 0u) << what;
    }
}

TEST(SingleFileWorkItemTest, WhatRanBeforeACancelStaysOnRecord)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WriteBytes(scratch / L"src\\a.txt", "a");
    ForceDirectoriesLong(scratch / L"dst");
    auto call = std::make_shared<TOperationCall>();
    call->OperationType = foCopy;
    call->Counters = std::make_shared<TZUBFileOperationProperties>();
    TOperationErrors errors;
    call->Errors = &errors;
    auto copied = std::make_shared<TZUBSingleFileOperationWorkItem>(call, scratch / L"src\\a.txt",
                                                                    scratch / L"dst\\a.txt", foCopy, true);
    auto failed = std::make_shared<TZUBSingleFileOperationWorkItem>(call, scratch / L"src\\gone.txt",
                                                                    scratch / L"dst\\gone.txt", foCopy, true);
    copied->DoWork();
    failed->DoWork();
    // Cancel in another item's error message, before these two complete.
    call->Cancel();
    copied->GetOnWorkDone()();
    failed->GetOnWorkDone()();
    EXPECT_EQ(ReadBytes(scratch / L"dst\\a.txt"), "a");
    EXPECT_EQ(call->Counters->AffectedFiles(), 1u);
    EXPECT_EQ(call->Counters->FailedFiles(), 1u);
    // A source gone before its turn is that item's failure with the system's code.
    EXPECT_EQ(errors, (TOperationErrors{{scratch / L"src\\gone.txt", 2}}));
    EXPECT_TRUE(dialogs.Asked.empty()) << "no question after the cancel";
}

namespace {

std::atomic<bool> gInsideOperation = false;
std::atomic<int> gPaintedInside = 0;

LRESULT CALLBACK PaintCountingProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage != WM_PAINT)
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    PAINTSTRUCT paint;
    BeginPaint(pWindow, &paint);
    EndPaint(pWindow, &paint);
    if (gInsideOperation)
        ++gPaintedInside;
    return 0;
}

} // namespace

TEST(SingleFileWorkItemTest, TheWaitForThePoolRepaintsTheCallersWindows)
{
    TFileScratch scratch;
    TScriptedDialogs dialogs;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PaintCountingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"FileOperationPaintProbe";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 120, 80, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    TZubFileOperationPathList list;
    for (int i = 0; i < 10; ++i) {
        WriteBytes(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"), std::string(200000, 'x'));
        list.Add(scratch / (L"src\\f" + std::to_wstring(i) + L".txt"));
    }
    ForceDirectoriesLong(scratch / L"dst");
    InvalidateRect(window, nullptr, TRUE);
    gInsideOperation = true;
    const uint32_t result = TFileOperation::Execute(
        &list, scratch / L"dst", foCopy, {TFileOperationFlag::fofMultiThreading, TFileOperationFlag::fofNoErrors},
        TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr, 0, std::wstring());
    gInsideOperation = false;
    DestroyWindow(window);
    EXPECT_EQ(result, 0u);
    EXPECT_GE(gPaintedInside, 1) << "the window waited for its paint until the operation had ended";
    EXPECT_TRUE(FileExistsLong(scratch / L"dst\\f9.txt"));
}

} // namespace zub
