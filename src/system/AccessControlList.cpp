#include "system/AccessControlList.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/TextCase.h"
#include "system/ObjectSecurity.h"
#include "system/SID2Username.h"

#include <algorithm>
#include <cstring>

namespace zub {

namespace {

constexpr wchar_t cEveryone[] = L"Everyone";
constexpr wchar_t cFull[] = L"full";
constexpr wchar_t cNoAccess[] = L"-r-w-x";
constexpr wchar_t cBothRightsSet[] =
    L"TConsolidatedAccessControlRight.AccessElementType can only return a valid value if either AccessAllowedRights "
    L"or AccessDeniedRights, but not if both are set.";
constexpr TAccessRight cFullAccess = 0x1F01FF;

/// The offset of the SID in an ACE of the given type: object entries carry flags and up to two GUIDs before it.
size_t SidOffset(const ACE_HEADER& pAce)
{
    switch (pAce.AceType) {
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case SYSTEM_AUDIT_OBJECT_ACE_TYPE:
    case SYSTEM_ALARM_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
    case SYSTEM_AUDIT_CALLBACK_OBJECT_ACE_TYPE:
    case SYSTEM_ALARM_CALLBACK_OBJECT_ACE_TYPE: {
        DWORD flags = 0;
        std::memcpy(&flags, reinterpret_cast<const BYTE*>(&pAce) + 8, sizeof flags);
        return 12 + ((flags & ACE_OBJECT_TYPE_PRESENT) ? 16 : 0) +
               ((flags & ACE_INHERITED_OBJECT_TYPE_PRESENT) ? 16 : 0);
    }
    default:
        return 8;
    }
}

bool IsDenyingType(BYTE pType) noexcept
{
    return pType == ACCESS_DENIED_ACE_TYPE || pType == ACCESS_DENIED_OBJECT_ACE_TYPE ||
           pType == ACCESS_DENIED_CALLBACK_ACE_TYPE || pType == ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE;
}

} // namespace

bool PassesInheritanceFilter(bool pInherited, TAclInheritance pFilter) noexcept
{
    switch (pFilter) {
    case TAclInheritance::aiInheritedOnly:
        return pInherited;
    case TAclInheritance::aiNonInheritedOnly:
        return !pInherited;
    default:
        return true;
    }
}

std::wstring RightsText(TAccessRight pMask, wchar_t pSign)
{
    const TAclStringFormat format = AclStringFormat();
    switch (format) {
    case TAclStringFormat::UnixEnhanced: {
        wchar_t text[6] = {};
        size_t length = 0;
        const struct {
            TAccessRight bit;
            wchar_t letter;
        } letters[] = {{0x1, L'r'}, {0x2, L'w'}, {0x20, L'x'}};
        for (const auto& [bit, letter] : letters)
            if (pMask & bit) {
                text[length++] = pSign;
                text[length++] = letter;
            }
        return std::wstring(text, length);
    }
    case TAclStringFormat::BitVector: {
        if (pMask == 0)
            return {};
        wchar_t text[33] = {pSign};
        for (int bit = 31; bit >= 0; --bit)
            text[32 - bit] = (pMask >> bit) & 1 ? L'1' : L'0';
        return std::wstring(text, 33);
    }
    }
    throw EUnknownEnumException::CreateForValue(format);
}

// ---- TAccessControlElement

TAccessControlElement::TAccessControlElement(TAccessControlList* pOwner, TAccessElementType pType, TAccessRight pRights,
                                             PSID pSid, TInheritance pInheritance)
    : fInheritance(pInheritance), fSid(DuplicateSidLocal(pSid)), fAccessElementType(pType), fAccessRights(pRights),
      fOwner(pOwner)
{
}

TAccessControlElement::TAccessControlElement(TAccessControlList* pOwner, const TAccessControlElement& pSource)
    : TAccessControlElement(pOwner, pSource.fAccessElementType, pSource.fAccessRights, pSource.Sid(),
                            pSource.fInheritance)
{
    fOtherAce = pSource.fOtherAce;
}

std::unique_ptr<TAccessControlElement> TAccessControlElement::FromOtherAce(TAccessControlList* pOwner,
                                                                           const ACE_HEADER& pAce)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(&pAce);
    const size_t offset = SidOffset(pAce);
    PSID sid = offset + 8 <= pAce.AceSize ? const_cast<BYTE*>(bytes + offset) : nullptr;
    if (sid && (!IsValidSid(sid) || offset + GetLengthSid(sid) > pAce.AceSize))
        sid = nullptr;
    ACCESS_MASK mask = 0;
    std::memcpy(&mask, bytes + 4, sizeof mask);
    auto element = std::make_unique<TAccessControlElement>(
        pOwner,
        IsDenyingType(pAce.AceType) ? TAccessElementType::aetAccessDenied : TAccessElementType::aetAccessAllowed, mask,
        sid, pAce.AceFlags);
    element->fOtherAce.assign(bytes, bytes + pAce.AceSize);
    return element;
}

