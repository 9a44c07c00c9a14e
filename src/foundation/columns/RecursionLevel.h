// Which rows of a result tree an expansion or export includes: a threshold on one column (a directory level, a
// size, a count) and the kinds of object it applies to.
#pragma once

#include "foundation/columns/SizeFormat.h"
#include "foundation/columns/ViewType.h"

#include <string>

namespace zub {

/// The ordinals are stored with the options.
enum class THierachicalObjectType : uint8_t { htFolder, htFile, htFileCollection };
ZUB_ENUM_INFO(THierachicalObjectType, htFolder, htFile, htFileCollection)
using THierachicalObjectTypes = TEnumSet<THierachicalObjectType>;

/// What a threshold reads of a row of a result tree.
class IHierarchicalElement {
public:
    virtual ~IHierarchicalElement() = default;
    virtual THierachicalObjectType GetHierarchicalObjectType() const = 0;
    /// The object's value in that column: bytes, a count or a level, scaled by pSizeFormat.
    virtual double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat) const = 0;
};

/// A plain value.
struct TRecursionLevel {
    TViewType ViewType = TViewType::vt_DirLevel;
    /// In the column's plain unit: bytes for sizes, a count, a directory level.
    double Value = 0;
    /// Stored and compared here; the caller applies it.
    bool IncludeExpandedOnly = false;
    THierachicalObjectTypes HierarchicalObjectTypes;

    /// No depth limit.
    static constexpr double cUnlimited = 2147483647;

    static TRecursionLevel Create(TViewType pViewType, double pValue, bool pIncludeExpandedOnly,
                                  THierachicalObjectTypes pHierarchicalObjectTypes) noexcept
    {
        return {pViewType, pValue, pIncludeExpandedOnly, pHierarchicalObjectTypes};
    }
    /// Every folder and file collection, at any depth.
    static TRecursionLevel Full() noexcept;
    /// Every file, at any depth.
    static TRecursionLevel AllFiles() noexcept;
    /// Every expanded folder and file collection.
    static TRecursionLevel Expanded() noexcept;

    /// For vt_DirLevel: the object's level is at most Value; for other columns its value is at least Value.
    /// Objects of other kinds, and values that do not compare, are not included.
    bool ShouldInclude(const IHierarchicalElement& pData) const;
    /// All four fields equal, the value compared by its bits.
    bool Equals(const TRecursionLevel& pCompareTo) const noexcept;
    bool IsFull() const noexcept;
    /// Size thresholds in whole megabytes with " MB", others as a whole number.
    std::wstring ToString() const;
};

} // namespace zub
