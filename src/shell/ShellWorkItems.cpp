/*
 * Runs slow shell questions on pool workers and brings the answers back to the main thread. DoWork
 * stores its result in the item's own fields, and WorkDone, hooked up by the base constructor,
 * passes that result to the viewer. Paths, item lists and the selection snapshot are taken at
 * construction, so DoWork needs nothing from the asking control. A delayed procedure has no viewer
 * and runs or queues its method instead.
 */
#include "shell/ShellWorkItems.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/MainThread.h"

namespace zub {

// ---- TCalculateSpaceWorkItem ----

TCalculateSpaceWorkItem::TCalculateSpaceWorkItem(std::wstring pPath, IDiskSpaceViewer* pDiskSpaceViewer,
                                                 TWorkItemTag pTag, TWorkItemTag pGroupTag)
    : TViewerWorkItem(pDiskSpaceViewer, pTag, pGroupTag), fPath(std::move(pPath))
{
}

void TCalculateSpaceWorkItem::CalculateDriveSpace(std::wstring_view pPath, int64_t& pTotalSpace, int64_t& pFreeSpace)
{
    // The delimiter turns "C:" into "C:\", the root; a bare "C:" would mean the drive's current
    // directory.
    GetDiskSpace(TPath::IncludeTrailingPathDelimiter(pPath), pTotalSpace, pFreeSpace);
}

void TCalculateSpaceWorkItem::DoWork()
{
    CalculateDriveSpace(fPath, fTotalSpace, fFreeSpace);
}

void TCalculateSpaceWorkItem::WorkDone()
{
    // Viewer() is read once into a local: Terminate may clear fViewer between a test and a second
    // read.
    if (IDiskSpaceViewer* viewer = Viewer())
        viewer->DiskSpaceReady(fPath, fTotalSpace, fFreeSpace);
}

// ---- TPathExistsWorkItem ----

TPathExistsWorkItem::TPathExistsWorkItem(std::wstring pPath, IPathExistsViewer* pPathExistsViewer, TWorkItemTag pTag,
                                         TWorkItemTag pGroupTag)
    : TViewerWorkItem(pPathExistsViewer, pTag, pGroupTag), fPath(std::move(pPath))
{
}

void TPathExistsWorkItem::DoWork()
{
    // IsUncServer is asked only when PathExists fails. An item terminated before this point keeps
    // fExists false.
    if (!Terminated())
        fExists = PathExists(fPath) || IsUncServer(fPath);
}

void TPathExistsWorkItem::WorkDone()
{
    if (IPathExistsViewer* viewer = Viewer())
        viewer->PathExistsReady(*this);
}

// ---- TCheckBoxWorkItem ----

TCheckBoxWorkItem::TCheckBoxWorkItem(const TItemIdListRef& pPidl, TZubSelectionList& pSelectionList,
                                     ICheckBoxViewer* pCheckBoxViewer, TWorkItemTag pTag, TWorkItemTag pGroupTag)
    : TViewerWorkItem(pCheckBoxViewer, pTag, pGroupTag), fPIDL(pPidl ? pPidl->Copy() : nullptr),
      fSelectionList(pSelectionList.Snapshot())
{
}

void TCheckBoxWorkItem::DoWork()
{
    if (Terminated())
        return;
    try {
        fSelectionState = fSelectionList->IsPIDLSelected(fPIDL, fIsSubItemOf);
    } catch (...) {
        fSelectionState = TZubSelectionState::ssDisabled;
    }
}

void TCheckBoxWorkItem::WorkDone()
{
    if (ICheckBoxViewer* viewer = Viewer())
        viewer->CheckStateReady(*this);
}

// ---- TDelayedProcedure ----

std::shared_ptr<TDelayedProcedure> TDelayedProcedure::Create(std::function<void()> pMethod, int pDelay,
                                                             bool pExecuteAsynchronous)
{
    auto item = std::make_shared<TDelayedProcedure>(std::move(pMethod), pDelay, pExecuteAsynchronous);
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(item);
    return item;
}

TDelayedProcedure::TDelayedProcedure(std::function<void()> pMethod, int pDelay, bool pExecuteAsynchronous)
    : fDelay(std::max(pDelay, 0)), fMethod(std::move(pMethod)), fExecuteAsynchronous(pExecuteAsynchronous)
{
}

void TDelayedProcedure::DoWork()
{
    // The delay is slept in steps so that a termination is noticed within about one step: 120 ms
    // become two sleeps of 50 and a last one of 20, and a delay below 50 skips the loop.
    for (int step = 0; step < fDelay / cStepMs; ++step) {
        Sleep(cStepMs);
        if (Terminated())
            return;
    }
    Sleep(static_cast<DWORD>(fDelay % cStepMs));
    if (Terminated() || !fMethod)
        return;
    if (fExecuteAsynchronous)
        fMethod();
    else
        TMainThread::Queue(fMethod);
}

} // namespace zub
