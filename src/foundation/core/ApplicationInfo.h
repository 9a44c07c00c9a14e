// What the foundation needs to know of the running application: its title and whether it has a main window yet.
// The application layer installs the real answers at start-up; until then the title is empty.
#pragma once

#include <functional>
#include <string>

namespace zub {

struct TApplicationInfo {
    std::function<std::wstring()> Title;
    std::function<bool()> HasMainWindow;
};

/// Installed once at start-up, on the main thread, before any worker runs.
void SetApplicationInfo(TApplicationInfo pInfo);
/// The application's title; empty until one is installed.
std::wstring ApplicationTitle();
bool ApplicationHasMainWindow();

} // namespace zub
