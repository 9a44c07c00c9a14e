// Start-up and shutdown of the program, in the order in which they happen.
#pragma once

namespace zub {

/// Runs the program from its start to its end and gives the process exit code.
int RunApplication(HINSTANCE pInstance);

} // namespace zub
