#include "platform/runtime/EnumSet.h"

#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

namespace zub::enum_set {

using namespace type_text;

void CheckMask(const TEnumInfo& pEnum, uint64_t pMask)
{
    if (pMask & ~FullMask(static_cast<size_t>(pEnum.Count())))
        throw ERangeError(L"The mask " + std::to_wstring(pMask) + L" holds members outside " +
                          std::wstring(pEnum.Name()));
}

std::wstring ToText(const TEnumInfo& pEnum, uint64_t pMask, bool pBrackets)
{
    std::wstring text;
    for (int i = 0; i < pEnum.Count() && i < 64; ++i)
        if (pMask & (uint64_t{1} << i)) {
            if (!text.empty())
                text += L',';
            text += pEnum.MemberName(i);
        }
    return pBrackets ? L"[" + text + L"]" : text;
}

uint64_t Parse(const TEnumInfo& pEnum, std::wstring_view pText)
{
    std::wstring_view rest = TrimBlanks(pText);
    if (const auto number = ParseInteger(rest)) {
        CheckMask(pEnum, static_cast<uint64_t>(*number));
        return static_cast<uint64_t>(*number);
    }
    if (rest.starts_with(L'[') && rest.ends_with(L']'))
        rest = rest.substr(1, rest.size() - 2);
    uint64_t mask = 0;
    while (!TrimBlanks(rest).empty()) {
        const size_t comma = rest.find(L',');
        const std::wstring_view name = TrimBlanks(rest.substr(0, comma));
        const auto ordinal = pEnum.FindMember(name);
        if (!ordinal)
            throw EConvertError(L"Invalid property element: " + std::wstring(name));
        mask |= uint64_t{1} << *ordinal;
        rest = comma == std::wstring_view::npos ? std::wstring_view() : rest.substr(comma + 1);
    }
    return mask;
}

} // namespace zub::enum_set
