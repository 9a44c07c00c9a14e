// The first step of the program's start: prepares the process before anything else of the foundation runs.
#pragma once

namespace zub {

/// Start-up, on the main thread: seeds the pseudo-random generator from the clock and names the thread
/// "Main Thread" for debuggers.
void InitializeCore();
/// Shutdown: frees what InitializeCore and the wrappers without owner hold.
void FinalizeCore();

/// A pseudo-random number from 0 to pRange - 1 (pRange > 0). Any thread.
uint32_t Random(uint32_t pRange);

} // namespace zub
