// The discretionary access control list of a file or folder as a list of entries: decoded from and encoded into the
// system's format, sorted into the order it is written in, merged with another list, compared, and shown as a short
// text per account.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "system/AclStringFormat.h"
#include "system/Security.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TObjectWithSecurity;
class TAccessControlList;

enum class TAccessElementType : uint8_t { aetAccessAllowed, aetAccessDenied };
ZUB_ENUM_INFO(TAccessElementType, aetAccessAllowed, aetAccessDenied)

/// An access mask.
using TAccessRight = ACCESS_MASK;

/// The ACE flags byte.
using TInheritance = uint8_t;
inline constexpr TInheritance hfObjectInheritAce = 0x01;
inline constexpr TInheritance hfContainerInheritAce = 0x02;
inline constexpr TInheritance hfNoPropagateInheritAce = 0x04;
inline constexpr TInheritance hfInheritOnlyAce = 0x08;
inline constexpr TInheritance hfInheritedAce = 0x10;

/// Which entries a text shows.
enum class TAclInheritance : uint8_t { aiAll, aiInheritedOnly, aiNonInheritedOnly };

/// How one entry's access relates to another's; prHigher grants more.
enum class TPrivilegeRelation : uint8_t { prEqual, prHigher, prLower, prDifferent };

/// One entry of a list: an allowed or denied entry for a SID, or an entry of another kind (a conditional or an
/// object entry, say), which is carried as its bytes so that writing the list keeps it, and which texts ignore.
class TAccessControlElement {
public:
    TAccessControlElement(TAccessControlList* pOwner, TAccessElementType pType, TAccessRight pRights, PSID pSid,
                          TInheritance pInheritance);
    TAccessControlElement(TAccessControlList* pOwner, const TAccessControlElement& pSource);
    /// An entry of another type, from the bytes of the ACE.
    static std::unique_ptr<TAccessControlElement> FromOtherAce(TAccessControlList* pOwner, const ACE_HEADER& pAce);

    TAccessControlElement(const TAccessControlElement&) = delete;
    TAccessControlElement& operator=(const TAccessControlElement&) = delete;

    PSID Sid() const noexcept { return SidOf(fSid); }
    /// The account name, looked up once on the computer that holds the owner's object.
    const std::wstring& UserName();
    TAccessElementType AccessElementType() const noexcept { return fAccessElementType; }
    void SetAccessElementType(TAccessElementType pValue) noexcept { fAccessElementType = pValue; }
    TAccessRight AccessRights() const noexcept { return fAccessRights; }
    void SetAccessRights(TAccessRight pValue) noexcept { fAccessRights = pValue; }
    TInheritance Inheritance() const noexcept { return fInheritance; }
    void SetInheritance(TInheritance pValue) noexcept { fInheritance = pValue; }
    TAccessControlList* Owner() const noexcept { return fOwner; }

    /// An entry of another type than allowed or denied; its bytes are written back as they came.
    bool IsOtherKind() const noexcept { return !fOtherAce.empty(); }
    /// Whether the entry denies (for entries of other kinds: whether their type is a denying one).
    bool IsDenying() const noexcept;
    /// The ACE as it will be written: the bytes of another kind with the current flags and mask.
    std::vector<BYTE> OtherAceBytes() const;

    bool IsInherited() const noexcept { return (fInheritance & hfInheritedAce) != 0; }
    /// The flags 0x13: object and container inherit, and inherited.
    void SetDirectoryDefaultInheritance() noexcept;
    /// Equal masks, kinds and user names (ignoring case); SIDs and flags are not compared.
    bool Equals(TAccessControlElement* pAce);
    TPrivilegeRelation ComparePrivileges(const TAccessControlElement& pCompare) const noexcept;
    /// Empty when the entry does not pass pInheritance; else the user name (pName) or the signed rights text.
    std::wstring ToString(bool pName, TAclInheritance pInheritance);
    /// "name: rights"; without pShowAll empty when the rights text is empty.
    std::wstring ToString(TAclInheritance pInheritance, bool pShowAll);

private:
    TInheritance fInheritance = 0;
    TLocalSid fSid;
    TAccessElementType fAccessElementType = TAccessElementType::aetAccessAllowed;
    TAccessRight fAccessRights = 0;
    std::wstring fUserName;
    TAccessControlList* fOwner = nullptr;
    std::vector<BYTE> fOtherAce;
};

/// Whether an entry of these flags passes the filter.
bool PassesInheritanceFilter(bool pInherited, TAclInheritance pFilter) noexcept;
/// The rights text of a mask with a sign in the current format ("+r+x"; "+" and 32 binary digits).
std::wstring RightsText(TAccessRight pMask, wchar_t pSign);

