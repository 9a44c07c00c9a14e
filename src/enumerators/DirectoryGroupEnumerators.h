// The direct group memberships of a directory account (a domain user or a domain group), read by a directory search
// and offered as a flat enumerator of group names in alphabetical order.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "foundation/network/ADSISearch.h"
#include "system/UserServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// An enumerator over a sorted list of texts that a directory search fills on the first Next. One thread at a
/// time; the search runs on it.
class TBaseADSISearchEnumerator : public TBaseVisualHierarchicalEnumerator {
public:
    TBaseADSISearchEnumerator() = default;

    /// Whether a failing search raises again after it was logged (else the enumeration is empty).
    bool RaiseADSIException() const noexcept { return fRaiseADSIException; }
    void SetRaiseADSIException(bool pValue) noexcept { fRaiseADSIException = pValue; }

    bool Next() override;
    /// Before the first entry; the list is kept.
    void Reset() override { fCurrentAddressIndex = -1; }
    std::wstring GetObjectName() override;
    std::wstring GetFullPath() override { return GetObjectName(); }
    TAttributes GetAttributes() override { return 0; }
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override { return {}; }

protected:
    virtual void InitializeSearch() = 0;
    virtual void LoadAddresses() = 0;
    /// Adds the names one result row stands for.
    virtual void AddRowValues(const TStringList& pRow) = 0;
    /// Inserts in case-insensitive order; a name found twice is kept once.
    void AddAddress(std::wstring pAddress);

    std::unique_ptr<TADSISearch> fADSISearch;
    /// Absent until loaded.
    std::optional<std::vector<std::wstring>> fAddresses;
    int fCurrentAddressIndex = -1;
    bool fRaiseADSIException = false;
};

/// Runs the search for the "memberof" values of one account and keeps the groups' common names.
class TBaseGroupsEnumerator : public TBaseADSISearchEnumerator {
public:
    int GetImageIndex() override { return -1; }
    HIMAGELIST GetImageList() override { return nullptr; }

    const std::wstring& Domain() const noexcept { return fDomain; }
    const std::wstring& Filter() const noexcept { return fFilter; }

protected:
    /// pFilterFormat holds one "%s" for the escaped account name; an empty pDomain is the machine's domain.
    TBaseGroupsEnumerator(std::wstring_view pFilterFormat, std::wstring_view pAccountName, std::wstring_view pDomain);

    void InitializeSearch() override;
    void LoadAddresses() override;
    void AddRowValues(const TStringList& pRow) override;

    std::wstring fDomain;
    std::wstring fFilter;
};

/// The groups a domain user is a direct member of.
class TUserGroupsEnumerator final : public TBaseGroupsEnumerator {
public:
    TUserGroupsEnumerator(std::wstring_view pUserName, std::wstring_view pDomain);
};

/// The groups a domain group is a direct member of.
class TADGroupGroupsEnumerator final : public TBaseGroupsEnumerator {
public:
    TADGroupGroupsEnumerator(std::wstring_view pGroupName, std::wstring_view pDomain);
};

/// The account routines' groups-of readers: the names these two enumerators list. Start-up installs them.
TGroupsOf DirectoryGroupsOf();

/// The value of the first relative name of a distinguished name ("Sales\, EU,OU=Groups" gives "Sales, EU"): cut at
/// the first unescaped ",", escapes undone.
std::wstring FirstDistinguishedNameValue(std::wstring_view pText);

} // namespace zub
