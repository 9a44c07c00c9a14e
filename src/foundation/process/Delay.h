// Waiting on the main thread without freezing it: the wait runs the synchronised calls of workers, so that a worker
// blocked in one can finish, and processes the window messages that the caller chooses.
#pragma once

#include <cstdint>

namespace zub {

/// Which window messages a wait processes on the main thread.
enum class TProcessMessages : uint8_t { pmNoMessages, pmPaintMessages, pmAllMessages, pmDialogMessages, pmDefault };

/// Waits pMilliseconds in steps of 5 ms; on the main thread each step runs the pending synchronised calls, and with
/// pProcessMessages first the application's pending messages. Elsewhere a plain wait. 0 returns at once.
void Delay(uint32_t pMilliseconds, bool pProcessMessages);
/// The same with a choice of messages: paint messages; all (then the actions update); or, for dialog messages and
/// the default, the dialog messages while a modal form shows and the paint messages otherwise.
void Delay(uint32_t pMilliseconds, TProcessMessages pProcessMessages);

/// Makes the retry waits of the file routines below this layer a Delay with the default messages; pInstall false
/// takes it away again. Set at start-up.
void InstallFileRoutineWait(bool pInstall);

} // namespace zub
