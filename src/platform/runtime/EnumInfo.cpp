#include "platform/runtime/EnumInfo.h"

#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

namespace zub {

using namespace type_text;

TEnumInfo::TEnumInfo(std::wstring_view pName, std::wstring_view pMemberList, size_t pCount) : fName(pName)
{
    fMembers.reserve(pCount);
    while (!pMemberList.empty()) {
        const size_t comma = pMemberList.find(L',');
        fMembers.push_back(TrimBlanks(pMemberList.substr(0, comma)));
        pMemberList = comma == std::wstring_view::npos ? std::wstring_view() : pMemberList.substr(comma + 1);
    }
}

std::wstring_view TEnumInfo::MemberName(int64_t pOrdinal) const
{
    if (!IsValid(pOrdinal))
        throw EInvalidEnumArgumentException(L"value");
    return fMembers[static_cast<size_t>(pOrdinal)];
}

std::optional<int> TEnumInfo::FindMember(std::wstring_view pName) const noexcept
{
    for (size_t i = 0; i < fMembers.size(); ++i)
        if (SameText(fMembers[i], pName))
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace zub
