#include "enumerators/DirectoryGroupEnumerators.h"

#include "foundation/messages/CommonMessageManager.h"
#include "foundation/network/Network.h"
#include "foundation/text/StringTrim.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "system/UserServices.h"

#include <algorithm>

namespace zub {

namespace {

constexpr std::wstring_view cUserFilter = L"(&(objectClass=user)(sAMAccountName=%s))";
constexpr std::wstring_view cGroupFilter = L"(&(objectClass=group)(sAMAccountName=%s))";
constexpr std::wstring_view cNotInDomain =
    L"Unable to get user groups because this machine is not part of the domain %s:";
constexpr std::wstring_view cCategory = L"DirectoryGroups";

} // namespace

std::wstring FirstDistinguishedNameValue(std::wstring_view pText)
{
    std::wstring value;
    // Hex escapes are bytes of UTF-8, gathered until the next character that is not one.
    std::string bytes;
    const auto flush = [&] {
        if (!bytes.empty())
            value += FromUtf8(bytes);
        bytes.clear();
    };
    for (size_t index = 0; index < pText.size(); ++index) {
        const wchar_t character = pText[index];
        if (character == L',')
            break;
        if (character != L'\\' || index + 1 >= pText.size()) {
            flush();
            value += character;
            continue;
        }
        const int high = HexDigitValue(pText[index + 1]);
        const int low = index + 2 < pText.size() ? HexDigitValue(pText[index + 2]) : -1;
        if (high >= 0 && low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            index += 2;
        } else {
            flush();
            value += pText[++index];
        }
    }
    flush();
    return value;
}

// ---- TBaseADSISearchEnumerator ----

bool TBaseADSISearchEnumerator::Next()
{
    if (!fAddresses)
        LoadAddresses();
    if (!fAddresses || fCurrentAddressIndex + 1 >= static_cast<int>(fAddresses->size()))
        return false;
    ++fCurrentAddressIndex;
    return true;
}

std::wstring TBaseADSISearchEnumerator::GetObjectName()
{
    if (!fAddresses || fCurrentAddressIndex < 0 || fCurrentAddressIndex >= static_cast<int>(fAddresses->size()))
        return {};
    return (*fAddresses)[static_cast<size_t>(fCurrentAddressIndex)];
}

void TBaseADSISearchEnumerator::AddAddress(std::wstring pAddress)
{
    auto& addresses = *fAddresses;
    const auto less = [](const std::wstring& pLeft, const std::wstring& pRight) {
        return CompareText(pLeft, pRight) < 0;
    };
    const auto at = std::lower_bound(addresses.begin(), addresses.end(), pAddress, less);
    if (at != addresses.end() && SameText(*at, pAddress))
        return;
    addresses.insert(at, std::move(pAddress));
}

// ---- TBaseGroupsEnumerator ----

TBaseGroupsEnumerator::TBaseGroupsEnumerator(std::wstring_view pFilterFormat, std::wstring_view pAccountName,
                                             std::wstring_view pDomain)
    : fDomain(pDomain.empty() ? TNetwork::GetMachineDomainName(L"") : std::wstring(pDomain)),
      fFilter(Format(pFilterFormat, EscapeLdapFilterValue(pAccountName)))
{
    InitializeSearch();
}

void TBaseGroupsEnumerator::InitializeSearch()
{
    fADSISearch = std::make_unique<TADSISearch>();
    fADSISearch->SetBasePath(L"LDAP://" + fDomain);
    // The search puts its filter in parentheses of its own.
    std::wstring_view filter = fFilter;
    if (filter.starts_with(L'(') && filter.ends_with(L')'))
        filter = filter.substr(1, filter.size() - 2);
    fADSISearch->SetFilter(std::wstring(filter));
    fADSISearch->SetAttributes(L"memberof");
}

void TBaseGroupsEnumerator::LoadAddresses()
{
    if (!TNetwork::IsPartOfDomain(L""))
        return;
    fAddresses.emplace();
    try {
        fADSISearch->Search();
        for (auto row = fADSISearch->GetFirstRow(); row; row = fADSISearch->GetNextRow())
            AddRowValues(*row);
    } catch (const EADSISearchException& error) {
        // A result broken off in the middle lists no groups: a part of them would pass for all.
        fAddresses->clear();
        TCommonMessageManager::WriteWarning(Format(cNotInDomain, fDomain) + L" " + error.Message(),
                                            std::wstring(cCategory));
        if (fRaiseADSIException)
            throw;
    }
}

void TBaseGroupsEnumerator::AddRowValues(const TStringList& pRow)
{
    static const TRegEx cCommonName(L"=CN=(.*)", TRegExOption::IgnoreCase);
    for (int index = 0; index < pRow.Count(); ++index) {
        const TRegExMatch match = cCommonName.Match(pRow[index]);
        if (!match.Success())
            continue;
        const std::wstring& rest = match.Group(1).Value;
        if (string_detail::Trimmed(rest).empty())
            continue;
        if (std::wstring name = FirstDistinguishedNameValue(rest); !name.empty())
            AddAddress(std::move(name));
    }
}

TUserGroupsEnumerator::TUserGroupsEnumerator(std::wstring_view pUserName, std::wstring_view pDomain)
    : TBaseGroupsEnumerator(cUserFilter, pUserName, pDomain)
{
}

TADGroupGroupsEnumerator::TADGroupGroupsEnumerator(std::wstring_view pGroupName, std::wstring_view pDomain)
    : TBaseGroupsEnumerator(cGroupFilter, pGroupName, pDomain)
{
}

namespace {

template <class TEnumerator>
std::vector<std::wstring> GroupNames(const std::wstring& pName, const std::wstring& pDomain)
{
    TEnumerator groups(pName, pDomain);
    std::vector<std::wstring> names;
    while (groups.Next())
        names.push_back(groups.GetObjectName());
    return names;
}

} // namespace

TGroupsOf DirectoryGroupsOf()
{
    return {.User = GroupNames<TUserGroupsEnumerator>, .Group = GroupNames<TADGroupGroupsEnumerator>};
}

} // namespace zub
