// Where the options look for their command line and their folders: the process's own unless tests put others in
// place.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zub {

/// The arguments the options test for switches (entry 0 is the program); nullopt restores the process's own.
void SetOptionsCommandLine(std::optional<std::vector<std::wstring>> pArguments);
const std::vector<std::wstring>& OptionsCommandLine();

/// The program's folder and the user's folder for the program, where bare settings file names resolve; '' restores
/// the real one.
void SetOptionsFolders(std::wstring pProgramFolder, std::wstring pUserFolder);
/// Without a trailing "\".
std::wstring OptionsProgramFolder();
/// With a trailing "\"; created when missing.
std::wstring OptionsUserFolder();

} // namespace zub
