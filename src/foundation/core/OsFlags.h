// The program-wide facts about the operating system that code everywhere tests, and the system's texts for its
// error codes.
#pragma once

#include <string>

namespace zub {

/// Reads the Windows version once; runs on the main thread during start-up, before other threads exist.
void InitializeOsFlags() noexcept;
/// Windows major version 6 or later; true until InitializeOsFlags has run.
bool IsVistaOrHigher() noexcept;
/// Windows 7 or later; false until InitializeOsFlags has run.
bool IsWin7OrHigher() noexcept;
/// Windows 8 or later; false until InitializeOsFlags has run.
bool IsWin8OrHigher() noexcept;
/// Whether the WOW64 redirection switches act; false until something that needs them turns them on.
bool ChangeWow64Redirection() noexcept;
void SetChangeWow64Redirection(bool pValue) noexcept;
/// Overrides the three version flags, for tests of the roads of older systems.
void SetOsFlagsForTests(bool pVistaOrHigher, bool pWin7OrHigher, bool pWin8OrHigher) noexcept;

/// The system's message for an error code, without surrounding blanks and line breaks; '' for a code without text.
std::wstring GetSystemErrorText(unsigned long pCode);

} // namespace zub
