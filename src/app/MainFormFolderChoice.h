// The folder choice of the main window's browse button, through the shell's item dialog.
#pragma once

#include <optional>
#include <string>

namespace zub {

/// The chosen folder, or none when the user cancelled; starts at pStartFolder.
std::optional<std::wstring> ChooseFolder(HWND pOwner, const std::wstring& pTitle, const std::wstring& pStartFolder);

} // namespace zub
