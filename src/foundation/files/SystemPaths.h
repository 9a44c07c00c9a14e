// The system's own places as paths: the drive Windows runs from, and the placeholders a user may write in a path.
#pragma once

#include <string>
#include <string_view>

namespace zub {

class TSystemPaths {
public:
    /// The drive of the Windows folder with a trailing backslash, e.g. "C:\".
    static std::wstring SystemRootDrive();
    /// Environment variables and the %DATE%, %TIME% and %MYDOCUMENTS% placeholders expanded.
    static std::wstring ExpandEnvironmentStrings(std::wstring_view pString);
};

} // namespace zub
