/*
 * Turns pattern enumeration values into captions by using their ordinals as table indexes, and
 * picks the first target of a set from its bit mask.
 */
#include "ntfs/patterns/PatternKinds.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "ntfs/patterns/Texts.h"

#include <bit>
#include <span>

namespace zub {

namespace {

// The caption tables must list their texts in the order of the enumeration's members.
template <DescribedEnum E>
std::wstring Caption(E pValue, std::span<const std::wstring_view> pCaptions)
{
    const auto ordinal = static_cast<size_t>(pValue);
    if (ordinal >= pCaptions.size())
        throw EUnknownEnumException(EnumTypeName<E>(), static_cast<uint32_t>(ordinal));
    return std::wstring(pCaptions[ordinal]);
}

} // namespace

std::wstring PatternClassToString(TPatternClass pPatternClass)
{
    return Caption(pPatternClass, pattern_texts::cClassCaptions);
}

std::wstring PatternTargetToString(TPatternTarget pPatternTarget)
{
    return Caption(pPatternTarget, pattern_texts::cTargetCaptions);
}

std::wstring PatternTypeToString(TPatternType pPatternType)
{
    return Caption(pPatternType, pattern_texts::cTypeCaptions);
}

TPatternTarget FirstPatternTarget(TPatternTargets pPatternTargets)
{
    // For an empty mask countr_zero would give the mask's width in bits, which is no target.
    if (pPatternTargets.IsEmpty())
        throw EInvalidOperation(std::wstring(pattern_texts::cPatternTargetsEmpty));
    // A set of ptaOwner (2) and ptaFolderName (5) has the mask 100100 in binary; its two trailing
    // zeros give ptaOwner.
    return static_cast<TPatternTarget>(std::countr_zero(pPatternTargets.Mask()));
}

} // namespace zub
