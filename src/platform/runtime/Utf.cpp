#include "platform/runtime/Utf.h"

namespace zub {

namespace {

std::string Narrow(std::wstring_view pText, unsigned pCodePage)
{
    if (pText.empty())
        return {};
    const int length =
        WideCharToMultiByte(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

std::wstring Widen(std::string_view pText, unsigned pCodePage)
{
    if (pText.empty())
        return {};
    const int length = MultiByteToWideChar(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), result.data(), length);
    return result;
}

} // namespace

std::string ToUtf8(std::wstring_view pText)
{
    return Narrow(pText, CP_UTF8);
}

std::wstring FromUtf8(std::string_view pText)
{
    return Widen(pText, CP_UTF8);
}

std::string ToAnsi(std::wstring_view pText, unsigned pCodePage)
{
    return Narrow(pText, pCodePage ? pCodePage : CP_ACP);
}

std::wstring FromAnsi(std::string_view pText, unsigned pCodePage)
{
    return Widen(pText, pCodePage ? pCodePage : CP_ACP);
}

} // namespace zub