/// What one account is allowed and denied over all its entries.
struct TConsolidatedAccessControlRight {
    TAccessRight AccessAllowedRights = 0;
    TAccessRight AccessDeniedRights = 0;

    static TConsolidatedAccessControlRight From(const TAccessControlElement& pElement);
    /// Allowed: both allowed without pRight's denied; denied: both denied.
    TConsolidatedAccessControlRight operator+(const TConsolidatedAccessControlRight& pRight) const noexcept;
    /// EInvalidOperation when both masks are set.
    TAccessElementType AccessElementType() const;
    std::wstring ToString() const;
};
/// Account name (case-sensitive) to its consolidated rights.
using TConsolidatedAccessControlList = std::map<std::wstring, TConsolidatedAccessControlRight>;

/// The entries of one DACL, owned. One thread at a time.
class TAccessControlList {
public:
    explicit TAccessControlList(TObjectWithSecurity* pOwner = nullptr) : fOwner(pOwner) {}
    TAccessControlList(const TAccessControlList&) = delete;
    TAccessControlList& operator=(const TAccessControlList&) = delete;

    /// False: the object has no DACL, which the system takes as full access for everyone.
    bool Present() const noexcept { return fPresent; }
    void SetPresent(bool pValue) noexcept { fPresent = pValue; }
    TObjectWithSecurity* Owner() const noexcept { return fOwner; }

    size_t Count() const noexcept { return fItems.size(); }
    TAccessControlElement& operator[](size_t pIndex) const { return *fItems.at(pIndex); }
    /// Appends an allowed or denied entry with a copy of pSid.
    TAccessControlElement& Add(TAccessElementType pType, TAccessRight pRights, PSID pSid, TInheritance pInheritance);
    /// Appends a copy of pSource, which belongs to this list afterwards.
    TAccessControlElement& AddCopy(const TAccessControlElement& pSource);
    void Delete(size_t pIndex);
    /// Removes and frees pElement when it is an entry of this list.
    void Remove(const TAccessControlElement* pElement);
    void Clear() noexcept { fItems.clear(); }
    int IndexOf(const TAccessControlElement* pElement) const noexcept;

    /// Replaces the entries by those of pSource; nullptr does nothing.
    void DecodeAccessControlList(const ACL* pSource);
    /// A new ACL in local memory, owned by the caller; EOSError when a system call fails.
    TLocalMemory EncodeAccessControlList() const;
    /// Non-inherited denied entries first (unflagged, then flagged), then non-inherited allowed ones (unflagged,
    /// then flagged), then inherited denied and inherited allowed; each kind keeps its relative order.
    void SortCanonical();
    /// The first allowed or denied entry whose user name equals pName ignoring case; nullptr when none.
    TAccessControlElement* Find(std::wstring_view pOwnerGroupName);
    /// The first allowed or denied entry of pSid; nullptr when none.
    TAccessControlElement* FindBySid(PSID pSid) const noexcept;
    /// Merges the allowed and denied entries of another list into this one; entries are paired by SID.
    void MergeInto(TAccessControlList& pForeignACL);
    bool Equals(TAccessControlList* pOther);

    std::wstring ToString();
    std::wstring ToString(std::wstring_view pSeparator, TAclInheritance pShow, bool pShowAll);
    std::wstring ToString(TAclInheritance pShow, std::wstring_view pSeparator);

    /// CopyAccessControlList: the source's DACL written to the destination; False when reading or writing failed.
    static bool CopyAccessControlList(std::wstring_view pSource, std::wstring_view pDestination);

private:
    std::vector<std::unique_ptr<TAccessControlElement>> fItems;
    bool fPresent = false;
    TObjectWithSecurity* fOwner;
};

/// A short-lived view on the allowed and the denied entry of one SID inside a list.
class TUserPermission {
public:
    TUserPermission(TAccessControlList& pOwner, PSID pSid);
    /// Created (mask 0, no flags) and appended when the list has no such entry yet.
    TAccessRight AllowedPermissions();
    TAccessRight DeniedPermissions();
    /// Removes pValue's bits from the denied entry, then sets the allowed mask.
    void SetAllowedPermissions(TAccessRight pValue);
    /// Sets the denied mask without the bits that the allowed entry holds.
    void SetDeniedPermissions(TAccessRight pValue);
    /// Own or other denied, then own or other allowed; entries left with mask 0 are removed from the list.
    void Merge(TUserPermission& pOtherUser);

private:
    TAccessControlElement& Entry(TAccessElementType pType);

    PSID fSid;
    TAccessControlElement* fAllowedPermissionsElement = nullptr;
    TAccessControlElement* fDeniedPermissionsElement = nullptr;
    TAccessControlList& fOwner;
};

} // namespace zub
