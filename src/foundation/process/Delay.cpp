/*
 * Implements waits that keep the main thread responsive. Both Delay overloads pass a pump to Wait,
 * which sleeps in short steps and calls that pump on the main thread only. InstallFileRoutineWait
 * hands the same wait to the file routines as a callback.
 */
#include "foundation/process/Delay.h"

#include "foundation/core/System.h"
#include "foundation/files/FileHooks.h"
#include "foundation/process/ApplicationHelper.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr DWORD cStepMs = 5;

/// Sleeps in steps until pMilliseconds have passed; on the main thread pPump runs after each step, followed by the
/// pending synchronised calls.
template <class TPump>
void Wait(uint32_t pMilliseconds, TPump pPump)
{
    const uint64_t end = TSystem::TickCount() + pMilliseconds;
    const bool mainThread = TMainThread::IsCurrent();
    // The time is checked between steps only, so a pump that takes 200 ms stretches a wait of 50
    // ms to at least 200.
    while (TSystem::TickCount() < end) {
        Sleep(cStepMs);
        if (!mainThread)
            continue;
        pPump();
        // Runs even when the pump does nothing, since a worker blocked in a synchronised call
        // waits for this thread.
        TMainThread::RunPending();
    }
}

} // namespace

void Delay(uint32_t pMilliseconds, bool pProcessMessages)
{
    Wait(pMilliseconds, [&] {
        if (pProcessMessages)
            Application().ProcessMessages();
    });
}

void Delay(uint32_t pMilliseconds, TProcessMessages pProcessMessages)
{
    Wait(pMilliseconds, [&] {
        switch (pProcessMessages) {
        case TProcessMessages::pmNoMessages:
            break;
        case TProcessMessages::pmPaintMessages:
            TApplicationHelper::ProcessPaintMessages();
            break;
        case TProcessMessages::pmAllMessages:
            Application().ProcessMessages();
            TActionList::UpdateAll();
            break;
        case TProcessMessages::pmDialogMessages:
        case TProcessMessages::pmDefault:
            // Asked anew at each step, so the choice follows a modal form that opens or closes
            // during the wait.
            if (Application().ModalLevel() > 0)
                TApplicationHelper::ProcessDialogMessages();
            else
                TApplicationHelper::ProcessPaintMessages();
            break;
        }
    });
}

void InstallFileRoutineWait(bool pInstall)
{
    if (pInstall)
        SetFileRoutineWait([](uint32_t pMilliseconds) { Delay(pMilliseconds, TProcessMessages::pmDefault); });
    else
        SetFileRoutineWait(nullptr);
}

} // namespace zub
