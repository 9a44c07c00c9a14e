// The one version that every component of the library shows in its Version property.
#pragma once

#include <string>
#include <string_view>

namespace zub {

inline constexpr std::wstring_view cComponentVersion = L"V1.0.0.0";

/// "TName V1.0.0.0".
inline std::wstring ComponentVersionText(std::wstring_view pClassName)
{
    return std::wstring(pClassName) + L" " + std::wstring(cComponentVersion);
}

} // namespace zub
