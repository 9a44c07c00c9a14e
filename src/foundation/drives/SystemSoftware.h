// What the registry tells about software on this machine: installed programs and the PowerShell version.
#pragma once

#include "foundation/drives/Version.h"

#include <string_view>

namespace zub {

/// Any thread; nothing raises, a missing key is simply no answer.
class TSystemSoftware {
public:
    /// The setup key pProgramName + "_is1" under the machine's uninstall list exists, in the 64-bit or the 32-bit
    /// registry view.
    static bool CheckIfProgramIsInstalled(std::wstring_view pProgramName);
    /// The engine version of PowerShell 3 or later, else of PowerShell 1; the zero version without either.
    static TVersion GetPowerShellVersion();
};

} // namespace zub
