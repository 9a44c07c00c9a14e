/*
 * Answers both questions by asking the platform's application object afresh on each call; nothing
 * is kept here.
 */
#include "foundation/core/ApplicationInfo.h"

#include "platform/widgets/Application.h"

namespace zub {

std::wstring ApplicationTitle()
{
    return Application().Title();
}

bool ApplicationHasMainWindow()
{
    return Application().MainForm() != nullptr;
}

} // namespace zub
