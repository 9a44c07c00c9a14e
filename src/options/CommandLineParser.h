// Finds "/" or "-" switches on a command line, case-insensitively, and reads the value that follows a switch.
// The program's start-up and main window ask it for their switches, on the process's own command line or on one
// handed over by a second instance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TStringList;

/// Switch names are given without their switch character ("NOGUI"). Main thread only.
class TCommandLineParser {
public:
    /// Part pIndex (0 is the program path) of the process's command line: a part that begins with a quote loses
    /// its enclosing quotes, one that merely holds quotes keeps them. Raises EListError outside the parts.
    static std::wstring ParamStrWithQuotes(int pIndex);
    /// Process argument pParamIndex is "/" or "-" followed by pSwitch, ignoring ASCII case.
    static bool IsSwitch(int pParamIndex, std::wstring_view pSwitch);
    /// Some part of pCmdLine (the process's command line when '') is the switch: any one character, then the name,
    /// ignoring ASCII case. A part in double quotes is no switch.
    static bool FindSwitch(std::wstring_view pSwitch, std::wstring_view pCmdLine = {});
    static bool FindSwitch(std::wstring_view pSwitch, const TStringList& pCmdLine);
    /// The part after the switch without one pair of enclosing double quotes; '' when there is none.
    static std::wstring FindPathAfterSwitch(std::wstring_view pSwitch, std::wstring_view pCmdLine = {});
    static std::wstring FindPathAfterSwitch(std::wstring_view pSwitch, const TStringList& pCmdLine);
    /// Whether "true", "1", "false" or "0" follows the switch (letter case ignored); the value goes to pValue.
    static bool FindBooleanValueAfterSwitch(std::wstring_view pSwitch, bool& pValue, std::wstring_view pCmdLine = {});

    /// The parts of a command line as the switch tests see them: split at blanks, a quoted stretch kept whole with
    /// its quotes, each part trimmed; empty parts (two blanks in a row) are dropped.
    static std::vector<std::wstring> SplitParts(std::wstring_view pCmdLine);
    /// The process's command line as a text; tests put another one in place (nullopt restores the real one).
    static std::wstring CommandLineText();
    static void SetCommandLineText(std::optional<std::wstring> pText);
    /// The process arguments with their quotes removed (0 is the program), from CommandLineText.
    static std::vector<std::wstring> ProcessArguments();
};

} // namespace zub
