// The program's arguments as Windows passes them, split without backslash escapes (Explorer passes "C:\" for a
// drive, which the C run-time would read as C: followed by a quote), and the switch test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Splits a command line: blanks and control characters separate arguments, double quotes group blanks into an
/// argument and are removed, and nothing is an escape. Empty quoted pairs before an argument are skipped.
/// "\"C:\\\" /x" gives C:\ and /x.
std::vector<std::wstring> SplitCommandLine(std::wstring_view pCommandLine);

/// The arguments of this process from its command line, split once on first use; index 0 as written there.
const std::vector<std::wstring>& ProcessArguments();
/// The index of the last argument (0 when there are none after the program).
int ParamCount();
/// Argument pIndex; 0 gives the full path of the program file; an index out of range gives the empty text.
std::wstring ParamStr(int pIndex);

/// Whether an argument after the program is "/" or "-" followed by pSwitch, comparing by the user locale
/// without case unless pIgnoreCase is false.
bool FindCmdLineSwitch(std::wstring_view pSwitch, bool pIgnoreCase = true);
/// The same test on pArguments (whose entry 0 is the program and is not looked at).
bool FindCmdLineSwitch(const std::vector<std::wstring>& pArguments, std::wstring_view pSwitch, bool pIgnoreCase = true);

} // namespace zub
