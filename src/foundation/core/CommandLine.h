// The process's command line as the foundation reads it: switch tests, the parameters without the program's own
// name, and the form that may be shown or logged, with the password hidden.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TCommandLineText {
public:
    /// A part after the program that is "/" or "-" followed by pSwitch, ignoring letter case (the platform's test).
    static bool HasSwitch(std::wstring_view pCommandLine, std::wstring_view pSwitch);
    /// pCommandLine without its leading program token (quoted or not) and without blanks at both ends.
    static std::wstring WithoutProgram(std::wstring_view pCommandLine);
    /// The value after a "/PASSWORD" or "-PASSWORD" part replaced by "*****"; for logs and reports.
    static std::wstring MaskPassword(std::wstring_view pCommandLine);
    /// The process's own command line.
    static std::wstring Current();
};

} // namespace zub