bool TAccessControlElement::IsDenying() const noexcept
{
    return fAccessElementType == TAccessElementType::aetAccessDenied;
}

std::vector<BYTE> TAccessControlElement::OtherAceBytes() const
{
    std::vector<BYTE> bytes = fOtherAce;
    if (bytes.size() >= 8) {
        bytes[1] = fInheritance;
        std::memcpy(bytes.data() + 4, &fAccessRights, sizeof fAccessRights);
    }
    return bytes;
}

const std::wstring& TAccessControlElement::UserName()
{
    if (fUserName.empty() && fSid) {
        const TObjectWithSecurity* object = fOwner ? fOwner->Owner() : nullptr;
        const std::wstring system = object ? object->RemoteSystemName() : std::wstring();
        fUserName = TSID2Username::GetUserNameFromCache(Sid(), system.empty() ? std::wstring() : L"\\\\" + system);
    }
    return fUserName;
}

void TAccessControlElement::SetDirectoryDefaultInheritance() noexcept
{
    fInheritance = hfObjectInheritAce | hfContainerInheritAce | hfInheritedAce;
}

bool TAccessControlElement::Equals(TAccessControlElement* pAce)
{
    if (!pAce)
        return false;
    if (IsOtherKind() || pAce->IsOtherKind())
        return OtherAceBytes() == pAce->OtherAceBytes();
    return fAccessRights == pAce->fAccessRights && fAccessElementType == pAce->fAccessElementType &&
           SameText(UserName(), pAce->UserName());
}

TPrivilegeRelation TAccessControlElement::ComparePrivileges(const TAccessControlElement& pCompare) const noexcept
{
    if (fAccessElementType != pCompare.fAccessElementType)
        return TPrivilegeRelation::prDifferent;
    if (fAccessRights == pCompare.fAccessRights)
        return TPrivilegeRelation::prEqual;
    const bool ownExtra = (fAccessRights & ~pCompare.fAccessRights) != 0;
    const bool otherExtra = (pCompare.fAccessRights & ~fAccessRights) != 0;
    const bool allowed = fAccessElementType == TAccessElementType::aetAccessAllowed;
    if (ownExtra && !otherExtra)
        return allowed ? TPrivilegeRelation::prHigher : TPrivilegeRelation::prLower;
    if (otherExtra && !ownExtra)
        return allowed ? TPrivilegeRelation::prLower : TPrivilegeRelation::prHigher;
    return TPrivilegeRelation::prDifferent;
}

std::wstring TAccessControlElement::ToString(bool pName, TAclInheritance pInheritance)
{
    if (IsOtherKind() || !PassesInheritanceFilter(IsInherited(), pInheritance))
        return {};
    if (pName)
        return UserName();
    return RightsText(fAccessRights, fAccessElementType == TAccessElementType::aetAccessAllowed ? L'+' : L'-');
}

std::wstring TAccessControlElement::ToString(TAclInheritance pInheritance, bool pShowAll)
{
    const std::wstring rights = ToString(false, pInheritance);
    if (!pShowAll && rights.empty())
        return {};
    return ToString(true, pInheritance) + L": " + rights;
}

// ---- TConsolidatedAccessControlRight

