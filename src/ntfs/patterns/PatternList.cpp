/*
 * Holds the patterns of a list and decides whether a path, a text or an enumerator's current
 * object passes them. Changes made through the list end in UpdateMatchesAll, which caches in
 * fMatchesAll whether testing can be skipped; the Matches overloads and MatchesString look at that
 * flag first. For objects that are not folders both Matches overloads share MatchesByGroups, while
 * folders get a loop of their own. The patterns are shared objects, so calling SetActive on one
 * directly changes it for every list holding it but refreshes no list's fMatchesAll.
 */
#include "ntfs/patterns/PatternList.h"

#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/Texts.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

/// The kinds of target whose includes each need a hit of their own.
enum class TTargetGroup { Name, Owner, Content };

// File name, path, folder and object name targets count as one group, so a hit on one of them
// satisfies the includes of them all. A target missing from the cases raises
// EUnknownEnumException, so a new TPatternTarget value needs a case here.
TTargetGroup GroupOf(TPatternTarget pTarget)
{
    switch (pTarget) {
    case TPatternTarget::ptaOwner:
        return TTargetGroup::Owner;
    case TPatternTarget::ptaFileContent:
        return TTargetGroup::Content;
    case TPatternTarget::ptaFileName:
    case TPatternTarget::ptaFullPath:
    case TPatternTarget::ptaParentFolderName:
    case TPatternTarget::ptaAnyParentFolderName:
    case TPatternTarget::ptaFolderName:
    case TPatternTarget::ptaObjectName:
        return TTargetGroup::Name;
    }
    throw EUnknownEnumException(EnumTypeName<TPatternTarget>(), static_cast<uint32_t>(pTarget));
}

bool IsExclude(const IPattern& pPattern) noexcept
{
    return pPattern.GetPatternType() == TPatternType::ptyExclude;
}

/// The include and exclude rule for an object that is not a folder; pTest tests one pattern.
template <class TTest>
bool MatchesByGroups(const std::vector<IPatternRef>& pItems, TTest&& pTest)
{
    // The array is indexed by the value of TTargetGroup (Name 0, Owner 1, Content 2); a further
    // group needs a larger array.
    struct TGroupState {
        bool HoldsIncludes = false;
        bool Hit = false;
    } groups[3];
    for (const auto& pattern : pItems) {
        if (!pattern->GetActive())
            continue;
        // An exclude hit ends the test wherever it stands in the list, because the includes are
        // not judged until the loop is over.
        if (IsExclude(*pattern)) {
            if (pTest(*pattern))
                return false;
            continue;
        }
        TGroupState& group = groups[static_cast<int>(GroupOf(pattern->GetPatternTarget()))];
        group.HoldsIncludes = true;
        // One hit settles a group, so its later includes are not tested any more.
        if (!group.Hit)
            group.Hit = pTest(*pattern);
    }
    // With the name includes *.doc and *.txt and an owner include for Ann, a.txt owned by Bob
    // fails: the name group has its hit, the owner group has none. Groups without active includes
    // are passed over, so a list whose active patterns are all excludes accepts whatever none of
    // them hits.
    for (const auto& group : groups)
        if (group.HoldsIncludes && !group.Hit)
            return false;
    return true;
}

} // namespace

TPatternList::TPatternList(bool pEmptyPatternListMatchesAll, TPatternType pDefaultPatternType)
    : fMatchesAll(pEmptyPatternListMatchesAll), fEmptyPatternListMatchesAll(pEmptyPatternListMatchesAll),
      fDefaultPatternType(pDefaultPatternType)
{
}

// Assign does not carry over the default pattern type, so the copy has ptyInclude from the
// member's initializer, even when the source was built with another.
TPatternList::TPatternList(const TPatternList& pPatterns, bool pActiveOnly)
{
    Assign(pPatterns, pActiveOnly);
}

const IPatternRef& TPatternList::Item(int pIndex) const
{
    // The negative check has to come before the cast to size_t, which would turn -1 into a huge
    // index. With three patterns 0 to 2 are valid.
    if (pIndex < 0 || pIndex >= Count())
        throw EListError(L"Argument out of range");
    return fItems[static_cast<size_t>(pIndex)];
}

void TPatternList::Delete(int pIndex)
{
    // Called for its range check alone: a bad index raises EListError before anything is erased.
    Item(pIndex);
    fItems.erase(fItems.begin() + pIndex);
    UpdateMatchesAll();
}

void TPatternList::Clear()
{
    fItems.clear();
    UpdateMatchesAll();
}

void TPatternList::Add(IPatternRef pPattern)
{
    // Refusing null here lets the loops over fItems use every entry without a check.
    if (!pPattern)
        throw EArgumentNilException(L"pPattern");
    // When an equal pattern is already held, that one stays with its own Active state and the new
    // one is dropped.
    if (ContainsPattern(pPattern.get(), false))
        return;
    fItems.push_back(std::move(pPattern));
    UpdateMatchesAll();
}

void TPatternList::Add(std::wstring_view pPattern, TPatternType pPatternType)
{
    Add(pPattern, TCustomPattern::GuessTarget(pPattern), pPatternType, TPatternClass::pcWildcard);
}

void TPatternList::Add(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType,
                       TPatternClass pPatternClass)
{
    Add(CreatePattern(pPatternClass, pPattern, pPatternTarget, pPatternType));
}

