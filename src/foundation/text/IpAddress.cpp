#include "foundation/text/IpAddress.h"

#include "platform/runtime/Locks.h"
#include "platform/runtime/RegEx.h"

#include <mutex>
#include <optional>

namespace zub {

namespace {

/// The part of an IPv6 address that holds an IPv4 address: no leading zeros.
#define ZUB_IPV4_TAIL LR"(((25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(\.(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)){3}))"
#define ZUB_GROUP LR"([0-9A-Fa-f]{1,4})"

// Every compressed form, IPv4-mapped and -compatible tails, a zone after "%" and white space around. "\z" is the
// very end of the text.
constexpr std::wstring_view
    cIPv6 =
        LR"(^\s*((()" ZUB_GROUP LR"(:){7}()" ZUB_GROUP LR"(|:))|(()" ZUB_GROUP LR"(:){6}(:)" ZUB_GROUP LR"(|)" ZUB_IPV4_TAIL LR"(|:))|(()" ZUB_GROUP LR"(:){5}(((:)" ZUB_GROUP LR"(){1,2})|:)" ZUB_IPV4_TAIL LR"(|:))|(()" ZUB_GROUP LR"(:){4}(((:)" ZUB_GROUP LR"(){1,3})|((:)" ZUB_GROUP LR"()?:)" ZUB_IPV4_TAIL LR"()|:))|(()" ZUB_GROUP LR"(:){3}(((:)" ZUB_GROUP LR"(){1,4})|((:)" ZUB_GROUP LR"(){0,2}:)" ZUB_IPV4_TAIL LR"()|:))|(()" ZUB_GROUP LR"(:){2}(((:)" ZUB_GROUP LR"(){1,5})|((:)" ZUB_GROUP LR"(){0,3}:)" ZUB_IPV4_TAIL LR"()|:))|(()" ZUB_GROUP LR"(:){1}(((:)" ZUB_GROUP LR"(){1,6})|((:)" ZUB_GROUP LR"(){0,4}:)" ZUB_IPV4_TAIL LR"()|:))|(:(((:)" ZUB_GROUP LR"(){1,7})|((:)" ZUB_GROUP LR"(){0,5}:)" ZUB_IPV4_TAIL LR"()|:)))(%.+)?\s*\z)";

#undef ZUB_GROUP
#undef ZUB_IPV4_TAIL

/// The expression, compiled on first use; the lock guards compiling and matching.
struct TIPv6Expression {
    TSlimLock fLock;
    std::optional<TRegEx> fExpression;
};

TIPv6Expression& IPv6Expression()
{
    static TIPv6Expression expression;
    return expression;
}

} // namespace

bool IsValidIPv6Address(std::wstring_view pText) noexcept
{
    if (pText.find(L':') == std::wstring_view::npos)
        return false;
    TIPv6Expression& expression = IPv6Expression();
    try {
        const std::lock_guard lock(expression.fLock);
        if (!expression.fExpression)
            expression.fExpression.emplace(cIPv6, TRegExOption::IgnoreCase);
        return expression.fExpression->IsMatch(pText);
    } catch (...) {
        return false;
    }
}

} // namespace zub
