// The columns and header settings of a virtual tree, as values the tree applies to its list view and header.
#pragma once

#include "platform/widgets/VirtualTreeModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zub {

enum class TColumnAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

/// One column of a virtual tree. Index is its place in the tree's column list and never changes; Position is where
/// it is shown among the visible columns (dragging the header changes it).
struct TVirtualTreeColumn {
    std::wstring Text;
    int Width = 50;
    int MinWidth = 10;
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    bool Visible = true;
    /// The cells take the tree's background unless this is false; then Color fills them.
    bool ParentColor = true;
    uint32_t Color = 0xFFFFFF;
    unsigned Position = 0;
};

/// Behaviour of a tree's header.
enum class THeaderOption : uint16_t {
    hoColumnResize = 1 << 0,
    hoDblClickResize = 1 << 1,
    hoDrag = 1 << 2,
    hoHotTrack = 1 << 3,
    hoShowSortGlyphs = 1 << 4,
    hoShowImages = 1 << 5,
    hoVisible = 1 << 6,
};
using THeaderOptions = uint16_t;
constexpr THeaderOptions operator|(THeaderOption pLeft, THeaderOption pRight)
{
    return static_cast<THeaderOptions>(static_cast<uint16_t>(pLeft) | static_cast<uint16_t>(pRight));
}
constexpr THeaderOptions operator|(THeaderOptions pLeft, THeaderOption pRight)
{
    return static_cast<THeaderOptions>(pLeft | static_cast<uint16_t>(pRight));
}
constexpr bool HasOption(THeaderOptions pOptions, THeaderOption pOption)
{
    return (pOptions & static_cast<uint16_t>(pOption)) != 0;
}
inline constexpr THeaderOptions cDefaultHeaderOptions =
    THeaderOption::hoColumnResize | THeaderOption::hoDrag | THeaderOption::hoShowSortGlyphs | THeaderOption::hoVisible;

/// No sort column.
inline constexpr int cNoColumn = -1;

/// What a click into the header hit.
struct THeaderHitInfo {
    int Column = cNoColumn;
    bool RightButton = false;
    /// The click hit the master check box of column 0.
    bool OnCheckBox = false;
    POINT Position{};
};

} // namespace zub
