#include "system/MailAddress.h"

#include "foundation/text/IpAddress.h"
#include "platform/runtime/RegEx.h"

#include "platform/runtime/Locks.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cIPv4 =
    LR"(^(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.)"
    LR"((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\z)";
// Every expression ends in "\z", the very end of the text: "$" would also let a trailing line feed pass.
constexpr std::wstring_view cHostName1 = LR"(^([a-zA-Z0-9-]+\.)+[a-zA-Z0-9]+\z)";
/// A word character, then word characters, "." or "-", then a word character.
constexpr std::wstring_view cHostName2 = LR"(^([\w][\w.-]+[\w])\z)";
constexpr std::wstring_view cSimpleEmail = LR"(^[_a-zA-Z0-9-]+(\.[_a-zA-Z0-9-]+)*@([a-zA-Z0-9-]+\.)+[a-zA-Z0-9]+\z)";
constexpr std::wstring_view cStrictEmail =
    LR"(^((([a-zA-Z0-9!#$%&'*\+/=\?^_`{|}~-]+(\.[a-zA-Z0-9!#$%&'*\+/=\?^_`{|}~-]+)*)|)"
    LR"(("([\x01-\x08\x0B\x0C\x0E-\x1F\x21\x23-\x5B\x5D-\x7F]|(\\[\x01-\x0B\x0E-\x7F]))+"))@)"
    LR"(([a-zA-Z0-9-]+\.)+[a-zA-Z0-9]+)\z)";

bool Matches(std::wstring_view pPattern, std::wstring_view pText)
{
    try {
        return TRegEx(pPattern, TRegExOption::IgnoreCase).IsMatch(pText);
    } catch (const ERegularExpressionError&) {
        return false;
    }
}

/// Both e-mail expressions, compiled on first use; a lock guards compiling and matching.
struct TEmailExpressions {
    TSlimLock fLock;
    std::optional<TRegEx> fSimple;
    std::optional<TRegEx> fStrict;
};

TEmailExpressions& EmailExpressions()
{
    static TEmailExpressions expressions;
    return expressions;
}

} // namespace

bool IsValidIPv4Address(std::wstring_view pText)
{
    return pText.find(L'.') != std::wstring_view::npos && Matches(cIPv4, pText);
}

bool IsValidIPAddress(std::wstring_view pText)
{
    return IsValidIPv4Address(pText) || (pText.find(L':') != std::wstring_view::npos && IsValidIPv6Address(pText));
}

bool IsValidHostName(std::wstring_view pText, bool pAllowIPAddress)
{
    return Matches(cHostName1, pText) || Matches(cHostName2, pText) || (pAllowIPAddress && IsValidIPAddress(pText));
}

std::vector<std::wstring_view> SplitMailAddresses(std::wstring_view pText)
{
    std::vector<std::wstring_view> parts;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i <= pText.size(); ++i) {
        if (i < pText.size() && pText[i] == L'"')
            quoted = !quoted;
        if (i == pText.size() || (pText[i] == L';' && !quoted)) {
            std::wstring_view part = pText.substr(start, i - start);
            while (!part.empty() && part.front() <= L' ')
                part.remove_prefix(1);
            while (!part.empty() && part.back() <= L' ')
                part.remove_suffix(1);
            parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

bool IsValidPort(int32_t pPort) noexcept
{
    return pPort >= 0 && pPort <= 65535;
}

bool IsValidEmailAddress(std::wstring_view pText, bool pStrict, bool pAllowList)
{
    if (pAllowList && pText.find(L';') != std::wstring_view::npos) {
        for (const std::wstring_view part : SplitMailAddresses(pText))
            if (!IsValidEmailAddress(part, pStrict, false))
                return false;
        return true;
    }
    TEmailExpressions& expressions = EmailExpressions();
    const std::lock_guard lock(expressions.fLock);
    try {
        if (!expressions.fSimple) {
            constexpr TRegExOption options = TRegExOption::IgnoreCase | TRegExOption::Compiled;
            expressions.fStrict.emplace(cStrictEmail, options);
            expressions.fSimple.emplace(cSimpleEmail, options);
        }
        return (pStrict ? *expressions.fStrict : *expressions.fSimple).IsMatch(pText);
    } catch (const ERegularExpressionError&) {
        return false;
    }
}

} // namespace zub
