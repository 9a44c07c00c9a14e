// The version resource of a file as text, and the running program's own file version.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// "major.minor.release.build" of the fixed version information; '' when the file has none.
std::wstring GetFileVersionText(std::wstring_view pPath);
/// The same for the product version.
std::wstring GetProductVersionText(std::wstring_view pPath);
/// The running executable's file version; computed once.
std::wstring GetProgramFileVersion();
/// The running executable's product version; computed once.
std::wstring GetProgramProductVersion();

} // namespace zub
