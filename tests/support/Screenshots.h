// Where tests put the pictures of their windows, to be looked at after the run.
#pragma once

#include <string>

namespace zub::test {

/// pName in the folder that ZUB_SCREENSHOTS names, else in the current folder.
std::wstring ScreenshotPath(const wchar_t* pName);

} // namespace zub::test