void TPatternList::Assign(const TPatternList& pPatternList, bool pActiveOnly)
{
    // Without this check, assigning a list to itself would clear the patterns before they could be
    // copied.
    if (&pPatternList == this)
        return;
    fItems.clear();
    fEmptyPatternListMatchesAll = pPatternList.fEmptyPatternListMatchesAll;
    // Needed when no pattern follows: Add refreshes fMatchesAll, but it is not called for a source
    // that is empty or has nothing active to give.
    UpdateMatchesAll();
    for (const auto& pattern : pPatternList.fItems)
        if (!pActiveOnly || pattern->GetActive())
            Add(pattern);
}

void TPatternList::UpdateMatchesAll()
{
    // The flag for the empty list is the starting value, and it stands when the loop finds no
    // active pattern, so a list of inactive patterns ends up like an empty one.
    fMatchesAll = fEmptyPatternListMatchesAll;
    for (const auto& pattern : fItems) {
        if (!pattern->GetActive())
            continue;
        if (!pattern->MatchesAll()) {
            fMatchesAll = false;
            continue;
        }
        // The first active pattern that matches everything decides, whatever came before it. The
        // includes *.doc and * give false and then true; with an active exclude anywhere in the
        // list the result is false, since that exclude has to be tested.
        fMatchesAll = !Contains({}, {TPatternType::ptyExclude});
        return;
    }
}

void TPatternList::SetEmptyPatternListMatchesAll(bool pValue)
{
    fEmptyPatternListMatchesAll = pValue;
    if (fItems.empty())
        fMatchesAll = pValue;
}

bool TPatternList::Matches(std::wstring_view pPath) const
{
    if (fMatchesAll)
        return true;
    return MatchesByGroups(fItems, [&](const IPattern& pPattern) { return pPattern.Matches(pPath, false); });
}

bool TPatternList::Matches(IHierarchicalEnumerator& pEnumerator, bool pTraversingFullHierarchy) const
{
    if (fMatchesAll)
        return true;
    if (!pEnumerator.IsFolder())
        return MatchesByGroups(fItems, [&](const IPattern& pPattern) { return pPattern.Matches(pEnumerator, false); });

    bool result = true;
    bool reached = false;
    for (const auto& pattern : fItems) {
        if (!pattern->GetActive())
            continue;
        const TPatternTarget target = pattern->GetPatternTarget();
        const bool matches = pattern->Matches(pEnumerator, false);
        if (IsExclude(*pattern)) {
            // A file-name or content exclude says nothing about a folder.
            if (matches && target != TPatternTarget::ptaFileName && target != TPatternTarget::ptaFileContent)
                return false;
            continue;
        }
        if (matches) {
            if (target == TPatternTarget::ptaFileName || target == TPatternTarget::ptaFullPath ||
                target == TPatternTarget::ptaFileContent)
                reached = true;
            else
                return true;
        } else if (!reached) {
            result = target == TPatternTarget::ptaFullPath && !pattern->FullPathCanBeReached(pEnumerator.GetFullPath())
                         ? false
                         : pTraversingFullHierarchy;
        }
    }
    return result;
}

bool TPatternList::MatchesString(std::wstring_view pString) const
{
    if (fMatchesAll)
        return true;
    for (const auto& pattern : fItems)
        if (pattern->GetActive() && pattern->MatchesString(pString))
            return true;
    return false;
}

bool TPatternList::StopTraversing(IHierarchicalEnumerator& pEnumerator) const
{
    for (const auto& pattern : fItems)
        if (pattern->GetActive() && IsExclude(*pattern) && pattern->Matches(pEnumerator, false))
            return true;
    return false;
}

bool TPatternList::Contains(TPatternTargets pPatternTargets, TPatternTypes pPatternTypes) const
{
    for (const auto& pattern : fItems)
        if (pattern->GetActive() &&
            (pPatternTargets.IsEmpty() || pPatternTargets.Contains(pattern->GetPatternTarget())) &&
            (pPatternTypes.IsEmpty() || pPatternTypes.Contains(pattern->GetPatternType())))
            return true;
    return false;
}

bool TPatternList::ContainsPattern(const IPattern* pPattern, bool pConsiderActive) const
{
    for (const auto& pattern : fItems)
        if (pattern->Equals(pPattern, pConsiderActive))
            return true;
    return false;
}

void TPatternList::Activate(TPatternTargets pPatternTargets, TPatternTypes pPatternTypes, bool pActivate)
{
    bool touched = false;
    for (const auto& pattern : fItems)
        if (pPatternTargets.Contains(pattern->GetPatternTarget()) &&
            pPatternTypes.Contains(pattern->GetPatternType())) {
            pattern->SetActive(pActivate);
            touched = true;
        }
    // fMatchesAll depends on which patterns are active, so it is recomputed once after the loop,
    // and not at all when no pattern was selected.
    if (touched)
        UpdateMatchesAll();
}

bool TPatternList::Equals(const TPatternList* pLeft, const TPatternList* pRight, bool pActiveOnly)
{
    if (pLeft == nullptr || pRight == nullptr)
        return pLeft == pRight;
    if (pLeft->Count() != pRight->Count())
        return false;
    for (const auto& pattern : pLeft->fItems)
        if ((!pActiveOnly || pattern->GetActive()) && !pRight->ContainsPattern(pattern.get(), true))
            return false;
    return true;
}

int TPatternList::IndexOf(std::wstring_view pPattern) const
{
    for (int index = 0; index < Count(); ++index)
        if (SameText(fItems[static_cast<size_t>(index)]->GetPattern(), pPattern))
            return index;
    return -1;
}

std::wstring_view TPatternList::ClassName() const noexcept
{
    return pattern_texts::cPatternListClassName;
}

std::wstring_view TExcludePatternList::ClassName() const noexcept
{
    return pattern_texts::cExcludePatternListClassName;
}

} // namespace zub