TConsolidatedAccessControlRight TConsolidatedAccessControlRight::From(const TAccessControlElement& pElement)
{
    switch (pElement.AccessElementType()) {
    case TAccessElementType::aetAccessAllowed:
        return {pElement.AccessRights(), 0};
    case TAccessElementType::aetAccessDenied:
        return {0, pElement.AccessRights()};
    }
    throw EUnknownEnumException::CreateForValue(pElement.AccessElementType());
}

TConsolidatedAccessControlRight
TConsolidatedAccessControlRight::operator+(const TConsolidatedAccessControlRight& pRight) const noexcept
{
    return {(AccessAllowedRights | pRight.AccessAllowedRights) & ~pRight.AccessDeniedRights,
            AccessDeniedRights | pRight.AccessDeniedRights};
}

TAccessElementType TConsolidatedAccessControlRight::AccessElementType() const
{
    if (AccessAllowedRights == 0)
        return TAccessElementType::aetAccessDenied;
    if (AccessDeniedRights == 0)
        return TAccessElementType::aetAccessAllowed;
    throw EInvalidOperation(cBothRightsSet);
}

std::wstring TConsolidatedAccessControlRight::ToString() const
{
    const TAccessRight effective = AccessAllowedRights & ~AccessDeniedRights;
    if (AclStringFormat() == TAclStringFormat::UnixEnhanced &&
        ((effective & cFullAccess) == cFullAccess || effective == GENERIC_ALL))
        return cFull;
    return RightsText(AccessDeniedRights, L'-') + RightsText(effective, L'+');
}

// ---- TAccessControlList

TAccessControlElement& TAccessControlList::Add(TAccessElementType pType, TAccessRight pRights, PSID pSid,
                                               TInheritance pInheritance)
{
    fItems.push_back(std::make_unique<TAccessControlElement>(this, pType, pRights, pSid, pInheritance));
    return *fItems.back();
}

TAccessControlElement& TAccessControlList::AddCopy(const TAccessControlElement& pSource)
{
    fItems.push_back(std::make_unique<TAccessControlElement>(this, pSource));
    return *fItems.back();
}

void TAccessControlList::Delete(size_t pIndex)
{
    fItems.erase(fItems.begin() + static_cast<ptrdiff_t>(pIndex));
}

void TAccessControlList::Remove(const TAccessControlElement* pElement)
{
    const int index = IndexOf(pElement);
    if (index >= 0)
        Delete(static_cast<size_t>(index));
}

int TAccessControlList::IndexOf(const TAccessControlElement* pElement) const noexcept
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == pElement)
            return static_cast<int>(i);
    return -1;
}

void TAccessControlList::DecodeAccessControlList(const ACL* pSource)
{
    if (!pSource)
        return;
    ACL_SIZE_INFORMATION size{};
    GetAclInformation(const_cast<ACL*>(pSource), &size, sizeof size, AclSizeInformation);
    Clear();
    for (DWORD index = 0; index < size.AceCount; ++index) {
        void* ace = nullptr;
        if (!GetAce(const_cast<ACL*>(pSource), index, &ace))
            continue;
        const auto& header = *static_cast<const ACE_HEADER*>(ace);
        if (header.AceType == ACCESS_ALLOWED_ACE_TYPE || header.AceType == ACCESS_DENIED_ACE_TYPE) {
            const auto& plain = *static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            Add(header.AceType == ACCESS_ALLOWED_ACE_TYPE ? TAccessElementType::aetAccessAllowed
                                                          : TAccessElementType::aetAccessDenied,
                plain.Mask, const_cast<DWORD*>(&plain.SidStart), header.AceFlags);
        } else {
            // Conditional, object and other entries are kept as they are, so that a write does not delete them.
            fItems.push_back(TAccessControlElement::FromOtherAce(this, header));
        }
    }
}

