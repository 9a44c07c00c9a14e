// What the foundation needs to know of the running application, read from the platform's application object.
#pragma once

#include <string>

namespace zub {

/// The application's title (the executable's name until the program sets one).
std::wstring ApplicationTitle();
/// Whether the application has a main window yet.
bool ApplicationHasMainWindow();

} // namespace zub
