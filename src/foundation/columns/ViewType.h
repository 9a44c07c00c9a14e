// The catalogue of information columns a row about a file, folder or drive can show, the output media a column
// layout is kept for, and the captions, XML tags and default alignments of the columns.
#pragma once

#include "platform/runtime/EnumSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The ordinals are stored (options, reports): never reorder.
enum class TViewType : uint8_t {
    vt_Name,
    vt_FullPath,
    vt_Size,
    vt_Alloc,
    vt_Percent,
    vt_Wasted,
    vt_CDSize,
    vt_Files,
    vt_Folders,
    vt_LastChange,
    vt_LastAccess,
    vt_CreationDate,
    vt_Owner,
    vt_Attributes,
    vt_FileType,
    vt_Extension,
    vt_PathWithoutName,
    vt_CompressionRate,
    vt_Permissions,
    vt_DirLevel,
    vt_AverageFileSize,
    vt_Version,
    vt_Error,
    vt_Annotation,
    vt_TitleOfScan,
    vt_CurrentDate,
    vt_Hardlinks,
    vt_ADS,
    vt_MD5,
    vt_UserFullName,
    vt_UserComment,
    vt_OfficeAuthor,
    vt_OfficeLastSaveDate,
    vt_SizeChange,
    vt_SizeChangePercent,
    vt_SizeChangeLastWeek,
    vt_SizeChangeLastMonth,
    vt_PathLength,
    vt_SHA256,
    vt_InheritPermissions,
    vt_OwnPermissions,
    vt_LinkTarget,
    vt_FilesChange,
    vt_FRN,
    vt_UserQuotaUsage,
    vt_UserQuotaLimit,
    vt_LongHintText,
    vt_Cost,
    vt_Description,
};
ZUB_ENUM_INFO(TViewType, vt_Name, vt_FullPath, vt_Size, vt_Alloc, vt_Percent, vt_Wasted, vt_CDSize, vt_Files,
              vt_Folders, vt_LastChange, vt_LastAccess, vt_CreationDate, vt_Owner, vt_Attributes, vt_FileType,
              vt_Extension, vt_PathWithoutName, vt_CompressionRate, vt_Permissions, vt_DirLevel, vt_AverageFileSize,
              vt_Version, vt_Error, vt_Annotation, vt_TitleOfScan, vt_CurrentDate, vt_Hardlinks, vt_ADS, vt_MD5,
              vt_UserFullName, vt_UserComment, vt_OfficeAuthor, vt_OfficeLastSaveDate, vt_SizeChange,
              vt_SizeChangePercent, vt_SizeChangeLastWeek, vt_SizeChangeLastMonth, vt_PathLength, vt_SHA256,
              vt_InheritPermissions, vt_OwnPermissions, vt_LinkTarget, vt_FilesChange, vt_FRN, vt_UserQuotaUsage,
              vt_UserQuotaLimit, vt_LongHintText, vt_Cost, vt_Description)
using TViewTypes = TEnumSet<TViewType>;
inline constexpr int cViewTypeCount = static_cast<int>(EnumCount<TViewType>());

/// The medium a column layout is kept for; the ordinals are stored.
enum class TMediaType : uint8_t { cmScreen, cmExcel, cmText, cmPrinter, cmHTML, cmCSV, cmXML, cmMail, cmTouchUI };
ZUB_ENUM_INFO(TMediaType, cmScreen, cmExcel, cmText, cmPrinter, cmHTML, cmCSV, cmXML, cmMail, cmTouchUI)
using TMediaTypes = TEnumSet<TMediaType>;
inline constexpr int cMediaTypeCount = static_cast<int>(EnumCount<TMediaType>());

/// The default text alignment of a column; the ordinals are stored.
enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
ZUB_ENUM_INFO(TAlignment, taLeftJustify, taRightJustify, taCenter)

/// The short caption (a column header) or the long one (its hint, or the entry of a column chooser). Raises the
/// EUnknownEnumException of TViewType for the three view types without a caption.
std::wstring_view GetViewTypeCaption(TViewType pViewType, bool pLong);

bool IsDateViewType(TViewType pViewType) noexcept;
bool IsPercentViewType(TViewType pViewType) noexcept;
/// A number of bytes (sizes and their changes), shown in the chosen size unit.
bool IsSizeViewType(TViewType pViewType) noexcept;
bool IsTextViewType(TViewType pViewType) noexcept;

/// The element name of the column in XML exports and reports; raises the EUnknownEnumException of TViewType for a
/// view type without one.
std::wstring_view ViewTypeToXMLTagName(TViewType pViewType);
/// The view type of a tag, compared ignoring ASCII case. Three tags are written but never read back
/// ("SizeChange", "SizeChangePercent", "Description"): for them, as for unknown tags, vt_Name and false.
bool GetViewTypeByXMLTagName(std::wstring_view pTagName, TViewType& pViewType) noexcept;

} // namespace zub
