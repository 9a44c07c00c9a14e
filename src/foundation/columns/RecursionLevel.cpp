/*
 * Builds the ready-made thresholds, tests rows of a result tree against a threshold, and compares
 * and prints thresholds.
 */
#include "foundation/columns/RecursionLevel.h"

#include "foundation/columns/Texts.h"
#include "platform/runtime/Format.h"

#include <bit>

namespace zub {

namespace {

using enum TViewType;
using enum THierachicalObjectType;

} // namespace

TRecursionLevel TRecursionLevel::Full() noexcept
{
    return Create(vt_DirLevel, cUnlimited, false, {htFolder, htFileCollection});
}

TRecursionLevel TRecursionLevel::AllFiles() noexcept
{
    return Create(vt_DirLevel, cUnlimited, false, {htFile});
}

TRecursionLevel TRecursionLevel::Expanded() noexcept
{
    return Create(vt_DirLevel, cUnlimited, true, {htFolder, htFileCollection});
}

bool TRecursionLevel::ShouldInclude(const IHierarchicalElement& pData) const
{
    // The kind is tested first, so an object of an unwanted kind is never asked for its value.
    if (!HierarchicalObjectTypes.Contains(pData.GetHierarchicalObjectType()))
        return false;
    // The plain format keeps the value in the unit of Value. With Value 3, level 3 passes and
    // level 4 does not; for a size column with Value 1048576, an object of exactly that size
    // passes.
    const double value = pData.GetFormattedValue(ViewType, TSizeFormat::Plain());
    // A NaN fails both comparisons.
    return ViewType == vt_DirLevel ? Value >= value : value >= Value;
}

bool TRecursionLevel::Equals(const TRecursionLevel& pCompareTo) const noexcept
{
    // Comparing bits makes a NaN equal to an identical NaN, but 0.0 and -0.0 differ.
    return ViewType == pCompareTo.ViewType &&
           std::bit_cast<uint64_t>(Value) == std::bit_cast<uint64_t>(pCompareTo.Value) &&
           IncludeExpandedOnly == pCompareTo.IncludeExpandedOnly &&
           HierarchicalObjectTypes == pCompareTo.HierarchicalObjectTypes;
}

bool TRecursionLevel::IsFull() const noexcept
{
    // A depth above 100 already counts as unlimited, so 101 qualifies and 100 does not.
    return ViewType == vt_DirLevel && Value > 100 && HierarchicalObjectTypes.Contains(htFolder) &&
           HierarchicalObjectTypes.Contains(htFileCollection) && !IncludeExpandedOnly;
}

std::wstring TRecursionLevel::ToString() const
{
    // 10485760 bytes are shown as 10 followed by cMega.
    if (IsSizeViewType(ViewType))
        return Format(TFormatSettings::Invariant(), L"%.0f%s", Value / 1048576, columns_text::cMega);
    return Format(TFormatSettings::Invariant(), L"%.0f", Value);
}

} // namespace zub
