#include "FileOpsFixture.h"

#include "fileops/FileOperationWorkItems.h"
#include "fileops/OperationSteps.h"
#include "fileops/UndoScript.h"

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

} // namespace zub