TLocalMemory TAccessControlList::EncodeAccessControlList() const
{
    std::vector<std::vector<BYTE>> others(fItems.size());
    DWORD size = sizeof(ACL);
    for (size_t i = 0; i < fItems.size(); ++i) {
        if (fItems[i]->IsOtherKind()) {
            others[i] = fItems[i]->OtherAceBytes();
            size += static_cast<DWORD>(others[i].size());
        } else {
            size += 8 + GetLengthSid(fItems[i]->Sid());
        }
    }
    TLocalMemory block(TSecurity::AllocMemForSecurityObject(size));
    auto* acl = static_cast<ACL*>(block.Get());
    EOSError::Check(InitializeAcl(acl, size, ACL_REVISION), L"InitializeAcl");
    for (size_t i = 0; i < fItems.size(); ++i) {
        const TAccessControlElement& item = *fItems[i];
        if (item.IsOtherKind()) {
            const BYTE revision = others[i][0] > ACCESS_MAX_MS_V2_ACE_TYPE ? ACL_REVISION_DS : ACL_REVISION;
            if (revision > acl->AclRevision)
                acl->AclRevision = revision;
            EOSError::Check(
                AddAce(acl, acl->AclRevision, MAXDWORD, others[i].data(), static_cast<DWORD>(others[i].size())),
                L"AddAce");
            continue;
        }
        const bool added = item.AccessElementType() == TAccessElementType::aetAccessAllowed
                               ? AddAccessAllowedAce(acl, ACL_REVISION, item.AccessRights(), item.Sid())
                               : AddAccessDeniedAce(acl, ACL_REVISION, item.AccessRights(), item.Sid());
        EOSError::Check(added, L"AddAccessAce");
        void* ace = nullptr;
        EOSError::Check(GetAce(acl, static_cast<DWORD>(i), &ace), L"GetAce");
        static_cast<ACE_HEADER*>(ace)->AceFlags = item.Inheritance();
    }
    return block;
}

void TAccessControlList::SortCanonical()
{
    if (fItems.empty())
        return;
    // Ranks: non-inherited denied (unflagged, flagged), non-inherited allowed (unflagged, flagged), inherited denied,
    // inherited allowed. A stable sort keeps each kind's order.
    const auto rank = [](const TAccessControlElement& pItem) {
        if (pItem.IsInherited())
            return pItem.IsDenying() ? 4 : 5;
        const int flagged = pItem.Inheritance() != 0 ? 1 : 0;
        return (pItem.IsDenying() ? 0 : 2) + flagged;
    };
    std::stable_sort(fItems.begin(), fItems.end(),
                     [&](const auto& pLeft, const auto& pRight) { return rank(*pLeft) < rank(*pRight); });
}

TAccessControlElement* TAccessControlList::Find(std::wstring_view pOwnerGroupName)
{
    for (const auto& item : fItems)
        if (!item->IsOtherKind() && SameText(item->UserName(), pOwnerGroupName))
            return item.get();
    return nullptr;
}

TAccessControlElement* TAccessControlList::FindBySid(PSID pSid) const noexcept
{
    for (const auto& item : fItems)
        if (!item->IsOtherKind() && TSidEqualityComparer::Equals(item->Sid(), pSid))
            return item.get();
    return nullptr;
}

void TAccessControlList::MergeInto(TAccessControlList& pForeignACL)
{
    const size_t count = pForeignACL.Count();
    for (size_t i = 0; i < count; ++i) {
        TAccessControlElement& foreign = pForeignACL[i];
        if (foreign.IsOtherKind())
            continue;
        // Paired by SID: two accounts of one name in different domains are different accounts.
        TAccessControlElement* own = FindBySid(foreign.Sid());
        if (!own) {
            AddCopy(foreign);
            continue;
        }
        switch (foreign.ComparePrivileges(*own)) {
        case TPrivilegeRelation::prHigher:
            Remove(own);
            AddCopy(foreign);
            break;
        case TPrivilegeRelation::prDifferent: {
            TUserPermission other(pForeignACL, foreign.Sid());
            TUserPermission mine(*this, own->Sid());
            mine.Merge(other);
            break;
        }
        default:
            break;
        }
    }
}

