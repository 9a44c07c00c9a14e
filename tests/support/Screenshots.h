// Where tests save the pictures of their windows for people to look at.
#pragma once

#include <string>

namespace zub {

/// The file pName in the folder that ZUB_SCREENSHOTS names, else in the current one. The variable holds the host's
/// path of the folder; under Wine the system turns it into a path of ours.
std::wstring ScreenshotPath(const wchar_t* pName);
/// The picture pStem-<dpi>.png for a window the system scales, named by the system's dpi (96, or 144 in the runs
/// made at high resolution).
std::wstring ScreenshotPathAtSystemDpi(const wchar_t* pStem);

} // namespace zub
