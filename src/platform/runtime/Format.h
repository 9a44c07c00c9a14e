// printf-style formatting of UTF-16 text with the system's conversions: Format(L"%s: %d", name, count).
#pragma once

#include "platform/runtime/FormatSettings.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zub {

/// One argument of Format: an integer (with its width, so that "%x" of -1 as int gives FFFFFFFF), a float, a text,
/// a single character or a pointer. Holds texts by reference: it lives only as long as the call.
class TFormatArg {
public:
    enum class TKind { Integer, Unsigned, Float, Text, Pointer };

    template <std::signed_integral T>
    requires(!std::same_as<T, char>) TFormatArg(T pValue)
    noexcept : fKind(TKind::Integer), fInteger(pValue), fBits(sizeof(T) * 8) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
             !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>) TFormatArg(T pValue)
    noexcept : fKind(TKind::Unsigned), fUnsigned(pValue), fBits(sizeof(T) * 8) {}
    template <class T>
    requires std::is_enum_v<T> TFormatArg(T pValue)
    noexcept : fKind(TKind::Integer), fInteger(static_cast<int64_t>(pValue)), fBits(sizeof(T) * 8) {}
    TFormatArg(double pValue) noexcept : fKind(TKind::Float), fFloat(pValue) {}
    TFormatArg(float pValue) noexcept : fKind(TKind::Float), fFloat(pValue) {}
    TFormatArg(std::wstring_view pValue) noexcept : fKind(TKind::Text), fText(pValue) {}
    TFormatArg(const std::wstring& pValue) noexcept : fKind(TKind::Text), fText(pValue) {}
    TFormatArg(const wchar_t* pValue) noexcept : fKind(TKind::Text), fText(pValue ? pValue : L"") {}
    TFormatArg(wchar_t pValue) noexcept : fKind(TKind::Text), fChar(pValue), fIsChar(true) {}
    TFormatArg(const void* pValue) noexcept : fKind(TKind::Pointer), fPointer(pValue) {}
    TFormatArg(std::nullptr_t) noexcept : fKind(TKind::Pointer), fPointer(nullptr) {}
    // Narrow texts and Booleans have no conversion of their own; refusing them here catches the mistake early.
    TFormatArg(bool) = delete;
    TFormatArg(char) = delete;
    TFormatArg(const char*) = delete;

    TKind Kind() const noexcept { return fKind; }
    int64_t Integer() const noexcept { return fInteger; }
    uint64_t Unsigned() const noexcept { return fUnsigned; }
    /// The integer's bits as unsigned, cut to its own width.
    uint64_t Bits() const noexcept;
    double Float() const noexcept { return fFloat; }
    std::wstring_view Text() const noexcept { return fIsChar ? std::wstring_view(&fChar, 1) : fText; }
    const void* Pointer() const noexcept { return fPointer; }

private:
    TKind fKind;
    union {
        int64_t fInteger;
        uint64_t fUnsigned;
        double fFloat;
        const void* fPointer;
        wchar_t fChar;
    };
    std::wstring_view fText;
    unsigned fBits = 64;
    bool fIsChar = false;
};

/// Formats pArgs by pFormat. A specifier is "%" [index ":"] ["-"] [width] ["." precision] type, where width and
/// precision may be "*" (taken from the next integer argument), index counts from 0 and "%%" is a percent sign.
/// Types: d (integer; precision = least digits), u (unsigned), x (upper-case hexadecimal), e (scientific, precision
/// = significant digits, default 15), f (fixed, precision = decimals, default 2), g (shortest, up to 15 digits),
/// n (as f with thousands separators), m (currency), p (pointer), s (text; precision = most characters).
/// A missing or mismatched argument raises EConvertError.
std::wstring FormatArgs(std::wstring_view pFormat, std::span<const TFormatArg> pArgs);
std::wstring FormatArgs(const TFormatSettings& pSettings, std::wstring_view pFormat, std::span<const TFormatArg> pArgs);

template <class... TArgs>
std::wstring Format(std::wstring_view pFormat, const TArgs&... pArgs)
{
    const TFormatArg args[sizeof...(TArgs) + 1] = {TFormatArg(pArgs)..., TFormatArg(nullptr)};
    return FormatArgs(pFormat, std::span<const TFormatArg>(args, sizeof...(TArgs)));
}

template <class... TArgs>
std::wstring Format(const TFormatSettings& pSettings, std::wstring_view pFormat, const TArgs&... pArgs)
{
    const TFormatArg args[sizeof...(TArgs) + 1] = {TFormatArg(pArgs)..., TFormatArg(nullptr)};
    return FormatArgs(pSettings, pFormat, std::span<const TFormatArg>(args, sizeof...(TArgs)));
}

} // namespace zub