bool TAccessControlList::Equals(TAccessControlList* pOther)
{
    if (!pOther || Count() != pOther->Count())
        return false;
    for (const auto& item : fItems) {
        TAccessControlElement* match = nullptr;
        if (item->IsOtherKind()) {
            for (const auto& candidate : pOther->fItems)
                if (candidate->IsOtherKind() && item->Equals(candidate.get()))
                    match = candidate.get();
        } else {
            match = pOther->Find(item->UserName());
        }
        if (!match || !item->Equals(match))
            return false;
    }
    return true;
}

std::wstring TAccessControlList::ToString()
{
    return ToString(TAclInheritance::aiAll, {});
}

std::wstring TAccessControlList::ToString(std::wstring_view pSeparator, TAclInheritance pShow, bool)
{
    return ToString(pShow, pSeparator);
}

std::wstring TAccessControlList::ToString(TAclInheritance pShow, std::wstring_view pSeparator)
{
    if (!fPresent)
        return std::wstring(cEveryone) + L": " + cFull;
    if (fItems.empty())
        return std::wstring(cEveryone) + L": " + cNoAccess;
    TConsolidatedAccessControlList consolidated;
    for (const auto& item : fItems) {
        if (item->IsOtherKind() || !PassesInheritanceFilter(item->IsInherited(), pShow) || item->UserName().empty())
            continue;
        const TConsolidatedAccessControlRight right = TConsolidatedAccessControlRight::From(*item);
        const auto [found, added] = consolidated.try_emplace(item->UserName(), right);
        if (!added)
            found->second = found->second + right;
    }
    std::wstring separator(pSeparator);
    if (separator.empty())
        separator = AclStringFormat() == TAclStringFormat::BitVector ? L" | " : L"   ";
    // The map's order is the ordinal order of the UTF-16 code units.
    std::wstring text;
    for (const auto& [name, right] : consolidated) {
        const std::wstring rights = right.ToString();
        if (!rights.empty())
            text.append(name).append(L": ").append(rights).append(separator);
    }
    return text;
}

// ---- TUserPermission

TUserPermission::TUserPermission(TAccessControlList& pOwner, PSID pSid) : fSid(pSid), fOwner(pOwner)
{
    for (size_t i = 0; i < pOwner.Count(); ++i) {
        TAccessControlElement& item = pOwner[i];
        if (item.IsOtherKind() || !TSidEqualityComparer::Equals(item.Sid(), pSid))
            continue;
        (item.AccessElementType() == TAccessElementType::aetAccessAllowed ? fAllowedPermissionsElement
                                                                          : fDeniedPermissionsElement) = &item;
    }
}

TAccessControlElement& TUserPermission::Entry(TAccessElementType pType)
{
    TAccessControlElement*& entry =
        pType == TAccessElementType::aetAccessAllowed ? fAllowedPermissionsElement : fDeniedPermissionsElement;
    if (!entry)
        entry = &fOwner.Add(pType, 0, fSid, 0);
    return *entry;
}

TAccessRight TUserPermission::AllowedPermissions()
{
    return Entry(TAccessElementType::aetAccessAllowed).AccessRights();
}

TAccessRight TUserPermission::DeniedPermissions()
{
    return Entry(TAccessElementType::aetAccessDenied).AccessRights();
}

void TUserPermission::SetAllowedPermissions(TAccessRight pValue)
{
    TAccessControlElement& denied = Entry(TAccessElementType::aetAccessDenied);
    denied.SetAccessRights(denied.AccessRights() & ~pValue);
    Entry(TAccessElementType::aetAccessAllowed).SetAccessRights(pValue);
}

void TUserPermission::SetDeniedPermissions(TAccessRight pValue)
{
    Entry(TAccessElementType::aetAccessDenied).SetAccessRights(pValue & ~AllowedPermissions());
}

void TUserPermission::Merge(TUserPermission& pOtherUser)
{
    SetDeniedPermissions(DeniedPermissions() | pOtherUser.DeniedPermissions());
    SetAllowedPermissions(AllowedPermissions() | pOtherUser.AllowedPermissions());
    for (TAccessControlElement** entry : {&fAllowedPermissionsElement, &fDeniedPermissionsElement}) {
        if (*entry && (*entry)->AccessRights() == 0) {
            fOwner.Remove(*entry);
            *entry = nullptr;
        }
    }
}

} // namespace zub
