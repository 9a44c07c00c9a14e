#include "foundation/core/ApplicationInfo.h"

namespace zub {

namespace {

TApplicationInfo& Info()
{
    static TApplicationInfo info;
    return info;
}

} // namespace

void SetApplicationInfo(TApplicationInfo pInfo)
{
    Info() = std::move(pInfo);
}

std::wstring ApplicationTitle()
{
    return Info().Title ? Info().Title() : std::wstring();
}

bool ApplicationHasMainWindow()
{
    return Info().HasMainWindow && Info().HasMainWindow();
}

} // namespace zub
