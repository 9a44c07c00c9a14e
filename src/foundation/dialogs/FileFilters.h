// What the open and save dialogs need of a set of file types: captions and masks per type, the filter text of the
// classic dialogs, the file-type entries of the newer ones, a default extension, and the type of a file name.
#pragma once

#include "foundation/columns/FileFilter.h"
#include "foundation/core/Exceptions.h"

#include <string>
#include <vector>

namespace zub {

/// One entry of a newer file dialog's file types.
struct TFileTypeItem {
    std::wstring DisplayName;
    std::wstring FileMask;
    bool operator==(const TFileTypeItem&) const = default;
};
using TFileTypeItems = std::vector<TFileTypeItem>;

/// Each raises an EUnknownEnumException for a value outside the enumeration.
std::wstring FileFilterCaption(TFileFilter pFilter);
/// The masks, separated by ";".
std::wstring FileFilterMasks(TFileFilter pFilter);
std::wstring FileFilterDefaultExt(TFileFilter pFilter);
/// The default mask without its "*.": "*" for all files, '' for ffUndefined.
std::wstring FileFilterExtension(TFileFilter pFilter);
/// An extension that can end a file name: not empty and without wildcards ("*" stands for all files).
bool IsRealFileExtension(std::wstring_view pExtension) noexcept;
/// Cleared, then one item per member from ffText on, and "All Files" last when ffAllFiles is a member.
void FileFiltersToFileTypeItems(TFileFilters pFilters, TFileTypeItems& pItems);
/// Returns (does not raise) the exception for a type that has no output medium.
EUnknownEnumException CreateUnknownFileFilterException(TFileFilter pFilter);

class TFileFilterUtils {
public:
    TFileFilterUtils() = delete;
    /// "Caption (masks)|masks" entries joined with "|", All Files last, "Supported Files" first.
    static std::wstring GetFilterString(TFileFilters pFilters, bool pShowExtensionInCaption);
    /// The selected type's entry first, then the others'; ends in "|" when no other remains.
    static std::wstring GetFilterString(TFileFilters pFilters, TFileFilter pSelectedFileType);
    /// The first type in enumeration order whose masks match the name; ffUndefined when none does.
    static TFileFilter GetFileType(std::wstring_view pFilePath);
    static std::wstring GetDefaultExt(TFileFilter pFilter);
    /// The extension of the lowest member; '' for an empty set.
    static std::wstring GetDefaultExt(TFileFilters pFilters);
    /// The items in the program's fixed order of types, All Files when asked or when nothing else was added.
    static void ApplyFileTypeItems(TFileTypeItems& pFileTypeItems, TFileFilters pFilters, bool pShowExtensionInCaption);
};

} // namespace zub
