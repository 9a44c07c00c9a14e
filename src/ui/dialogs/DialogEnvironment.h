// What the dialogs ask of the system beyond their windows, cut so that tests can answer: the NOGUI switch, whether
// visual styles are on, and the shell start of a web address.
#pragma once

#include <functional>
#include <string>

namespace zub {

struct TDialogEnvironment {
    /// The NOGUI switch flag; by default the options' flag, or the command line's without options.
    std::function<bool()> NoGui;
    /// Whether the visual style is enabled (the message dialog shows its title line only then).
    std::function<bool()> ThemesEnabled;
    /// Opens the address in the user's browser; by default through the shell's default verb.
    std::function<bool(const std::wstring& pAddress)> OpenAddress;
};

/// Missing members take their defaults; returns the previous environment. Main thread.
TDialogEnvironment SetDialogEnvironment(TDialogEnvironment pEnvironment);
const TDialogEnvironment& DialogEnvironment();

} // namespace zub
