#include "platform/runtime/ResourceString.h"

namespace zub {

std::wstring LoadResString(unsigned pId, std::wstring_view pFallback, HMODULE pModule)
{
    // With a zero buffer length LoadStringW hands out a pointer into the read-only resource itself.
    const wchar_t* text = nullptr;
    const int length =
        LoadStringW(pModule ? pModule : GetModuleHandleW(nullptr), pId, reinterpret_cast<wchar_t*>(&text), 0);
    if (length <= 0 || !text)
        return std::wstring(pFallback);
    return std::wstring(text, static_cast<size_t>(length));
}

} // namespace zub
