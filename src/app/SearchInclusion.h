// Lets the volume search read from the program's options whether it searches files and folders.
#pragma once

namespace zub {

/// Part of the start-up list.
void InstallSearchInclusionSource();

} // namespace zub
